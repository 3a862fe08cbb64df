// CarThumbs: the framing rule, and the scheduler (one car per two drawn frames, joining a running
// pass, the cache, repaints ahead of and behind the walk) on frames counted without a GPU.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <glm/geometric.hpp>

#include "data/cat.h"
#include "game/world/car_model_bridge.h"
#include "platform/render/offscreen.h"
#include "ui/car_thumbs.h"

using namespace zb;

namespace {

struct ThumbsTest : ::testing::Test {
    std::map<int, Color> paint;  // overrides of the catalogue colours
    std::vector<int> shown;      // car on the view at each grab
    void SetUp() override {
        install_car_models();
        CarThumbs::reset();
        CarThumbs::paint_of() = [this](int car) {
            auto it = paint.find(car);
            return it != paint.end() ? it->second : hex(Cat::car(car).color);
        };
        CarThumbs::msaa() = [] { return 0; };
        // Each picture remembers the car it was made of in its first pixel.
        CarThumbs::grab() = [this](OffscreenView&) {
            Image img(2, 2);
            img.rgba[0] = uint8_t(CarThumbs::drawing());
            shown.push_back(CarThumbs::drawing());
            return img;
        };
    }
    void TearDown() override {
        CarThumbs::reset();
        CarThumbs::grab() = [](OffscreenView& v) { return v.read_image(); };
        CarThumbs::msaa() = [] { return 0; };
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) OffscreenView::pretend_frame();
    }
};

// The projection of the box's corners onto the view, in units of the view's half extents.
glm::vec2 spread(const Camera& cam, const CarThumbs::Box& b, glm::vec2* centre) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 c((k & 1) ? b.hi.x : b.lo.x, (k & 2) ? b.hi.y : b.lo.y, (k & 4) ? b.hi.z : b.lo.z);
        const glm::vec4 p = cam.projection() * cam.view_matrix() * glm::vec4(c, 1);
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    *centre = (lo + hi) * 0.5f;
    return (hi - lo) * 0.5f;
}

}  // namespace

TEST(CarThumbsFit, CentresTheBoxAndLeavesTheMargin) {
    struct Case {
        CarThumbs::Box box;
        float aspect, margin;
    };
    const Case cases[] = {
        {{{-1.3f, 0, -0.6f}, {1.3f, 1.4f, 0.6f}}, 1.6f, 1.08f},   // a car, thumbnail
        {{{-1.9f, -0.1f, -1.9f}, {2.5f, 1.0f, 1.9f}}, 2.2f, 1.12f},  // off centre, store preview
        {{{-0.4f, 0, -3.0f}, {0.4f, 3.0f, 3.0f}}, 0.5f, 1.1f},    // tall view
    };
    for (const Case& c : cases) {
        Camera cam;
        cam.look_at({5, 4.2f, 5}, {0, 0.6f, 0});
        cam.viewport = {int(c.aspect * 400), 400};
        cam.offset = {3, 3};  // fit resets what an earlier framing left
        CarThumbs::fit(cam, c.box, c.aspect, c.margin);
        glm::vec2 centre;
        const glm::vec2 s = spread(cam, c.box, &centre);
        EXPECT_NEAR(centre.x, 0, 1e-4f);
        EXPECT_NEAR(centre.y, 0, 1e-4f);
        // The tighter axis fills the view less the margin; the other stays inside.
        EXPECT_NEAR(std::max(s.x, s.y), 1.0f / c.margin, 1e-3f);
        EXPECT_LE(std::min(s.x, s.y), 1.0f / c.margin + 1e-3f);
        EXPECT_EQ(cam.eye, glm::vec3(5, 4.2f, 5));  // the camera itself does not move
    }
}

