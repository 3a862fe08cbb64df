// Small helpers that the profile's file side and its operations both use.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "data/name_rules.h"

namespace zb::save_detail {

// A colour written "#rrggbb" or "#rrggbbaa", normalised; "" for anything else.
inline std::string hex_or_empty(std::string_view s) {
    Color c;
    return parse_hex(s, &c) && (s.size() == 7 || s.size() == 9) && s[0] == '#' ? to_hex(c) : std::string();
}

template <typename T>
bool contains(const std::vector<T>& v, const T& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

inline std::string trim_name(std::string_view s) { return NameRules::clean(s); }

}  // namespace zb::save_detail
