#pragma once
// A typeface loaded from a TrueType file: one FreeType face for rasterising glyphs and one
// HarfBuzz font (at the face's design units) for shaping, so shaped runs are size-free and scale
// to any pixel size.
#include <cstdint>
#include <memory>
#include <string>

struct FT_FaceRec_;
struct hb_font_t;

namespace zb::text {

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // nullptr when the file is missing or not a font.
    static std::shared_ptr<Font> load(const std::string& path);
    // A font from the build's asset folder, e.g. "fonts/Vazirmatn-Bold.ttf"; loaded once and kept.
    static std::shared_ptr<Font> asset(const std::string& relative);

    uint32_t id() const { return id_; }
    int units_per_em() const { return upem_; }
    // Vertical metrics in design units (ascender positive, descender negative).
    int ascender() const { return ascender_; }
    int descender() const { return descender_; }
    int line_gap() const { return line_gap_; }
    bool has_glyph(uint32_t codepoint) const;

    FT_FaceRec_* ft_face() const { return face_; }
    hb_font_t* hb_font() const { return hb_; }
    const std::string& path() const { return path_; }

private:
    Font() = default;
    FT_FaceRec_* face_ = nullptr;
    hb_font_t* hb_ = nullptr;
    std::string data_;  // the file's bytes; both libraries read from here
    std::string path_;
    uint32_t id_ = 0;
    int upem_ = 1000, ascender_ = 0, descender_ = 0, line_gap_ = 0;
};
using FontPtr = std::shared_ptr<Font>;

}  // namespace zb::text