TEST_F(ThumbsTest, FirstPassDeliversOneCarPerTwoFramesAndAJoinerCatchesUp) {
    std::vector<int> a, b;
    CarThumbs::render_all({}, [&](int i, const CarThumbs::Picture&) { a.push_back(i); });
    EXPECT_TRUE(CarThumbs::busy());
    EXPECT_TRUE(a.empty());
    frames(1);
    EXPECT_TRUE(a.empty());
    frames(1);
    EXPECT_EQ(a, (std::vector<int>{0}));
    frames(4);
    EXPECT_EQ(a, (std::vector<int>{0, 1, 2}));
    // A second request joins: what is cached at once, the rest as it comes.
    CarThumbs::render_all({}, [&](int i, const CarThumbs::Picture&) { b.push_back(i); });
    EXPECT_EQ(b, (std::vector<int>{0, 1, 2}));
    frames(2);
    EXPECT_EQ(b.back(), 3);
    int n = 8;  // frames so far
    while (CarThumbs::busy() && n < 1000) {
        frames(1);
        ++n;
    }
    EXPECT_EQ(n, 2 * Cat::CAR_COUNT);  // 174 frames for the whole catalogue
    EXPECT_EQ(int(a.size()), Cat::CAR_COUNT);
    EXPECT_EQ(int(b.size()), Cat::CAR_COUNT);
    for (int i = 0; i < Cat::CAR_COUNT; ++i) ASSERT_EQ(a[size_t(i)], i);
    EXPECT_EQ(CarThumbs::cached_count(), Cat::CAR_COUNT);
    EXPECT_EQ(CarThumbs::cached(5)->rgba[0], 5);
    // Everything cached: all at once, no pass, no view.
    const int views = OffscreenView::live_count();
    std::vector<int> c;
    CarThumbs::render_all({}, [&](int i, const CarThumbs::Picture&) { c.push_back(i); });
    EXPECT_EQ(int(c.size()), Cat::CAR_COUNT);
    EXPECT_FALSE(CarThumbs::busy());
    EXPECT_EQ(OffscreenView::live_count(), views);
}

TEST_F(ThumbsTest, RepaintsDuringAPassAreDrawnAgainInThatPass) {
    std::vector<int> got;
    CarThumbs::render_all({}, [&](int i, const CarThumbs::Picture&) { got.push_back(i); });
    frames(2 * 10);  // cars 0..9 drawn
    ASSERT_EQ(got.size(), 10u);
    // Repainted behind the walk (3) and ahead of it (50), and the car on the view now (10).
    paint[3] = paint[50] = paint[10] = hex("#d8263a");
    CarThumbs::invalidate(3);
    CarThumbs::invalidate(50);
    frames(1);
    CarThumbs::invalidate(10);
    EXPECT_FALSE(CarThumbs::cached(3));
    while (CarThumbs::busy()) frames(1);
    // Every car ends cached; 3 came again at the end of the same pass, 10 once, in its new paint.
    EXPECT_EQ(CarThumbs::cached_count(), Cat::CAR_COUNT);
    EXPECT_EQ(got.back(), 3);
    EXPECT_EQ(std::count(got.begin(), got.end(), 3), 2);
    EXPECT_EQ(std::count(got.begin(), got.end(), 10), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), 50), 1);
    // A repaint after the pass: only that car is drawn by the next one.
    CarThumbs::invalidate(7);
    std::vector<int> next;
    CarThumbs::render_all({}, [&](int i, const CarThumbs::Picture&) { next.push_back(i); });
    EXPECT_EQ(int(next.size()), Cat::CAR_COUNT - 1);
    shown.clear();
    frames(2);
    EXPECT_EQ(shown, (std::vector<int>{7}));
    EXPECT_FALSE(CarThumbs::busy());
    EXPECT_EQ(next.back(), 7);
}

TEST_F(ThumbsTest, ListenersOfAGoneOwnerAreSkipped) {
    int calls = 0;
    {
        Lifetime owner;
        CarThumbs::render_all(owner.handle(), [&](int, const CarThumbs::Picture&) { ++calls; });
        frames(2);
        EXPECT_EQ(calls, 1);
    }
    frames(4);
    EXPECT_EQ(calls, 1);
}
