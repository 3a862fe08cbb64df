/*
 * Opens font files from memory with FreeType and HarfBuzz and hands out shared Font objects.
 * load() builds a fresh one on each call, while asset() keeps its successes in a map for the rest
 * of the program, so callers naming the same path share one font and id. All faces use one
 * FreeType library, created on first use.
 */
#include "platform/text/font.h"

#include <map>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include "platform/core/files.h"

namespace zb::text {

namespace {
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}
uint32_t next_id = 1;
}  // namespace

// Runs for half-built fonts too, so each handle is checked. Both go before data_, whose bytes they
// read.
Font::~Font() {
    if (hb_) hb_font_destroy(hb_);
    if (face_) FT_Done_Face(face_);
}

std::shared_ptr<Font> Font::load(const std::string& path) {
    FT_Library lib = library();
    if (!lib) return nullptr;
    auto bytes = files::read_text(path, 32u << 20);
    if (!bytes || bytes->empty()) return nullptr;
    std::shared_ptr<Font> f(new Font());
    f->data_ = std::move(*bytes);
    f->path_ = path;
    if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(f->data_.data()), FT_Long(f->data_.size()), 0,
                           &f->face_) != 0) {
        f->face_ = nullptr;
        return nullptr;
    }
    if (!FT_IS_SCALABLE(f->face_)) return nullptr;
    hb_blob_t* blob = hb_blob_create(f->data_.data(), unsigned(f->data_.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    // HarfBuzz objects keep references to what they are built on, so the local ones can be dropped
    // at once.
    hb_blob_destroy(blob);
    f->hb_ = hb_font_create(face);
    hb_face_destroy(face);
    f->upem_ = int(f->face_->units_per_EM > 0 ? f->face_->units_per_EM : 1000);
    hb_font_set_scale(f->hb_, f->upem_, f->upem_);
    hb_ot_font_set_funcs(f->hb_);
    f->ascender_ = f->face_->ascender;
    f->descender_ = f->face_->descender;
    // A height of 1200 with ascender 900 and descender -200 leaves a gap of 100.
    f->line_gap_ = f->face_->height - (f->face_->ascender - f->face_->descender);
    if (f->line_gap_ < 0) f->line_gap_ = 0;
    f->id_ = next_id++;
    return f;
}

std::shared_ptr<Font> Font::asset(const std::string& relative) {
    static std::map<std::string, std::shared_ptr<Font>> cache;
    auto it = cache.find(relative);
    if (it != cache.end()) return it->second;
    auto f = load(files::join(files::asset_dir(), relative));
    if (f) cache[relative] = f;  // a failed load is retried next time (the file may appear)
    return f;
}

// Glyph 0 is the typeface's missing-glyph shape, so it counts as absent.
bool Font::has_glyph(uint32_t cp) const {
    hb_codepoint_t g = 0;
    return hb_font_get_nominal_glyph(hb_, cp, &g) && g != 0;
}

}  // namespace zb::text
