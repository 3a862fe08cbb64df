// The city themes, and a guard for the tests that switch the class-wide theme: it applies one for
// its scope and puts Tehran back, so that no test leaves the next one in another city.
#pragma once

#include <string>

#include "game/city/blocks.h"

namespace city_test {

inline constexpr const char* ALL_THEMES[] = {"tehran", "isfahan", "tabriz", "shiraz",
                                             "mashhad", "ahvaz", "shomal", "kermanshah"};

struct ThemeGuard {
    ThemeGuard() = default;  // for a test that applies its themes itself
    explicit ThemeGuard(const std::string& t) { zb::Blocks::apply_theme(t); }
    ~ThemeGuard() { zb::Blocks::apply_theme("tehran"); }
    ThemeGuard(const ThemeGuard&) = delete;
    ThemeGuard& operator=(const ThemeGuard&) = delete;
};

}  // namespace city_test
