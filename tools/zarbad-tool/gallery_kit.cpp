// Gallery views of the interface kit: its widgets, and every icon kind at 1:1 and 2:1.
#include "gallery.h"
#include "platform/ui/containers.h"
#include "platform/ui/host.h"
#include "platform/ui/widgets.h"
#include "ui/ui_icon.h"
#include "ui/uik.h"

using zb::UIK;
namespace ui = zb::ui;

namespace {

// Holds the button down as a finger would (the gallery never lets go).
void press(ui::Button* b) { b->on_pointer(ui::PointerEvent{ui::PointerEvent::Down, b->size() * 0.5f, 7, true}); }

// The views here only build the widget tree under root. Sizes go through the UIK px and pv
// helpers, so a new widget should use them too rather than raw numbers.
zbtool::GalleryView kit("uik", [](ui::Control& root) {
    auto* margin = root.make<ui::MarginBox>();
    margin->set_full_rect();
    for (float& m : margin->margin) m = UIK::px(30);
    auto* col = margin->make<ui::VBox>();
    col->gap = UIK::px(22);

    // Counters and icon buttons along the top.
    auto* top = col->make<ui::HBox>();
    top->gap = UIK::px(16);
    // counter returns the widget together with a pointer to its value label. The label is reached
    // through that pointer, because the widget itself is given up to the row by the move.
    auto [cash, cash_value] = UIK::counter("cash", UIK::CASH);
    cash_value->text = "۱۲٬۵۰۰";
    top->add(std::move(cash));
    auto [score, score_value] = UIK::counter("star", UIK::GOLD, 260);
    (void)score_value;  // stays at its first value, "۰"
    top->add(std::move(score));
    // An empty control that takes all the leftover width, which pushes the pause and gear buttons
    // to the far end of the row.
    auto* spacer = top->make<ui::Control>();
    spacer->h_flags = ui::SIZE_EXPAND_FILL;
    top->add(UIK::icon_button("pause"));
    top->add(UIK::icon_button("gear", 120, UIK::NAVY_L));

    col->add(UIK::label("زرباد!", 96, UIK::YELLOW, 18, true));
    col->add(UIK::label("گاز بده، دارن میان!", 52, UIK::WHITE, 12));
    col->add(UIK::label("بهترین امتیاز: ۱۲٬۳۴۵ — Peykan 1400", 40, UIK::GOLD, 10));

    // Buttons in every state.
    auto* grid = col->make<ui::Grid>();
    // Eight buttons make two full rows of four, or four rows of two in portrait. A ninth would
    // leave a partly empty row.
    grid->columns = UIK::portrait ? 2 : 4;
    grid->h_gap = grid->v_gap = UIK::px(24);
    grid->h_flags = ui::SIZE_SHRINK_CENTER;
    grid->add(UIK::button("شروع!", UIK::GREEN, UIK::GREEN_D));
    // add hands back a pointer to the child it now owns, typed as a plain control. The cast is
    // unchecked, so it holds only as long as UIK::button builds a ui::Button.
    auto* hover = static_cast<ui::Button*>(grid->add(UIK::button("گاراژ", UIK::BLUE, UIK::BLUE_D)));
    hover->set_hovered(true);
    auto* held = static_cast<ui::Button*>(grid->add(UIK::button("آنلاین", UIK::PURPLE, UIK::PURPLE_D)));
    auto* off = static_cast<ui::Button*>(grid->add(UIK::button("مأموریت‌ها", UIK::GREEN, UIK::GREEN_D)));
    off->disabled = true;
    grid->add(UIK::button("جایزه‌ی روزانه", UIK::YELLOW, UIK::YELLOW_D, 40));
    grid->add(UIK::button("خروج", UIK::RED, UIK::RED_D));
    grid->add(UIK::button("خانه", UIK::NAVY_L, UIK::NAVY_D));
    grid->add(UIK::button("فروشگاه دلار", UIK::GOLD, UIK::YELLOW_D, 40));
    press(held);

    // Bars: one filling from the right, one recoloured.
    auto* bars = col->make<ui::VBox>();
    bars->gap = UIK::px(12);
    auto b1 = UIK::bar(UIK::GREEN);
    b1->set_value(0.65f);
    bars->add(std::move(b1));
    auto b2 = UIK::bar(UIK::GREEN, 34);
    b2->set_value(0.3f);
    // Recoloured before the move below, since b2 is null once the column owns the bar.
    UIK::set_bar_color(b2.get(), UIK::RED);
    bars->add(std::move(b2));

});

zbtool::GalleryView dialog("dialog", [](ui::Control& root) {
    auto [cash, cash_value] = UIK::counter("cash", UIK::CASH);
    cash_value->text = "۲۵۰";
    // Placed from the top right corner: x starts at -360 and the width is 330, so the counter ends
    // 30 units short of the right edge.
    UIK::place(cash.get(), {1, 0}, UIK::pr(ui::Rect(-360, 24, 330, 96)));
    root.add(std::move(cash));
    // A dialog frame over a page of counters.
    auto d = UIK::dialog("تنظیمات", 1000);
    // d.body points into the tree that d.root owns. The contents go in through body first, and the
    // finished frame is handed to root at the end.
    d.body->add(UIK::label("صداها  ·  موسیقی  ·  لرزش", 44));
    d.body->add(UIK::label("سایه‌ها (کیفیت بالا)", 40, UIK::EDGE, 8));
    auto* field = d.body->make<ui::TextField>();
    field->font = UIK::FONT();
    field->font_size = float(UIK::pxi(44));
    field->placeholder = "اسم راننده";
    // Nine characters, but 17 bytes in UTF-8, because each Persian letter and digit takes two. The
    // text is set before the limit of 16 below.
    field->set_text("راننده ۱۲");
    field->style = UIK::panel_style(UIK::NAVY_D, UIK::EDGE, 3, 10);
    field->max_length = 16;
    auto* row = d.body->make<ui::HBox>();
    row->gap = UIK::px(20);
    row->alignment = ui::BoxContainer::Alignment::Center;
    // Both buttons ask for the same minimum size, so the pair stays even although the words differ
    // in length.
    row->add(UIK::button("تأیید", UIK::GREEN, UIK::GREEN_D, 44, {300, 110}));
    row->add(UIK::button("بعداً", UIK::GRAY, UIK::GRAY_D, 44, {300, 110}));
    root.add(std::move(d.root));
});

zbtool::GalleryView texts("text", [](ui::Control& root) {
    auto* margin = root.make<ui::MarginBox>();
    margin->set_full_rect();
    for (float& m : margin->margin) m = UIK::px(40);
    auto* col = margin->make<ui::VBox>();
    col->gap = UIK::px(24);
    // Wrapped, right-aligned paragraph.
    auto para = UIK::label("همه‌ی پیشرفتت پاک می‌شه: پول، ماشین‌ها، ارتقاها، شهرها، مأموریت‌ها و رکوردها. "
                           "بازی از اول شروع می‌شه و این کار برگشت نداره!",
                           44, UIK::WHITE, 8);
    // The line breaks follow the width the column gives, so this paragraph is taller in a narrow
    // view.
    para->autowrap = true;
    para->h_align = ui::HAlign::Right;
    col->add(std::move(para));
    // Mixed runs: Persian, digits with the separator, Latin, punctuation.
    col->add(UIK::label("نسخه‌ی شما ۱.۵.۴  ←  نسخه‌ی جدید ۱.۵.۵ (Cafe Bazaar)", 40, UIK::EDGE, 8));
    col->add(UIK::label("جایزه‌ی روزانه: ۱٬۲۵۰ دلار — روز ۳ از ۷", 48, UIK::CASH, 10, true));
    // Names from outside: an override that would flip the row, a missing glyph, an over-long name.
    col->add(UIK::label("راننده: \u202Eعلی\u202C Ali 名 😀", 40, UIK::WHITE, 8));
    auto longname = UIK::label("اسم خیلی خیلی طولانی یک بازیکن که از سرور آمده و جا نمی‌شود", 44, UIK::GOLD, 10);
    // Clipping lets the label be narrower than its text. The 520 sets the width to cut at, and the
    // 0 asks for no minimum height.
    longname->clip_text = true;
    longname->custom_min_size = UIK::pv({520, 0});
    longname->h_flags = ui::SIZE_SHRINK_CENTER;
    auto* framed = static_cast<ui::PanelBox*>(col->add(UIK::panel(UIK::NAVY_D, UIK::EDGE, 3, 10)));
    // Keeps the frame tight around the clipped label; filling the column instead would hide where
    // the cut falls.
    framed->h_flags = ui::SIZE_SHRINK_CENTER;
    framed->add(std::move(longname));
});

zbtool::GalleryView icons("icons", [](ui::Control& root) {
    // Added before the margin box so that it lies behind the grid.
    auto* bg = root.make<ui::ColorRect>(UIK::NAVY_D);
    bg->set_full_rect();
    auto* margin = root.make<ui::MarginBox>();
    margin->set_full_rect();
    for (float& m : margin->margin) m = UIK::px(24);
    auto* grid = margin->make<ui::Grid>();
    grid->columns = UIK::portrait ? 5 : 10;
    grid->h_gap = grid->v_gap = UIK::px(10);
    const auto& kinds = zb::UIIcon::kinds();
    // A copy, because kinds() is read-only here and one more name is appended.
    std::vector<std::string> all(kinds.begin(), kinds.end());
    // A name outside the list, to show what the icon widget draws for an unknown kind.
    all.push_back("no_such_kind");
    int i = 0;
    for (const std::string& k : all) {
        auto* cell = grid->add(UIK::panel(UIK::NAVY, UIK::EDGE, 3, 10));
        cell->h_flags = ui::SIZE_EXPAND_FILL;
        static_cast<ui::PanelBox*>(cell)->style->set_content_margin_all(UIK::px(8));
        auto* v = cell->make<ui::VBox>();
        v->gap = UIK::px(6);
        // Colours repeat every three cells: 0 is white, 1 gold, 2 the cash colour, 3 white again.
        // Both drawings in a cell share one colour.
        const zb::Color c = (i % 3 == 0) ? UIK::WHITE : (i % 3 == 1) ? UIK::GOLD : UIK::CASH;
        auto* sq = v->add(zb::UIIcon::make(k, c));
        sq->custom_min_size = UIK::pv({72, 72});
        sq->h_flags = ui::SIZE_SHRINK_CENTER;
        // The 2:1 widget on a darker ground, so its bounds show beside the square drawing.
        auto* ground = static_cast<ui::PanelBox*>(v->add(std::make_unique<ui::PanelBox>()));
        ground->style->bg = UIK::NAVY_D;
        ground->h_flags = ui::SIZE_SHRINK_CENTER;
        // A second icon of the same kind, as a widget has a single owner. It keeps the height of
        // 72 and doubles the width, so any stretching or shifting shows against the square one.
        auto* wide = ground->add(zb::UIIcon::make(k, c));
        wide->custom_min_size = UIK::pv({144, 72});
        // The caption is the exact string passed to UIIcon::make, so a drawing can be matched to
        // its name.
        auto name = UIK::label(k, 22, UIK::EDGE, 4);
        v->add(std::move(name));
        ++i;
    }
});

}  // namespace
