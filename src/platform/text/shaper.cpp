/*
 * Turns UTF-8 text into positioned glyphs in pixels. A text passes through decoding and filtering,
 * then splits at line feeds and at the wrap width. Each resulting line gets its bidi levels from
 * FriBidi and its glyphs from HarfBuzz in font design units, and one scale factor at the end makes
 * pixels of them. Wrapping therefore works on design units too, with the wrap width divided by
 * that factor. The cached entry point wraps the uncached one and keeps its results in a map shared
 * by the whole process.
 */
#include "platform/text/shaper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <fribidi.h>
#include <hb.h>

#include "platform/text/synth_glyphs.h"

namespace zb::text {

namespace {

// Covers the direction marks, the embeddings and overrides (202A to 202E) and the isolates (2066
// to 2069). The zero-width non-joiner and joiner (200C, 200D) are not matched, since Persian
// spelling needs them to control how letters join.
bool is_bidi_control(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// FNV-1a: a fixed hash for cache keys (the standard library's differs between builds).
struct FnvHash {
    size_t operator()(const std::string& s) const {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char ch : s) {
            h ^= ch;
            h *= 1099511628211ull;
        }
        return size_t(h);
    }
};

// One buffer serves every run. The reset drops the text and the segment properties of the previous
// run, so glyph arrays taken from the buffer must be read before the next call.
hb_buffer_t* shared_buffer() {
    static hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_reset(buf);
    return buf;
}

}  // namespace

// A bad sequence yields one U+FFFD and skips only its first byte, so decoding finds its place
// again at the next valid lead byte. E2 82 41 gives U+FFFD for E2, U+FFFD for the stray 82, then
// 'A'.
std::u32string decode_utf8(std::string_view s) {
    std::u32string out;
    // Each code point takes at least one byte, so the byte count is an upper bound and the string
    // never regrows.
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // The bounds test comes first, so a sequence cut off by the end of the text fails
            // without reading past it.
            if (i + k >= n || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Overlong forms, surrogates and values past the Unicode range are not characters.
        static const char32_t min_for[4] = {0, 0x80, 0x800, 0x10000};
        // Here the bytes were well formed, so the whole sequence is consumed for a single U+FFFD:
        // C0 80 decodes to 0, below the two-byte minimum of 0x80.
        if (cp < min_for[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// Input is taken as valid code points, without a check. U+0633 goes through the two-byte branch:
// 0xC0 | 0x18 and 0x80 | 0x33 give D8 B3.
std::string encode_utf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u32string sanitize(std::string_view utf8, size_t max_codepoints) {
    std::u32string in = decode_utf8(utf8);
    std::u32string out;
    out.reserve(std::min(in.size(), max_codepoints));
    for (char32_t c : in) {
        // The limit counts kept characters only; dropped ones do not use it up.
        if (out.size() >= max_codepoints) break;
        // Must precede the control test, which would otherwise drop the tab and join the words
        // around it.
        if (c == '\t') c = ' ';
        // Dropping the carriage return makes a CR LF pair a single line break.
        if (c == '\r') continue;
        if ((c < 0x20 && c != '\n') || (c >= 0x7F && c < 0xA0)) continue;
        if (is_bidi_control(c)) continue;
        out.push_back(c);
    }
    return out;
}

ShapedLine shape_line(const Font& font, std::u32string_view line) {
    ShapedLine out;
    const int n = int(line.size());
    // An empty line keeps the defaults: no glyphs, zero width, right to left.
    if (n == 0) return out;
    std::vector<FriBidiCharType> types(static_cast<size_t>(n));
    std::vector<FriBidiBracketType> brackets(static_cast<size_t>(n));
    std::vector<FriBidiLevel> levels(static_cast<size_t>(n));
    const FriBidiChar* str = reinterpret_cast<const FriBidiChar*>(line.data());
    fribidi_get_bidi_types(str, n, types.data());
    fribidi_get_bracket_types(str, n, types.data(), brackets.data());
    FriBidiParType dir = fribidi_get_par_direction(types.data(), n);
    // Anything but a clear left-to-right result, including text with no strong character, counts
    // as right to left.
    FriBidiParType base = dir == FRIBIDI_PAR_LTR ? FRIBIDI_PAR_LTR : FRIBIDI_PAR_RTL;
    // Zero means FriBidi failed. The whole line then takes the base level and is shaped as one
    // run.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0) {
        std::fill(levels.begin(), levels.end(), FriBidiLevel(base == FRIBIDI_PAR_RTL ? 1 : 0));
    }
    out.rtl = base == FRIBIDI_PAR_RTL;

    // A longest stretch of one embedding level, in code points of the line's logical order.
    struct Run {
        int start, len;
        int level;
    };
    std::vector<Run> runs;
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && levels[size_t(j)] == levels[size_t(i)]) ++j;
        runs.push_back({i, j - i, int(levels[size_t(i)])});
        i = j;
    }
    // Visual order of the runs: from the highest level down to the lowest odd one, reverse every
    // stretch of runs at that level or above.
    int max_level = 0, min_odd = 1000;
    // Example: Persian letters followed by "12" give runs of level 1 and 2. The pass at level 2
    // reverses the digit run alone, which changes nothing; the pass at level 1 swaps the two runs,
    // so the number lands on the left.
    for (const Run& r : runs) {
        max_level = std::max(max_level, r.level);
        if (r.level & 1) min_odd = std::min(min_odd, r.level);
    }
    // Only whole runs move here, because HarfBuzz already returns the glyphs of a right-to-left
    // run in visual order. Without an odd level min_odd stays at 1000 and the loop does not run.
    for (int lvl = max_level; lvl >= min_odd && lvl > 0; --lvl) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level >= lvl) {
                size_t j = i;
                while (j < runs.size() && runs[j].level >= lvl) ++j;
                std::reverse(runs.begin() + long(i), runs.begin() + long(j));
                i = j;
            } else {
                ++i;
            }
        }
    }

    static hb_language_t fa = hb_language_from_string("fa", -1);
    int32_t pen = 0;
    for (const Run& r : runs) {
        hb_buffer_t* buf = shared_buffer();
        // The whole line goes in as context with the run as the item, so letters at a run's edge
        // join according to their neighbours, and clusters index the line rather than the run.
        hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(line.data()), n, unsigned(r.start), r.len);
        if (r.level & 1) {
            hb_buffer_set_direction(buf, HB_DIRECTION_RTL);
            hb_buffer_set_script(buf, HB_SCRIPT_ARABIC);
        } else {
            hb_buffer_guess_segment_properties(buf);
            // Set after the guess to override it: Persian digits belong to the Arabic script but
            // sit on an even level, and a guessed right-to-left direction would reverse the
            // number.
            hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        }
        // Also after the guess, which would fill in the process locale's language.
        hb_buffer_set_language(buf, fa);
        hb_shape(font.hb_font(), buf, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        for (unsigned k = 0; k < count; ++k) {
            Glyph g;
            g.id = info[k].codepoint;
            g.cluster = info[k].cluster;
            g.x = float(pen + pos[k].x_offset);
            g.y = float(pos[k].y_offset);
            g.advance = float(pos[k].x_advance);
            // Glyph 0 means the font has no glyph for the character. The cluster leads back to the
            // code point: U+2192 becomes id 0x80002192, and its 0.9 em advance is 900 units in a
            // font of 1000 units per em.
            if (g.id == 0 && g.cluster < line.size() && has_synth_glyph(line[g.cluster])) {
                g.id = SYNTH_GLYPH | uint32_t(line[g.cluster]);
                g.advance = std::round(synth_advance(line[g.cluster]) * float(font.units_per_em()));
                g.x = float(pen);
                g.y = 0;
            }
            out.glyphs.push_back(g);
            // The synthetic advance was rounded above, so the integer pen loses no fraction.
            pen += int32_t(g.advance);
        }
    }
    out.width = pen;
    return out;
}

