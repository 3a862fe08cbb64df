#pragma once
// The dialogs that close a run or bring its late rewards: the game-over screen with the run's
// figures, the offers to continue and to double the cash, and the three ways on; the match
// result with the online service's verdict; the popup of paid reward claims.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/world/run_book.h"
#include "platform/core/color.h"
#include "services/online_types.h"
#include "ui/screens/host.h"

namespace zb {

void open_game_over(Screens& s, const RunSummary& summary);

// The match result. With a verdict it shows it; without one it says it is waiting and asks
// `wait` for it: the answer, when it comes and this screen is still the one open, fills it in.
using VerdictWait = std::function<void(std::function<void(const OnlineResult&)>)>;
void open_match_result(Screens& s, const MatchInfo& match, const RunSummary& summary, const OnlineResult* verdict,
                       VerdictWait wait = {});

void open_claims(Screens& s, int64_t total, const std::vector<ClaimLine>& lines);

// ---- what the screens show, as plain values ----
struct FigureRow {
    std::string label, value;
    Color col;
    float size = 44;
};
struct OverView {
    std::string title;
    std::vector<FigureRow> first, second;  // the two columns of figures
    bool new_best = false;
    bool continue_row = false;
    bool revive_video = false, revive_video_enabled = false;
    std::string revive_cash_text;
    bool revive_cash_enabled = false;
    bool double_row = false, double_enabled = false;
    std::string double_text;
};
// cash, best: the profile's now; videos: rewarded videos are possible; video_ready: one can be
// shown now.
OverView over_view(const RunSummary& s, int64_t cash, int64_t best, bool videos, bool video_ready);

struct VerdictLine {
    bool row = false;  // a label-and-value row, else a centred text line
    std::string label, value;
    Color col;
    bool large = false;
};
// verdict null: still waiting for the online service.
std::vector<VerdictLine> match_lines(const MatchInfo& m, const RunSummary& s, const OnlineResult* verdict);

struct ClaimRow {
    std::string text, value;
    Color col;
    float size = 40;
};
std::vector<ClaimRow> claim_rows(int64_t total, const std::vector<ClaimLine>& lines);

}  // namespace zb
