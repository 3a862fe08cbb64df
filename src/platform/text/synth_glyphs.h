#pragma once
// Drawn stand-ins for a few symbols the game's texts use but its typeface lacks (the arrows of the
// update notice). They get glyph ids outside any font's range and are rasterised from polygons.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace zb::text {

constexpr uint32_t SYNTH_GLYPH = 0x80000000u;  // id = SYNTH_GLYPH | code point

// True when cp has a drawn stand-in.
bool has_synth_glyph(char32_t cp);
// Advance in ems.
float synth_advance(char32_t cp);
// Outline in ems: x right from the pen, y up from the baseline; one closed polygon.
std::vector<glm::vec2> synth_shape(char32_t cp);

}  // namespace zb::text