// Pixels per design unit is k: at 20 px with 1000 units per em it is 0.02, so a wrap width of 200
// px becomes 10000 units.
Layout layout_uncached(const Font& font, std::string_view utf8, float size_px, const LayoutOptions& opts) {
    Layout lay;
    lay.size = size_px;
    lay.font_id = font.id();
    const float k = size_px / float(font.units_per_em());
    lay.ascent = float(font.ascender()) * k;
    lay.line_height = float(font.ascender() - font.descender() + font.line_gap()) * k;
    std::u32string text = sanitize(utf8);
    const float max_units = opts.max_width > 0 ? opts.max_width / k : 0;

    std::vector<ShapedLine> shaped;
    // Trailing spaces go before shaping so they cannot shift an aligned line. A line left empty is
    // still pushed and keeps its height.
    auto emit = [&](std::u32string_view s) {
        while (!s.empty() && s.back() == U' ') s.remove_suffix(1);
        shaped.push_back(shape_line(font, s));
    };
    size_t p = 0;
    // One pass per line feed and one for the rest, so "a\n" gives two lines and an empty text
    // gives one blank line.
    while (true) {
        size_t e = text.find(U'\n', p);
        std::u32string_view par(text.data() + p, (e == std::u32string::npos ? text.size() : e) - p);
        if (max_units <= 0 || par.empty()) {
            emit(par);
        } else {
            // Advances per code point from one shaping of the whole paragraph; spaces end joining,
            // so a word measures the same alone as in the line.
            ShapedLine whole = shape_line(font, par);
            // Glyphs come in visual order; indexing by cluster puts their advances back in logical
            // order. A ligature's advance falls on its first code point and the others keep 0.
            std::vector<float> adv(par.size(), 0.f);
            for (const Glyph& g : whole.glyphs)
                if (g.cluster < adv.size()) adv[g.cluster] += g.advance;
            size_t line_start = 0, i = 0;
            float line_w = 0;
            const size_t n = par.size();
            // Each pass takes a word [i, j) and the spaces after it [j, q).
            while (i < n) {
                size_t j = i;
                float ww = 0;
                while (j < n && par[j] != U' ') ww += adv[j++];
                size_t q = j;
                float sw = 0;
                while (q < n && par[q] == U' ') sw += adv[q++];
                // The word's own trailing spaces are not tested, so they may hang over the edge.
                // With a limit of 100, words of 60, 30 and 30 and spaces of 10, the second word
                // ends exactly at 100 and fits; the third starts a new line.
                if (line_w > 0 && line_w + ww > max_units) {
                    emit(par.substr(line_start, i - line_start));
                    line_start = i;
                    line_w = 0;
                }
                if (ww > max_units) {
                    // A word wider than the whole line breaks between characters.
                    size_t c = i;
                    float w = 0;
                    while (c < j) {
                        // Requiring w > 0 puts at least one character on each line, so a character
                        // wider than the limit cannot stall the loop. Three characters of 40 with
                        // a limit of 100 break before the third.
                        if (w > 0 && w + adv[c] > max_units) {
                            emit(par.substr(line_start, c - line_start));
                            line_start = c;
                            w = 0;
                        }
                        w += adv[c++];
                    }
                    // The word's last piece stays open, and the next word may follow on its line.
                    line_w = w + sw;
                } else {
                    line_w += ww + sw;
                }
                i = q;
            }
            emit(par.substr(line_start, n - line_start));
        }
        if (e == std::u32string::npos) break;
        p = e + 1;
    }

    float widest = 0;
    for (const ShapedLine& s : shaped) widest = std::max(widest, float(s.width) * k);
    lay.width = widest;
    lay.lines.reserve(shaped.size());
    for (size_t li = 0; li < shaped.size(); ++li) {
        const ShapedLine& s = shaped[li];
        Line line;
        line.rtl = s.rtl;
        line.width = float(s.width) * k;
        line.baseline = lay.ascent + float(li) * lay.line_height;
        // Lines align within the widest line, not within max_width: a line of 120 beside one of
        // 200 is centred at 40.
        float x0 = 0;
        if (opts.align == Align::Center) x0 = (widest - line.width) * 0.5f;
        if (opts.align == Align::Right) x0 = widest - line.width;
        line.glyphs.reserve(s.glyphs.size());
        for (const Glyph& g : s.glyphs) {
            Glyph o = g;
            o.x = x0 + g.x * k;
            // Shaping offsets point up while layout y points down, hence the subtraction.
            o.y = line.baseline - g.y * k;
            o.advance = g.advance * k;
            line.glyphs.push_back(o);
        }
        lay.lines.push_back(std::move(line));
    }
    lay.height = float(lay.lines.size()) * lay.line_height;
    return lay;
}

