/*
 * Turns shapes, pictures and text into one vertex array, one index array and a list of commands
 * that each cover a run of indices. Points pass through the top of the transform stack as they are
 * written, so the stored vertices are in target pixels, while the clip is stored on the command.
 * Each drawing path calls begin for its page first, then appends vertices and indices, then adds
 * to the count of the last command; that order keeps the index runs contiguous. Curved and stroked
 * shapes are reduced to point lists and end in triangles, while pictures and glyphs end in
 * quad_uv.
 */
#include "platform/ui/draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/text/glyph_atlas.h"
#include "platform/ui/style.h"

namespace zb::ui {

namespace {
constexpr float PI = 3.14159265358979f;

// Twice the signed area of the triangle a, b, c: positive when the turn at b is clockwise on
// screen, zero when the points lie on one line.
float cross(glm::vec2 a, glm::vec2 b, glm::vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

float signed_area(const std::vector<glm::vec2>& p) {
    double a = 0;
    // Shoelace sum, with j trailing i by one so that the first step uses the closing edge. It adds
    // up in double because large coordinates give products that nearly cancel.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
    return float(a * 0.5);
}

bool in_triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    // Points on an edge count as inside, since a zero is neither sign. The triangle may have
    // either winding.
    return !(neg && pos);
}

// Corner points of a rounded rectangle, clockwise on screen from the top-left arc.
void rounded_points(const Rect& r, const float rad[4], int segs, std::vector<glm::vec2>& out) {
    out.clear();
    // Radii are capped at half the shorter side so that neighbouring arcs cannot overlap: a 100 by
    // 40 box allows at most 20.
    const float lim = 0.5f * std::min(r.size.x, r.size.y);
    const glm::vec2 a = r.pos, b = r.end();
    const glm::vec2 centres[4] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
    const glm::vec2 dirs[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int k = 0; k < 4; ++k) {
        float rr = std::clamp(rad[k], 0.f, std::max(lim, 0.f));
        glm::vec2 c = centres[k] + dirs[k] * rr;
        float start = PI + float(k) * PI * 0.5f;
        if (rr <= 0) {
            // A square corner still emits segs + 1 copies of its point. The outline therefore has
            // 4 * (segs + 1) points whatever the radii, 28 for 6 segments, and style_box relies on
            // this to join two outlines index by index.
            for (int i = 0; i <= segs; ++i) out.push_back(centres[k]);
            continue;
        }
        for (int i = 0; i <= segs; ++i) {
            float t = start + float(i) / float(segs) * PI * 0.5f;
            out.push_back(c + rr * glm::vec2(std::cos(t), std::sin(t)));
        }
    }
}
}  // namespace

Xform Xform::inverse() const {
    float det = x.x * y.y - y.x * x.y;
    // A collapsed transform, such as a scale of zero, has no inverse; the all-zero map sends every
    // point to the origin instead of dividing by zero.
    if (det == 0) return {{0, 0}, {0, 0}, {0, 0}};
    float id = 1.f / det;
    Xform r;
    r.x = glm::vec2(y.y, -x.y) * id;
    r.y = glm::vec2(-y.x, x.x) * id;
    r.o = -(r.x * o.x + r.y * o.y);
    return r;
}

uint32_t pack_color(const Color& c) {
    // Clamping comes before the conversion, so values above 1 saturate instead of spilling into
    // the next channel. 0.5 becomes 127.5 and rounds to 128.
    auto ch = [](float f) { return uint32_t(std::lround(std::clamp(f, 0.f, 1.f) * 255.f)); };
    return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (ch(c.a) << 24);
}

float polygon_area(const std::vector<glm::vec2>& pts) { return pts.size() < 3 ? 0.f : std::fabs(signed_area(pts)); }

std::vector<uint32_t> triangulate(const std::vector<glm::vec2>& pts) {
    std::vector<uint32_t> out;
    const size_t n = pts.size();
    if (n < 3) return out;
    std::vector<uint32_t> ring(n);
    const bool ccw = signed_area(pts) > 0;  // in y-down screen terms: counter-clockwise in maths terms
    // The ring is put into the order with positive area, so a positive cross product below means a
    // convex corner for either input winding. The indices still refer to the caller's order.
    for (size_t i = 0; i < n; ++i) ring[i] = uint32_t(ccw ? i : n - 1 - i);
    size_t guard = 0;
    // Each pass cuts one ear, drops one flat corner or leaves the loop, and the last three points
    // are left to the fan below. For the square (0,0), (1,0), (1,1), (0,1) the first ear is 3, 0,
    // 1 and the fan adds 1, 2, 3.
    while (ring.size() > 3 && guard < n * n) {
        bool cut = false;
        const size_t m = ring.size();
        for (size_t i = 0; i < m; ++i) {
            uint32_t ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            glm::vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            if (cross(a, b, c) <= 0) continue;  // reflex or flat corner
            bool empty = true;
            for (size_t j = 0; j < m && empty; ++j) {
                uint32_t ij = ring[j];
                if (ij == ia || ij == ib || ij == ic) continue;
                glm::vec2 p = pts[ij];
                // A different index at the same position as a corner, as in an outline that
                // touches itself, must not block the ear.
                if (p == a || p == b || p == c) continue;
                if (in_triangle(p, a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + long(i));
            cut = true;
            break;
        }
        ++guard;
        if (!cut) {
            // Self-intersecting or degenerate: drop a flat corner if there is one, else fan the rest.
            bool dropped = false;
            for (size_t i = 0; i < ring.size(); ++i) {
                const size_t mm = ring.size();
                glm::vec2 a = pts[ring[(i + mm - 1) % mm]], b = pts[ring[i]], c = pts[ring[(i + 1) % mm]];
                // A flat corner has no area, so removing it loses nothing and may let the next
                // pass find an ear.
                if (cross(a, b, c) == 0) {
                    ring.erase(ring.begin() + long(i));
                    dropped = true;
                    break;
                }
            }
            if (!dropped) break;
        }
    }
    if (ring.size() >= 3)
        for (size_t i = 1; i + 1 < ring.size(); ++i) out.insert(out.end(), {ring[0], ring[i], ring[i + 1]});
    return out;
}

void DrawList::clear() {
    v_.clear();
    idx_.clear();
    cmds_.clear();
    tex_.clear();
    // Both stacks keep one bottom entry, identity and "no clipping", which the pop functions
    // refuse to remove. The other methods can therefore call back() without a check.
    xf_.assign(1, Xform{});
    clips_.assign(1, glm::ivec4(0, 0, -1, -1));
}

void DrawList::push_transform(const Xform& local) { xf_.push_back(xf_.back() * local); }
void DrawList::pop_transform() {
    if (xf_.size() > 1) xf_.pop_back();
}

void DrawList::push_clip(const Rect& r) {
    const Xform& t = xf_.back();
    glm::vec2 c[4] = {t.apply(r.pos), t.apply({r.end().x, r.pos.y}), t.apply(r.end()), t.apply({r.pos.x, r.end().y})};
    glm::vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Rounded outwards so that partly covered pixels stay in: x from 10.4 to 20.2 becomes start 10
    // and width 11.
    glm::ivec4 nc(int(std::floor(lo.x)), int(std::floor(lo.y)), 0, 0);
    nc.z = int(std::ceil(hi.x)) - nc.x;
    nc.w = int(std::ceil(hi.y)) - nc.y;
    const glm::ivec4& cur = clips_.back();
    if (cur.z >= 0) {
        int x0 = std::max(nc.x, cur.x), y0 = std::max(nc.y, cur.y);
        int x1 = std::min(nc.x + nc.z, cur.x + cur.z), y1 = std::min(nc.y + nc.w, cur.y + cur.w);
        // Clips that do not meet give a size of 0, not a negative one, because a negative width
        // means no clipping and would show everything.
        nc = glm::ivec4(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    }
    clips_.push_back(nc);
}
void DrawList::pop_clip() {
    if (clips_.size() > 1) clips_.pop_back();
}

float DrawList::scale() const {
    const Xform& t = xf_.back();
    // Length of the transformed x axis, so rotation does not affect it; the y scale is not
    // considered.
    return std::sqrt(t.x.x * t.x.x + t.x.y * t.x.y);
}

void DrawList::begin(int page, size_t) {
    const glm::ivec4& clip = clips_.back();
    if (!cmds_.empty()) {
        DrawCmd& last = cmds_.back();
        if (last.page == page && last.clip == clip) return;
        // A command without indices can be retargeted in place, as its start is still the end of
        // the index array.
        if (last.count == 0) {
            last.page = page;
            last.clip = clip;
            return;
        }
    }
    DrawCmd c;
    c.page = page;
    c.clip = clip;
    c.first = uint32_t(idx_.size());
    cmds_.push_back(c);
}

void DrawList::triangles(const std::vector<glm::vec2>& pts, const std::vector<uint32_t>& idx, const Color& c) {
    // Returning before begin keeps invisible or empty shapes from splitting the current batch.
    if (pts.empty() || idx.empty() || c.a <= 0) return;
    begin(0, pts.size());
    const Xform& t = xf_.back();
    // Flat shapes sample the atlas's white spot on page 0, so the vertex colour comes through
    // unchanged and text on that page can share the command.
    const glm::vec2 uv = text::GlyphAtlas::shared().white_uv();
    const uint32_t col = pack_color(c), base = uint32_t(v_.size());
    for (const auto& p : pts) v_.push_back({t.apply(p), uv, col});
    for (uint32_t i : idx) idx_.push_back(base + i);
    cmds_.back().count += uint32_t(idx.size());
}

void DrawList::append(const DrawList& src, const Color& m) {
    const Xform& t = xf_.back();
    const bool plain = m == Color(1, 1, 1, 1);
    for (const DrawCmd& c : src.cmds_) {
        // Also needed for the range search below: with no indices, lo would stay above hi.
        if (c.count == 0) continue;
        int page = c.page;
        if (page < 0 && size_t(-page - 1) < src.tex_.size()) {
            // Texture pages are numbered per list, so the entry is copied and renumbered. Page -1
            // in the source means its entry 0; if this list then holds 3 textures, the page
            // becomes -3.
            tex_.push_back(src.tex_[size_t(-page - 1)]);
            page = -int(tex_.size());
        }
        begin(page, 0);
        // Vertices of one command are contiguous in the source; copy the range its indices use.
        uint32_t lo = ~0u, hi = 0;
        for (uint32_t i = c.first; i < c.first + c.count; ++i) {
            lo = std::min(lo, src.idx_[i]);
            hi = std::max(hi, src.idx_[i]);
        }
        const uint32_t base = uint32_t(v_.size());
        for (uint32_t i = lo; i <= hi; ++i) {
            Vertex v = src.v_[i];
            v.pos = t.apply(v.pos);
            // With plain white the packed colour is copied as it is, without unpacking,
            // multiplying and rounding again.
            if (!plain) {
                Color c0(float(v.rgba & 255) / 255.f, float((v.rgba >> 8) & 255) / 255.f,
                         float((v.rgba >> 16) & 255) / 255.f, float(v.rgba >> 24) / 255.f);
                v.rgba = pack_color(c0 * m);
            }
            v_.push_back(v);
        }
        // Indices move from the source range to the copied one: with lo 8 and base 20, source
        // index 10 becomes 22.
        for (uint32_t i = c.first; i < c.first + c.count; ++i) idx_.push_back(base + src.idx_[i] - lo);
        cmds_.back().count += c.count;
    }
}

void DrawList::rect(const Rect& r, const Color& c) {
    // Assigning to the member reuses its storage, so repeated rectangles need no new allocation
    // for their corners.
    scratch_ = {r.pos, {r.end().x, r.pos.y}, r.end(), {r.pos.x, r.end().y}};
    static const std::vector<uint32_t> q{0, 1, 2, 0, 2, 3};
    triangles(scratch_, q, c);
}

void DrawList::quad_uv(const glm::vec2 p[4], const glm::vec2 uv[4], int page, const Color& c) {
    begin(page, 4);
    const Xform& t = xf_.back();
    const uint32_t col = pack_color(c), base = uint32_t(v_.size());
    for (int i = 0; i < 4; ++i) v_.push_back({t.apply(p[i]), uv[i], col});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx_.push_back(base + i);
    cmds_.back().count += 6;
}

void DrawList::image(const Rect& r, const TexRef& tex, const Color& c, const Rect& uv) {
    if ((!tex.gl && !tex.image) || c.a <= 0 || r.size.x <= 0 || r.size.y <= 0) return;
    // Consecutive pictures of one texture share a command.
    int page = 0;
    // Only the latest texture is compared. Two pictures drawn alternately add an entry each time,
    // while a run of the same picture stays on one page and can batch.
    if (!tex_.empty() && tex_.back().gl == tex.gl && tex_.back().image == tex.image && tex_.back().linear == tex.linear)
        page = -int(tex_.size());
    else {
        tex_.push_back(tex);
        page = -int(tex_.size());
    }
    const glm::vec2 p[4] = {r.pos, {r.end().x, r.pos.y}, r.end(), {r.pos.x, r.end().y}};
    const glm::vec2 t[4] = {uv.pos, {uv.end().x, uv.pos.y}, uv.end(), {uv.pos.x, uv.end().y}};
    quad_uv(p, t, page, c);
}

void DrawList::poly(const std::vector<glm::vec2>& pts, const Color& c) { triangles(pts, triangulate(pts), c); }

void DrawList::convex(const std::vector<glm::vec2>& pts, const Color& c) {
    if (pts.size() < 3) return;
    std::vector<uint32_t> idx;
    idx.reserve((pts.size() - 2) * 3);
    // A fan around point 0, giving n - 2 triangles. It is right only for convex outlines; concave
    // ones have to go through poly.
    for (uint32_t i = 1; i + 1 < pts.size(); ++i) idx.insert(idx.end(), {0u, i, i + 1});
    triangles(pts, idx, c);
}

void DrawList::disc(glm::vec2 centre, float r, const Color& c, int segments) {
    if (r <= 0) return;
    // The count follows the radius in target pixels, so large discs stay round and small ones stay
    // cheap: radius 50 at scale 1 gives 40 segments, radius 10 is raised to 12.
    if (segments <= 0) segments = std::clamp(int(r * scale() * 0.8f), 12, 64);
    std::vector<glm::vec2> pts(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        float a = float(i) / float(segments) * 2 * PI;
        pts[size_t(i)] = centre + r * glm::vec2(std::cos(a), std::sin(a));
    }
    convex(pts, c);
}

void DrawList::line(glm::vec2 a, glm::vec2 b, float width, const Color& c) { polyline({a, b}, width, c, false); }

void DrawList::polyline(const std::vector<glm::vec2>& pts, float width, const Color& c, bool closed) {
    const size_t n = pts.size();
    if (n < 2 || width <= 0) return;
    const float hw = width * 0.5f;
    // Mitred joins (limited), square-cut ends.
    std::vector<glm::vec2> v;
    std::vector<uint32_t> idx;
    auto normal = [](glm::vec2 d) {
        float l = std::sqrt(d.x * d.x + d.y * d.y);
        return l > 0 ? glm::vec2(-d.y / l, d.x / l) : glm::vec2(0, 0);
    };
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 p = pts[i];
        bool has_prev = i > 0 || closed, has_next = i + 1 < n || closed;
        // Both neighbours are read even at the ends of an open line, so the modulo keeps the
        // indices in range; has_prev and has_next decide whether they are used.
        glm::vec2 prev = pts[(i + n - 1) % n], next = pts[(i + 1) % n];
        glm::vec2 n0 = has_prev ? normal(p - prev) : normal(next - p);
        glm::vec2 n1 = has_next ? normal(next - p) : n0;
        glm::vec2 m = n0 + n1;
        float ml = std::sqrt(m.x * m.x + m.y * m.y);
        glm::vec2 off;
        // The line turns straight back on itself, so the two normals cancel and there is no
        // direction to mitre along.
        if (ml < 1e-4f) {
            off = n0 * hw;
        } else {
            m /= ml;
            float d = m.x * n0.x + m.y * n0.y;
            // Dividing by the cosine between the mitre and the segment normal keeps the stroke
            // width constant through a bend. At a right angle with width 4 the offset is 2 /
            // 0.707, about 2.83. The floor of 0.25 stops sharp spikes at four half-widths.
            off = m * (hw / std::max(d, 0.25f));
        }
        v.push_back(p + off);
        v.push_back(p - off);
    }
    size_t segs = closed ? n : n - 1;
    for (size_t s = 0; s < segs; ++s) {
        // Point s owns vertices 2s and 2s + 1, one on each side. The modulo matters for a closed
        // line, whose last segment returns to the first pair.
        uint32_t a = uint32_t(2 * s), b = uint32_t(2 * ((s + 1) % n));
        idx.insert(idx.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
    triangles(v, idx, c);
}

void DrawList::arc(glm::vec2 centre, float r, float a0, float a1, int points, float width, const Color& c) {
    // At least two points, since the step divides by points - 1; that divisor also makes the last
    // point land exactly on a1.
    if (points < 2) points = 2;
    std::vector<glm::vec2> pts(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i) {
        float a = a0 + (a1 - a0) * float(i) / float(points - 1);
        pts[size_t(i)] = centre + r * glm::vec2(std::cos(a), std::sin(a));
    }
    polyline(pts, width, c, false);
}

void DrawList::rounded_rect(const Rect& r, const float radius[4], const Color& c) {
    if (r.size.x <= 0 || r.size.y <= 0) return;
    if (radius[0] <= 0 && radius[1] <= 0 && radius[2] <= 0 && radius[3] <= 0) return rect(r, c);
    std::vector<glm::vec2> pts;
    rounded_points(r, radius, 6, pts);
    convex(pts, c);
}

void DrawList::style_box(const StyleBox& sb, const Rect& r, const Color& mod) {
    if (r.size.x <= 0 || r.size.y <= 0) return;
    const int segs = 6;
    auto mul = [&](const Color& c) { return c * mod; };
    std::vector<glm::vec2> outer, inner;
    // Painted from back to front: shadow, border, centre. A shadow with no size is still drawn if
    // it is offset, as a hard-edged copy of the box.
    if (sb.shadow_color.a > 0 && (sb.shadow_size > 0 || sb.shadow_offset != glm::vec2(0))) {
        Rect sr(r.pos + sb.shadow_offset, r.size);
        rounded_points(sr, sb.corner, segs, inner);
        Color sc = mul(sb.shadow_color);
        if (sb.shadow_size > 0) {
            float grown[4];
            // The radius grows with the shadow, so the fading ring keeps its width around the
            // corners: corner 8 with shadow size 10 gives 18.
            for (int k = 0; k < 4; ++k) grown[k] = sb.corner[k] + sb.shadow_size;
            Rect gr(sr.pos - glm::vec2(sb.shadow_size), sr.size + glm::vec2(2 * sb.shadow_size));
            rounded_points(gr, grown, segs, outer);
            // A ring fading to nothing, drawn as two colours per vertex.
            const size_t n = inner.size();
            // Written straight into the arrays because triangles takes a single colour. Inner and
            // outer points alternate, and the outer ones keep the shadow's colour with alpha 0, so
            // interpolation makes the fade.
            begin(0, 2 * n);
            const Xform& t = xf_.back();
            const glm::vec2 uv = text::GlyphAtlas::shared().white_uv();
            uint32_t ci = pack_color(sc), co = pack_color(Color(sc.r, sc.g, sc.b, 0));
            uint32_t base = uint32_t(v_.size());
            for (size_t i = 0; i < n; ++i) {
                v_.push_back({t.apply(inner[i]), uv, ci});
                v_.push_back({t.apply(outer[i]), uv, co});
            }
            for (size_t i = 0; i < n; ++i) {
                uint32_t a = base + uint32_t(2 * i), b = base + uint32_t(2 * ((i + 1) % n));
                for (uint32_t k : {a, b, b + 1, a, b + 1, a + 1}) idx_.push_back(k);
            }
            cmds_.back().count += uint32_t(n * 6);
        }
        convex(inner, sc);
    }
    const bool has_border = sb.border_color.a > 0 &&
                            (sb.border[0] > 0 || sb.border[1] > 0 || sb.border[2] > 0 || sb.border[3] > 0);
    Rect ir(r.pos + glm::vec2(sb.border[LEFT], sb.border[TOP]),
            r.size - glm::vec2(sb.border[LEFT] + sb.border[RIGHT], sb.border[TOP] + sb.border[BOTTOM]));
    // Borders thicker than the box would give a negative size; the inner box collapses to zero
    // instead.
    ir.size = glm::max(ir.size, glm::vec2(0));
    // The inner radius is the outer one less the thicker of the two borders that meet there:
    // corner 12 with a left border of 2 and a top border of 4 gives 8. It is square once the
    // border is as thick as the radius.
    float irad[4] = {std::max(0.f, sb.corner[0] - std::max(sb.border[LEFT], sb.border[TOP])),
                     std::max(0.f, sb.corner[1] - std::max(sb.border[RIGHT], sb.border[TOP])),
                     std::max(0.f, sb.corner[2] - std::max(sb.border[RIGHT], sb.border[BOTTOM])),
                     std::max(0.f, sb.corner[3] - std::max(sb.border[LEFT], sb.border[BOTTOM]))};
    if (has_border) {
        rounded_points(r, sb.corner, segs, outer);
        rounded_points(ir, irad, segs, inner);
        std::vector<glm::vec2> v;
        std::vector<uint32_t> idx;
        const size_t n = outer.size();
        v.reserve(2 * n);
        for (size_t i = 0; i < n; ++i) {
            v.push_back(outer[i]);
            v.push_back(inner[i]);
        }
        for (size_t i = 0; i < n; ++i) {
            uint32_t a = uint32_t(2 * i), b = uint32_t(2 * ((i + 1) % n));
            idx.insert(idx.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
        triangles(v, idx, mul(sb.border_color));
    }
    if (sb.draw_center && sb.bg.a > 0) {
        // With a border, the centre fills only the inner box, so a translucent background does not
        // tint the border or show through it.
        if (has_border)
            rounded_rect(ir, irad, mul(sb.bg));
        else
            rounded_rect(r, sb.corner, mul(sb.bg));
    }
}

void DrawList::glyph_pass(const text::Layout& lay, const text::Font& font, glm::vec2 origin, const Color& c,
                          int outline_raster, int raster, float k, float sc) {
    auto& atlas = text::GlyphAtlas::shared();
    const Xform& t = xf_.back();
    // Snapping to whole pixels only where the glyph bitmaps map 1:1 onto the target.
    const bool snap = t.axis_aligned() && std::fabs(t.x.x - sc) < 1e-3f * sc && std::fabs(t.y.y - sc) < 1e-3f * sc;
    for (const text::Line& line : lay.lines) {
        for (const text::Glyph& g : line.glyphs) {
            const text::GlyphImage& gi = atlas.get(font, raster, outline_raster, g.id);
            // No atlas page means there is nothing to draw for this glyph; its neighbours are
            // unaffected, as their positions come from the layout.
            if (gi.page < 0) continue;
            glm::vec2 pen = origin + glm::vec2(g.x, g.y);
            glm::vec2 p[4];
            if (snap) {
                // Whole target pixels keep small text crisp.
                glm::vec2 dp = t.apply(pen);
                glm::vec2 tl(std::round(dp.x + float(gi.left)), std::round(dp.y - float(gi.top)));
                // quad_uv applies the transform again, so the rounded pixel corners are taken back
                // to local coordinates first. Filling in p[1] and p[3] from the other two corners
                // works because snapping requires an axis-aligned transform.
                Xform inv = t.inverse();
                p[0] = inv.apply(tl);
                p[2] = inv.apply(tl + glm::vec2(float(gi.w), float(gi.h)));
                p[1] = {p[2].x, p[0].y};
                p[3] = {p[0].x, p[2].y};
            } else {
                // Bitmap offsets and sizes are in raster pixels, and dividing by k returns them to
                // layout units. top is measured upwards while y runs down, hence the minus sign.
                glm::vec2 tl = pen + glm::vec2(float(gi.left), -float(gi.top)) / k;
                glm::vec2 br = tl + glm::vec2(float(gi.w), float(gi.h)) / k;
                p[0] = tl;
                p[1] = {br.x, tl.y};
                p[2] = br;
                p[3] = {tl.x, br.y};
            }
            glm::vec2 uv[4] = {{gi.u0, gi.v0}, {gi.u1, gi.v0}, {gi.u1, gi.v1}, {gi.u0, gi.v1}};
            quad_uv(p, uv, gi.page, c);
        }
    }
}

void DrawList::text(const text::Layout& lay, const text::Font& font, glm::vec2 origin, const Color& fill,
                    float outline_px, const Color& outline) {
    const float sc = raster_scale_ > 0 ? raster_scale_ : scale();
    if (sc <= 0 || lay.size <= 0) return;
    // The raster size is a whole number of at least 1, so k is taken from the rounded value: size
    // 13 at scale 1.25 is 16.25, rasterised at 16, and k is 16 / 13. Using sc in its place would
    // make glyphs slightly too small or too large for their advances.
    const int raster = std::max(1, int(std::lround(lay.size * sc)));
    const float k = float(raster) / lay.size;  // raster pixels per layout unit
    if (outline_px > 0 && outline.a > 0) {
        // A requested outline never rounds away to nothing; it is at least one raster pixel wide.
        int o = std::max(1, int(std::lround(outline_px * k)));
        glyph_pass(lay, font, origin, outline, o, raster, k, sc);
    }
    if (fill.a > 0) glyph_pass(lay, font, origin, fill, 0, raster, k, sc);
}

}  // namespace zb::ui
