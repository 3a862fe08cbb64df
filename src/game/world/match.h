#pragma once
// An online match as the shell, the world and the online screens share it: the record of what
// is raced (`MatchInfo`) and the configuration the world's reset plays (`MatchConfig`).
#include <cstdint>
#include <string>
#include <vector>

#include "game/world/ghost_track.h"

namespace zb {

// A rival of an online match: its name and its recorded run (more than one sample).
struct RivalGhost {
    std::string name;
    GhostTrack track;
};

// The online match being played (`active`); empty outside a match. The seed fixes the time of
// day and the whole city; the car id picks the catalogue car (the first when none has it).
struct MatchConfig {
    bool active = false;
    uint32_t seed = 0;
    std::string city;
    std::string car;
    std::vector<RivalGhost> ghosts;
};

// The match being raced: a league attempt (kind "league", week) or a duel (kind "duel", duel id,
// role "a" for the opener racing alone or "b" for the answerer, stake in dollars).
struct MatchInfo {
    std::string kind;
    std::string week;
    int64_t duel = 0;
    std::string role;
    int64_t stake = 0;
};

}  // namespace zb
