#pragma once
// The screens built so far, by id: the host opens each through its builder here, with the
// arguments it was opened with; an id without one opens the "coming" frame. A screen family adds
// its builders to the table in builders.cpp.
#include <string>

#include "ui/screens/host.h"

namespace zb {

using ScreenBuilder = void (*)(Screens&, const std::string& id, const ScreenArgs&);
ScreenBuilder screen_builder(const std::string& id);

// ---- board.cpp, city.cpp
void build_board_screen(Screens& s, const std::string& id, const ScreenArgs& a);         // "board": args board
void build_city_screen(Screens& s, const std::string& id, const ScreenArgs& a);          // "city"
void build_city_confirm_screen(Screens& s, const std::string& id, const ScreenArgs& a);  // "city_confirm": args city
// ---- startup.cpp
void build_rate_screen(Screens& s, const std::string& id, const ScreenArgs& a);      // "rate"
void build_restore_screen(Screens& s, const std::string& id, const ScreenArgs& a);   // "restore": args runs, best, cash
void build_whatsnew_screen(Screens& s, const std::string& id, const ScreenArgs& a);  // "whatsnew"
void build_update_screen(Screens& s, const std::string& id, const ScreenArgs& a);    // "update", "update_force": args version, title, message, url
void build_exit_screen(Screens& s, const std::string& id, const ScreenArgs& a);      // "exit"

}  // namespace zb
