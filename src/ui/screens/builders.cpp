#include "ui/screens/builders.h"

#include <map>

#include "ui/screens/garage.h"

namespace zb {

namespace {
// The garage opens on the view named after "garage:" (its store by default).
void build_garage_screen(Screens& s, const std::string&, const ScreenArgs& a) {
    const auto sub = a.find("sub");
    open_garage(s, sub == a.end() ? std::string() : sub->second);
}
}  // namespace

ScreenBuilder screen_builder(const std::string& id) {
    static const std::map<std::string, ScreenBuilder> table = {
        {"garage", &build_garage_screen},
        {"board", &build_board_screen},
        {"city", &build_city_screen},
        {"city_confirm", &build_city_confirm_screen},
        {"rate", &build_rate_screen},
        {"restore", &build_restore_screen},
        {"whatsnew", &build_whatsnew_screen},
        {"update", &build_update_screen},
        {"update_force", &build_update_screen},
        {"exit", &build_exit_screen},
    };
    auto it = table.find(id);
    return it == table.end() ? nullptr : it->second;
}

}  // namespace zb
