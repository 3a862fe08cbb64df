/*
 * Lays out child controls in two steps: content_min_size reports the room the children need, and
 * layout_children divides the container's actual size and hands each child a rectangle through
 * fit. Rectangles are relative to the container's own corner. Hidden children take no part in
 * either step, so they leave no gap or empty cell. The scrolling container also keeps an offset
 * and a velocity, which shift its content and decay over time.
 */
#include "platform/ui/containers.h"

#include <algorithm>
#include <cmath>

namespace zb::ui {

namespace {
// Cross-axis placement of a child inside a span of `avail` by its size flags.
void cross_place(int flags, float avail, float min, float* pos, float* len) {
    if (flags & SIZE_FILL) {
        *pos = 0;
        *len = avail;
    } else if (flags & SIZE_SHRINK_CENTER) {
        *pos = std::floor((avail - min) * 0.5f);
        *len = min;
    } else if (flags & SIZE_SHRINK_END) {
        *pos = avail - min;
        *len = min;
    } else {
        *pos = 0;
        *len = min;
    }
}
}  // namespace

glm::vec2 BoxContainer::content_min_size() const {
    glm::vec2 m(0, 0);
    int n = 0;
    for (auto& c : children_) {
        if (!c->visible) continue;
        glm::vec2 cm = c->min_size();
        if (vertical_) {
            m.y += cm.y;
            m.x = std::max(m.x, cm.x);
        } else {
            m.x += cm.x;
            m.y = std::max(m.y, cm.y);
        }
        ++n;
    }
    // Gaps lie between visible children only: three of 20 with a gap of 5 need 70.
    if (n > 1) (vertical_ ? m.y : m.x) += gap * float(n - 1);
    return m;
}

// Each child gets its minimum along the main axis, and expanding children split what is left by
// stretch_ratio. The cursor then walks through the children in order.
void BoxContainer::layout_children() {
    const int ax = vertical_ ? 1 : 0, cx = 1 - ax;
    std::vector<Control*> vis;
    for (auto& c : children_)
        if (c->visible) vis.push_back(c.get());
    if (vis.empty()) return;
    // The early return for no visible children keeps size() - 1 from wrapping around.
    float total_min = gap * float(vis.size() - 1);
    float stretch = 0;
    for (Control* c : vis) {
        total_min += c->min_size()[ax];
        int fl = vertical_ ? c->v_flags : c->h_flags;
        if (fl & SIZE_EXPAND) stretch += c->stretch_ratio;
    }
    // When the room is too small the children keep their minimum and run past the end.
    float extra = std::max(0.f, size_[ax] - total_min);
    float cursor = 0;
    // Alignment matters only when nobody stretches, as stretching children use up the spare room.
    if (stretch <= 0) {
        if (alignment == Alignment::Center) cursor = std::floor(extra * 0.5f);
        if (alignment == Alignment::End) cursor = extra;
    }
    for (Control* c : vis) {
        float len = c->min_size()[ax];
        int fl = vertical_ ? c->v_flags : c->h_flags;
        // With a size of 210, two children of 40 and a gap of 10, extra is 120; ratios 1 and 3 add
        // 30 and 90, giving lengths of 70 and 130 that fill the box exactly.
        if (stretch > 0 && (fl & SIZE_EXPAND)) len += extra * c->stretch_ratio / stretch;
        float cp, cl;
        cross_place(vertical_ ? c->h_flags : c->v_flags, size_[cx], c->min_size()[cx], &cp, &cl);
        Rect r;
        r.pos[ax] = cursor;
        r.size[ax] = len;
        r.pos[cx] = cp;
        r.size[cx] = cl;
        // Mirrors the finished position, so the first child sits at the right edge. Start and end
        // alignment swap sides with it.
        if (!vertical_ && rtl) r.pos.x = size_.x - r.pos.x - r.size.x;
        c->fit(r);
        cursor += len + gap;
    }
}

glm::vec2 Grid::content_min_size() const {
    // At least one column, since the cell position comes from dividing by cols.
    const int cols = std::max(1, columns);
    std::vector<float> cw(size_t(cols), 0.f), rh;
    int i = 0;
    for (auto& c : children_) {
        if (!c->visible) continue;
        int col = i % cols, row = i / cols;
        // The index grows by one, so a new row is at most one past the end and a single push is
        // enough.
        if (size_t(row) >= rh.size()) rh.push_back(0);
        cw[size_t(col)] = std::max(cw[size_t(col)], c->min_size().x);
        rh[size_t(row)] = std::max(rh[size_t(row)], c->min_size().y);
        ++i;
    }
    glm::vec2 m(0, 0);
    // With fewer children than columns, the unused columns add no gaps.
    int used_cols = std::min(i, cols);
    for (int c = 0; c < used_cols; ++c) m.x += cw[size_t(c)];
    for (float h : rh) m.y += h;
    if (used_cols > 1) m.x += h_gap * float(used_cols - 1);
    if (rh.size() > 1) m.y += v_gap * float(rh.size() - 1);
    return m;
}

void Grid::layout_children() {
    const int cols = std::max(1, columns);
    std::vector<Control*> vis;
    for (auto& c : children_)
        if (c->visible) vis.push_back(c.get());
    if (vis.empty()) return;
    // Rounds up: 7 children in 3 columns need 3 rows.
    const int rows = int((vis.size() + size_t(cols) - 1) / size_t(cols));
    const int used_cols = std::min(int(vis.size()), cols);
    std::vector<float> cw(size_t(cols), 0.f), rh(size_t(rows), 0.f);
    std::vector<bool> cexp(size_t(cols), false), rexp(size_t(rows), false);
    for (size_t i = 0; i < vis.size(); ++i) {
        int col = int(i) % cols, row = int(i) / cols;
        cw[size_t(col)] = std::max(cw[size_t(col)], vis[i]->min_size().x);
        rh[size_t(row)] = std::max(rh[size_t(row)], vis[i]->min_size().y);
        // One expanding child makes its whole column or row expand.
        if (vis[i]->h_flags & SIZE_EXPAND) cexp[size_t(col)] = true;
        if (vis[i]->v_flags & SIZE_EXPAND) rexp[size_t(row)] = true;
    }
    // Adds spare room to the expanding lines in place. Lengths 50 and 30 with 120 available and
    // only the second expanding become 50 and 70. With no expanding line or no spare room the
    // minimums stand.
    auto share = [](std::vector<float>& len, const std::vector<bool>& ex, int n, float avail) {
        float used = 0;
        int ne = 0;
        for (int k = 0; k < n; ++k) {
            used += len[size_t(k)];
            if (ex[size_t(k)]) ++ne;
        }
        if (ne == 0 || avail <= used) return;
        // Expanding lines share the room evenly, but none shrinks below its minimum.
        float each = (avail - used) / float(ne);
        for (int k = 0; k < n; ++k)
            if (ex[size_t(k)]) len[size_t(k)] += each;
    };
    // Gaps are taken off first, so share deals only with the lines themselves.
    share(cw, cexp, used_cols, size_.x - h_gap * float(used_cols - 1));
    share(rh, rexp, rows, size_.y - v_gap * float(rows - 1));
    std::vector<float> cx(size_t(cols), 0.f), ry(size_t(rows), 0.f);
    // Each start is the previous start plus that line's final length and gap, so this must follow
    // share.
    for (int c = 1; c < used_cols; ++c) cx[size_t(c)] = cx[size_t(c - 1)] + cw[size_t(c - 1)] + h_gap;
    for (int r = 1; r < rows; ++r) ry[size_t(r)] = ry[size_t(r - 1)] + rh[size_t(r - 1)] + v_gap;
    for (size_t i = 0; i < vis.size(); ++i) {
        int col = int(i) % cols, row = int(i) / cols;
        Control* c = vis[i];
        float px, pw, py, ph;
        cross_place(c->h_flags, cw[size_t(col)], c->min_size().x, &px, &pw);
        cross_place(c->v_flags, rh[size_t(row)], c->min_size().y, &py, &ph);
        Rect r(cx[size_t(col)] + px, ry[size_t(row)] + py, pw, ph);
        // Mirroring puts column 0 on the right; row order is unchanged.
        if (rtl) r.pos.x = size_.x - r.pos.x - r.size.x;
        c->fit(r);
    }
}

// Children overlap rather than stack, so the largest in each axis decides.
glm::vec2 CenterBox::content_min_size() const {
    glm::vec2 m(0, 0);
    for (auto& c : children_)
        if (c->visible) m = glm::max(m, c->min_size());
    return m;
}

void CenterBox::layout_children() {
    for (auto& c : children_) {
        if (!c->visible) continue;
        glm::vec2 s = c->min_size();
        // Each child is centred on its own at its minimum size; one larger than the box overhangs
        // on both sides.
        c->fit({glm::floor((size_ - s) * 0.5f), s});
    }
}

glm::vec2 MarginBox::content_min_size() const {
    glm::vec2 m(0, 0);
    for (auto& c : children_)
        if (c->visible) m = glm::max(m, c->min_size());
    return m + glm::vec2(margin[LEFT] + margin[RIGHT], margin[TOP] + margin[BOTTOM]);
}

void MarginBox::layout_children() {
    Rect r(margin[LEFT], margin[TOP], size_.x - margin[LEFT] - margin[RIGHT], size_.y - margin[TOP] - margin[BOTTOM]);
    // Margins larger than the box would give a negative size; the children get zero instead.
    r.size = glm::max(r.size, glm::vec2(0));
    for (auto& c : children_)
        if (c->visible) c->fit(r);
}

glm::vec2 PanelBox::content_min_size() const {
    glm::vec2 m(0, 0);
    for (auto& c : children_)
        if (c->visible) m = glm::max(m, c->min_size());
    return style ? m + style->margin_size() : m;
}

void PanelBox::layout_children() {
    Rect r({0, 0}, size_);
    // Without a style there is no inset and the children fill the whole box.
    if (style) {
        r.pos = {style->margin[LEFT], style->margin[TOP]};
        r.size = glm::max(size_ - style->margin_size(), glm::vec2(0));
    }
    for (auto& c : children_)
        if (c->visible) c->fit(r);
}

void PanelBox::draw(DrawList& dl, const Color& m) {
    if (style) dl.style_box(*style, {{0, 0}, size_}, m);
}

// The amount by which the longest visible child exceeds the box along the scroll axis. It is
// computed afresh on each call, so it follows changes in content and size.
float ScrollBox::max_scroll() const {
    if (children_.empty()) return 0;
    const int ax = horizontal ? 0 : 1;
    float content = 0;
    for (auto& c : children_)
        if (c->visible) content = std::max(content, c->min_size()[ax]);
    return std::max(0.f, content - size_[ax]);
}

// The half-unit threshold hides the bar for rounding leftovers, and it keeps max_scroll() above
// zero where grab_rect divides by it.
bool ScrollBox::bar_shown() const { return bar.thickness > 0 && max_scroll() > 0.5f; }

Rect ScrollBox::grab_rect() const {
    if (!bar_shown()) return {{0, 0}, {0, 0}};
    const int ax = horizontal ? 0 : 1;
    const float len = size_[ax], content = len + max_scroll();
    // The grab covers the visible share of the content: a length of 200 with content of 800 gives
    // 50. Very long content is held at twice the thickness, but never above the track length.
    const float g = std::max(len * len / content, std::min(len, bar.thickness * 2));
    // The grab travels only len - g, so it touches the track's end at full scroll. With a grab of
    // 50, scroll 300 of 600 puts it at 75.
    const float at = (len - g) * (scroll / max_scroll());
    if (horizontal) return {{at, size_.y - bar.thickness}, {g, bar.thickness}};
    return {{size_.x - bar.thickness, at}, {bar.thickness, g}};
}

void ScrollBox::draw(DrawList& dl, const Color& m) {
    if (!bar_shown()) return;
    const float rad[4] = {bar.radius, bar.radius, bar.radius, bar.radius};
    const Rect track = horizontal ? Rect({0, size_.y - bar.thickness}, {size_.x, bar.thickness})
                                  : Rect({size_.x - bar.thickness, 0}, {bar.thickness, size_.y});
    dl.rounded_rect(track, rad, bar.track * m);
    dl.rounded_rect(grab_rect(), rad, bar.grab * m);
}

void ScrollBox::scroll_to(float s) { scroll = std::clamp(s, 0.f, max_scroll()); }

// Content follows the pointer, so a positive delta lowers scroll. Clearing the velocity stops a
// running glide.
void ScrollBox::drag(float delta) {
    scroll_to(scroll - delta);
    velocity = 0;
}

void ScrollBox::step(float dt) {
    if (velocity == 0 || dt <= 0) return;
    scroll_to(scroll - velocity * dt);
    // Exponential decay makes the slowdown independent of how time is cut into frames: two half
    // steps give the same factor as one whole step.
    velocity *= std::exp(-friction * dt);
    // Ends the glide when it is slow or has reached either end, so no leftover speed pushes
    // against the limit.
    if (std::fabs(velocity) < 5.f || scroll <= 0 || scroll >= max_scroll()) velocity = 0;
}

glm::vec2 ScrollBox::content_min_size() const {
    glm::vec2 m(0, 0);
    for (auto& c : children_)
        if (c->visible) m = glm::max(m, c->min_size());
    // The scroll axis asks for nothing, since its overflow is scrolled; the cross axis still needs
    // the child's minimum plus the bar's room.
    if (horizontal) {
        m.x = 0;
        m.y += bar_room();
    } else {
        m.y = 0;
        m.x += bar_room();
    }
    return m;
}

void ScrollBox::layout_children() {
    // Content may have shrunk or the box grown since the last scroll, so the offset is brought
    // back into range before use.
    scroll = std::clamp(scroll, 0.f, max_scroll());
    for (auto& c : children_) {
        if (!c->visible) continue;
        const glm::vec2 room = glm::max(size_ - (horizontal ? glm::vec2(0, bar_room()) : glm::vec2(bar_room(), 0)),
                                        glm::vec2(0));
        // Along the scroll axis a child gets at least its minimum and may exceed the box. The
        // cross axis is then set to the room itself, even below the child's minimum.
        glm::vec2 s = glm::max(room, c->min_size());
        if (horizontal) {
            s.y = room.y;
            c->fit({{-scroll, 0}, s});
        } else {
            s.x = room.x;
            c->fit({{0, -scroll}, s});
        }
    }
}

}  // namespace zb::ui
