#include "platform/text/synth_glyphs.h"

namespace zb::text {

bool has_synth_glyph(char32_t cp) { return cp == 0x2190 || cp == 0x2192; }

float synth_advance(char32_t) { return 0.9f; }

std::vector<glm::vec2> synth_shape(char32_t cp) {
    // An arrow on the height of the dash: shaft 0.09 em thick, head 0.34 em tall.
    const float y = 0.33f, t = 0.045f, h = 0.17f;
    std::vector<glm::vec2> right = {{0.1f, y - t}, {0.55f, y - t}, {0.55f, y - h}, {0.82f, y},
                                    {0.55f, y + h}, {0.55f, y + t}, {0.1f, y + t}};
    if (cp == 0x2190)
        for (auto& p : right) p.x = 0.9f - p.x;
    return right;
}

}  // namespace zb::text
