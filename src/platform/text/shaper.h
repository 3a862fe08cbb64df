#pragma once
// Persian-first text shaping and layout: bidi runs (FriBidi), shaping per run (HarfBuzz, Arabic
// script, Persian language for right-to-left runs), word wrap and line alignment. Everything is
// plain CPU work; layouts are cached by font, size, text and wrap width.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/font.h"

namespace zb::text {

// One positioned glyph. x is the pen position of the glyph's origin from the layout's left edge,
// y the baseline from the layout's top edge, both in pixels of the layout's size.
struct Glyph {
    uint32_t id = 0;
    float x = 0, y = 0;
    float advance = 0;
    uint32_t cluster = 0;  // index of the first code point of the line's text it came from
};

struct Line {
    std::vector<Glyph> glyphs;  // in visual order, left to right
    float width = 0;
    float baseline = 0;         // from the layout's top
    bool rtl = true;            // paragraph direction of the line
};

enum class Align { Left, Center, Right };

struct LayoutOptions {
    float max_width = 0;  // wrap width in pixels; 0 or less: no wrapping
    Align align = Align::Center;
};

struct Layout {
    std::vector<Line> lines;
    float width = 0;        // the widest line (or max_width when wrapping)
    float height = 0;       // lines × line height
    float line_height = 0;
    float ascent = 0;
    float size = 0;
    uint32_t font_id = 0;
};

// Text from outside made safe to lay out: invalid UTF-8 becomes U+FFFD, control characters other
// than line feeds go (tab becomes a space), explicit bidi controls (embeddings, overrides,
// isolates, marks) are stripped so a name cannot reorder the text around it, and the result is cut
// to max_codepoints.
std::u32string sanitize(std::string_view utf8, size_t max_codepoints = 2000);
std::u32string decode_utf8(std::string_view utf8);
std::string encode_utf8(std::u32string_view s);

// A shaped single line in the font's design units (size-free).
struct ShapedLine {
    std::vector<Glyph> glyphs;  // x, advance in design units; y offset in design units (up positive)
    int32_t width = 0;
    bool rtl = true;
};
// Bidi + shaping of one line of (already sanitised) text. The paragraph direction follows the
// first strong character; with none (digits, punctuation) it is right to left.
ShapedLine shape_line(const Font& font, std::u32string_view line);

// Cached layout of a text at a pixel size (nullptr only without a font).
std::shared_ptr<const Layout> layout(const FontPtr& font, std::string_view utf8, float size_px,
                                     const LayoutOptions& opts = {});
Layout layout_uncached(const Font& font, std::string_view utf8, float size_px, const LayoutOptions& opts = {});
// Width and height of the text's layout without wrapping.
struct Extent {
    float w = 0, h = 0;
};
Extent measure(const FontPtr& font, std::string_view utf8, float size_px);

void clear_layout_cache();
size_t layout_cache_size();

}  // namespace zb::text
