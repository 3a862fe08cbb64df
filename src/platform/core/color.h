#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

namespace zb {

// RGBA in 0..1. City colours are opaque and written as "#rrggbb".
using Color = glm::vec4;

// "#rrggbb" or "#rrggbbaa" (the hash optional); false and *out untouched for anything else.
bool parse_hex(std::string_view s, Color* out);
// Parses or gives the fallback.
Color hex(std::string_view s, Color fallback = Color(1, 0, 1, 1));
// "#rrggbb", lower case, channels rounded.
std::string to_hex(const Color& c);

// Each channel multiplied by 1 - f (alpha kept).
inline Color darken(const Color& c, float f) { return Color(c.r * (1 - f), c.g * (1 - f), c.b * (1 - f), c.a); }
// Each channel moved the fraction f of the way to 1 (alpha kept).
inline Color lighten(const Color& c, float f) {
    return Color(c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a);
}
// Channelwise linear interpolation, alpha included.
inline Color mix(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

}  // namespace zb
