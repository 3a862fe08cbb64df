// Interface costs: laying out a cached label, shaping a fresh one, and building the draw list of a
// full page of kit widgets (its draw calls are reported as a counter).
#include <benchmark/benchmark.h>

#include "platform/text/shaper.h"
#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "ui/ui_icon.h"
#include "ui/uik.h"

using namespace zb;

namespace {
// 30 Persian characters.
const std::string LABEL30 = "مسابقه‌ی آنلاین با جایزه‌ی بزرگ";

void BM_CachedLabelLayout(benchmark::State& st) {
    auto font = UIK::FONT_BLACK();
    if (!font) return st.SkipWithError("fonts missing: run scripts/setup");
    // Laid out once before timing, so the loop only repeats a request already made with the same
    // font, text and size.
    text::layout(font, LABEL30, 44);
    for (auto _ : st) benchmark::DoNotOptimize(text::layout(font, LABEL30, 44));
}
BENCHMARK(BM_CachedLabelLayout);

void BM_ShapeLabel(benchmark::State& st) {
    auto font = UIK::FONT_BLACK();
    // The check has to precede the loop, which dereferences font on every pass.
    if (!font) return st.SkipWithError("fonts missing: run scripts/setup");
    for (auto _ : st) benchmark::DoNotOptimize(text::layout_uncached(*font, LABEL30, 44));
}
BENCHMARK(BM_ShapeLabel);

// Builds a tree under root: one column holding a top row, two labels, a grid and a bar, with the
// dialog added to root beside that column.
void build_page(ui::Control& root) {
    auto* col = root.make<ui::VBox>();
    col->set_full_rect();
    col->gap = 20;
    auto* top = col->make<ui::HBox>();
    for (const char* k : {"cash", "star", "trophy"}) {
        // The counter comes as a pair: p is moved into the row, while v reaches the text inside
        // it, so the text is set before the move.
        auto [p, v] = UIK::counter(k, UIK::CASH);
        v->text = "۱۲٬۵۰۰";
        top->add(std::move(p));
    }
    top->add(UIK::icon_button("pause"));
    top->add(UIK::icon_button("gear"));
    col->add(UIK::label("زرباد!", 96, UIK::YELLOW, 18, true));
    col->add(UIK::label(LABEL30, 44));
    auto* grid = col->make<ui::Grid>();
    grid->columns = 4;
    // Eight names over four columns fill two rows.
    const char* names[] = {"شروع!", "گاراژ", "آنلاین", "مأموریت‌ها", "جایزه‌ی روزانه", "رکوردها", "فروشگاه دلار", "خروج"};
    for (const char* n : names) grid->add(UIK::button(n, UIK::GREEN, UIK::GREEN_D));
    auto b = UIK::bar(UIK::GREEN);
    b->set_value(0.6f);
    col->add(std::move(b));
    auto d = UIK::dialog("تنظیمات");
    // The rows go in through d.body before d.root is moved into the page.
    for (const char* n : {"صداها", "موسیقی", "لرزش", "سایه‌ها (کیفیت بالا)"}) d.body->add(UIK::label(n, 44));
    root.add(std::move(d.root));
}

void BM_PageDrawList(benchmark::State& st) {
    if (!UIK::FONT() || !UIK::FONT_BLACK()) return st.SkipWithError("fonts missing: run scripts/setup");
    ui::Host host;
    host.set_view_size({1920, 1080});
    build_page(host.root());
    host.layout();
    ui::DrawList dl;
    // One layout and draw before the loop keeps first-time work, such as shaping the labels, out
    // of the measured passes.
    host.draw(dl, {1280, 720});
    for (auto _ : st) {
        host.layout();
        host.draw(dl, {1280, 720});
        benchmark::DoNotOptimize(dl.indices().data());
    }
    // Both counters are read from the list as the last pass left it; three indices make one
    // triangle, so 600 indices count as 200.
    st.counters["draw_calls"] = double(dl.draw_calls());
    st.counters["triangles"] = double(dl.indices().size() / 3);
}
BENCHMARK(BM_PageDrawList)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
