/*
 * Builds a textured quad for each glyph image of a laid-out text. The layout is made at the raster
 * size in pixels, and the quads are scaled to local units and grouped by atlas page, each group
 * becoming a surface with its own material. Warming walks the same layout and makes the same atlas
 * requests, but builds nothing. The asset variants only look up the font by name first.
 */
#include "platform/text/text_mesh.h"

#include <map>

#include "platform/text/glyph_atlas.h"
#include "platform/text/shaper.h"

namespace zb::text {

MeshPtr make_text_mesh(const FontPtr& font, std::string_view utf8, const Text3D& o) {
    auto mesh = std::make_shared<Mesh>();
    if (!font || utf8.empty() || o.font_px <= 0) return mesh;
    Layout lay = layout_uncached(*font, utf8, float(o.font_px));
    auto& atlas = GlyphAtlas::shared();
    // Keyed by page, as a surface has one texture. Both passes append to the same entries.
    std::map<int, Surface> by_page;
    const float cx = lay.width * 0.5f, cy = lay.height * 0.5f;
    // Draw order is the order of the calls: a later pass adds its quads behind the earlier ones in
    // the index list.
    auto pass = [&](int outline, const Color& col) {
        for (const Line& line : lay.lines)
            for (const Glyph& g : line.glyphs) {
                const GlyphImage& gi = atlas.get(*font, o.font_px, outline, g.id, GlyphAtlas::Use::Scene);
                // A negative page means there is no image to draw; the pen positions are already
                // in the layout.
                if (gi.page < 0) continue;
                Surface& s = by_page[gi.page];
                // Raster pixels (y down) to local units (y up), centred.
                float x0 = (g.x + float(gi.left) - cx) * o.pixel_size;
                float x1 = x0 + float(gi.w) * o.pixel_size;
                // For a layout 80 high, cy is 40; a baseline at 60 with top 45 puts the upper edge
                // at 15, so y0 is 25 pixels above the centre.
                float y0 = (cy - (g.y - float(gi.top))) * o.pixel_size;
                float y1 = y0 - float(gi.h) * o.pixel_size;
                // Read before the corners are added, so the indices start at this quad's first
                // vertex.
                uint32_t b = uint32_t(s.v.size());
                // Corners run bottom left, bottom right, top right, top left; the texture
                // coordinates below must keep this order.
                s.v.insert(s.v.end(), {{x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {x0, y0, 0}});
                s.uv.insert(s.uv.end(), {{gi.u0, gi.v1}, {gi.u1, gi.v1}, {gi.u1, gi.v0}, {gi.u0, gi.v0}});
                for (int k = 0; k < 4; ++k) {
                    s.n.push_back({0, 0, 1});
                    s.c.push_back(col);
                }
                // Clockwise seen from +z: the renderer's front faces wind clockwise, so a one-sided
                // text reads from +z.
                s.idx.insert(s.idx.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
            }
    };
    if (o.outline_px > 0 && o.outline_color.a > 0) pass(o.outline_px, o.outline_color);
    pass(0, o.color);
    for (auto& [page, s] : by_page) {
        auto m = std::make_shared<Material>();
        m->kind = Material::Kind::Text;
        m->name = "text";
        m->transparent = true;
        // Outline and fill lie in the same plane, so the outline must not leave depth that the
        // fill would be tested against.
        m->depth_write = false;
        m->cull_back = !o.billboard;
        // Looked up after both passes, when the glyphs have their pages.
        m->texture = atlas.pages()[size_t(page)];
        m->set("billboard", o.billboard ? 1 : 0);
        m->set("no_depth_test", o.on_top ? 1 : 0);
        s.material = m;
        mesh->surfaces.push_back(std::move(s));
    }
    ++mesh->version;
    return mesh;
}

void warm_text(const FontPtr& font, std::string_view utf8, const Text3D& o) {
    if (!font || utf8.empty() || o.font_px <= 0) return;
    Layout lay = layout_uncached(*font, utf8, float(o.font_px));
    auto& atlas = GlyphAtlas::shared();
    for (const Line& line : lay.lines)
        for (const Glyph& g : line.glyphs) {
            // Size, outline, use and conditions must match those of make_text_mesh, or the warmed
            // images are not the ones it asks for.
            if (o.outline_px > 0 && o.outline_color.a > 0) atlas.get(*font, o.font_px, o.outline_px, g.id, GlyphAtlas::Use::Scene);
            atlas.get(*font, o.font_px, 0, g.id, GlyphAtlas::Use::Scene);
        }
}

MeshPtr make_asset_text_mesh(const std::string& font_asset, std::string_view utf8, const Text3D& opts) {
    return make_text_mesh(Font::asset(font_asset), utf8, opts);
}

void warm_asset_text(const std::string& font_asset, std::string_view utf8, const Text3D& opts) {
    warm_text(Font::asset(font_asset), utf8, opts);
}

}  // namespace zb::text
