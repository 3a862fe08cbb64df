// Pictures in the interface: textured rectangles in the draw list (batched per texture, carried
// through a cached drawing), pictures kept to their aspect, live views following the pixels they
// cover, and the scroll bar's room and grabber.
#include <gtest/gtest.h>

#include "platform/render/offscreen.h"
#include "platform/ui/containers.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/texture_rect.h"

using namespace zb;
using namespace zb::ui;

TEST(DrawListPicture, OneCommandPerTextureRun) {
    auto a = std::make_shared<Image>(2, 2);
    auto b = std::make_shared<Image>(2, 2);
    DrawList dl;
    TexRef ta, tb;
    ta.image = a;
    tb.image = b;
    dl.rect({0, 0, 10, 10}, Color(1, 0, 0, 1));
    dl.image({0, 0, 10, 10}, ta, Color(1, 1, 1, 1));
    dl.image({10, 0, 10, 10}, ta, Color(1, 1, 1, 1));  // same picture: same command
    dl.image({20, 0, 10, 10}, tb, Color(1, 1, 1, 1));
    dl.rect({0, 20, 10, 10}, Color(0, 1, 0, 1));
    ASSERT_EQ(dl.commands().size(), 4u);
    EXPECT_EQ(dl.commands()[0].page, 0);
    EXPECT_LT(dl.commands()[1].page, 0);
    EXPECT_EQ(dl.commands()[1].count, 12u);
    EXPECT_EQ(dl.textures()[size_t(-dl.commands()[1].page - 1)].image, a);
    EXPECT_EQ(dl.textures()[size_t(-dl.commands()[2].page - 1)].image, b);
    EXPECT_EQ(dl.commands()[3].page, 0);
    // Nothing to draw: no picture, or fully transparent.
    DrawList none;
    none.image({0, 0, 10, 10}, TexRef{}, Color(1, 1, 1, 1));
    none.image({0, 0, 10, 10}, ta, Color(1, 1, 1, 0));
    EXPECT_TRUE(none.commands().empty());
    // A cached drawing appended elsewhere keeps its pictures.
    DrawList outer;
    outer.rect({0, 0, 5, 5}, Color(1, 1, 1, 1));
    outer.append(dl, Color(1, 1, 1, 0.5f));
    ASSERT_EQ(outer.textures().size(), 2u);
    int pictures = 0;
    for (const DrawCmd& c : outer.commands())
        if (c.page < 0) {
            ASSERT_LT(size_t(-c.page - 1), outer.textures().size());
            ++pictures;
        }
    EXPECT_EQ(pictures, 2);
}

TEST(TextureRectFit, KeepsTheAspectCentred) {
    const Rect wide = TextureRect::fit_aspect({300, 150}, {320, 200});
    EXPECT_FLOAT_EQ(wide.size.y, 150);
    EXPECT_FLOAT_EQ(wide.size.x, 240);
    EXPECT_FLOAT_EQ(wide.pos.x, 30);
    EXPECT_FLOAT_EQ(wide.pos.y, 0);
    const Rect tall = TextureRect::fit_aspect({160, 400}, {320, 200});
    EXPECT_FLOAT_EQ(tall.size.x, 160);
    EXPECT_FLOAT_EQ(tall.pos.y, 150);
    EXPECT_EQ(TextureRect::fit_aspect({0, 10}, {4, 4}).size, glm::vec2(0, 0));
}

TEST(TextureRectView, FollowsThePixelsItCovers) {
    auto v = OffscreenView::make(64, 64, 0);
    TextureRect r;
    r.view = v;
    r.fit({{0, 0}, {300, 200}});
    DrawList dl;
    dl.push_transform(Xform{{0.5f, 0}, {0, 0.5f}, {0, 0}});  // half a pixel per unit
    r.draw(dl, Color(1, 1, 1, 1));
    EXPECT_EQ(r.drawn_pixels(), glm::ivec2(150, 100));
    EXPECT_EQ(v->width(), 150);
    EXPECT_EQ(v->height(), 100);
    EXPECT_EQ(v->camera.viewport, glm::ivec2(150, 100));
    EXPECT_TRUE(dl.commands().empty());  // nothing drawn into the view yet
    // Views count their frames and run their callback; a held one too.
    int calls = 0;
    v->on_drawn = [&] { ++calls; };
    v->hold = true;
    OffscreenView::pretend_frame();
    EXPECT_EQ(v->frames_drawn(), 1);
    EXPECT_EQ(calls, 1);
    v->active = false;
    OffscreenView::pretend_frame();
    EXPECT_EQ(calls, 1);
    const int live = OffscreenView::live_count();
    v.reset();
    r.view.reset();
    EXPECT_EQ(OffscreenView::live_count(), live - 1);
}

TEST(ScrollBar, ReservesItsRoomAndMovesItsGrabber) {
    ScrollBox sb;
    sb.bar.thickness = 20;
    sb.bar.gap = 10;
    auto* child = sb.make<Control>();
    child->custom_min_size = {100, 1000};
    sb.update_min_sizes();
    EXPECT_FLOAT_EQ(sb.min_size().x, 130);  // the content and the bar's room
    sb.fit({{0, 0}, {300, 250}});
    EXPECT_FLOAT_EQ(child->size().x, 270);
    ASSERT_TRUE(sb.bar_shown());
    EXPECT_FLOAT_EQ(sb.grab_rect().pos.x, 280);
    EXPECT_FLOAT_EQ(sb.grab_rect().pos.y, 0);
    EXPECT_FLOAT_EQ(sb.grab_rect().size.y, 62.5f);  // the shown share of the content
    sb.scroll_to(sb.max_scroll());
    EXPECT_FLOAT_EQ(sb.grab_rect().pos.y + sb.grab_rect().size.y, 250);
    // Content that fits: no bar.
    child->custom_min_size = {100, 100};
    sb.update_min_sizes();
    sb.fit({{0, 0}, {300, 250}});
    EXPECT_FALSE(sb.bar_shown());
}