namespace {
std::unordered_map<std::string, std::shared_ptr<const Layout>, FnvHash>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<const Layout>, FnvHash> c;
    return c;
}
// A screenful of texts is far below this; numbers that change every frame (score, time) would
// otherwise fill a larger cache with layouts never asked for again.
constexpr size_t CACHE_MAX = 1024;
}  // namespace

// The key is 16 raw bytes (font id, size, wrap width, alignment) followed by the text, so layouts
// differing in one of these get separate entries.
std::shared_ptr<const Layout> layout(const FontPtr& font, std::string_view utf8, float size_px,
                                     const LayoutOptions& opts) {
    if (!font) return nullptr;
    // Keeps its capacity between calls, so lookups of similar length need no new allocation.
    thread_local std::string key;
    key.clear();
    uint32_t id = font->id();
    int32_t align = int32_t(opts.align);
    char head[16];
    std::memcpy(head, &id, 4);
    std::memcpy(head + 4, &size_px, 4);
    std::memcpy(head + 8, &opts.max_width, 4);
    std::memcpy(head + 12, &align, 4);
    key.append(head, 16);
    key.append(utf8);
    auto& c = cache();
    auto it = c.find(key);
    if (it != c.end()) return it->second;
    // A full cache is emptied at once. Layouts still held by callers live on through their shared
    // pointers.
    if (c.size() >= CACHE_MAX) c.clear();
    auto lay = std::make_shared<const Layout>(layout_uncached(*font, utf8, size_px, opts));
    c.emplace(key, lay);
    return lay;
}

// Uses the default options, so it shares its cache entry with a plain layout() call for the same
// text. Without a font both extents are zero.
Extent measure(const FontPtr& font, std::string_view utf8, float size_px) {
    auto l = layout(font, utf8, size_px);
    if (!l) return {};
    return {l->width, l->height};
}

void clear_layout_cache() { cache().clear(); }
size_t layout_cache_size() { return cache().size(); }

}  // namespace zb::text
