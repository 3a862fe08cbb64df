// The world leaderboard: an all-time and a weekly board, the player's own row after "..." when it
// is not on the first page. Each opening takes a fresh request number; an answer that comes
// under an older one, or after the list is gone, is dropped.
#include <algorithm>

#include "data/fa.h"
#include "data/save.h"
#include "platform/ui/host.h"
#include "services/board.h"
#include "ui/screens/builders.h"
#include "ui/screens/pieces.h"

namespace zb {

using namespace zb::ui;

namespace {
namespace txt {
const char* const TITLE = "جدول جهانی";
const char* const TAB_ALL = "همیشه";
const char* const TAB_WEEK = "این هفته";
const char* const LOADING = "در حال دریافت جدول...";
const char* const OFFLINE = "اتصال به اینترنت برقرار نشد. بعداً دوباره امتحان کن.";
const char* const EMPTY = "هنوز کسی رکورد نزده؛ اولیش تو باش!";
const char* const MORE = "...";
}  // namespace txt

const Color OWN_ROW = hex("#7a5600");  // dark yellow

void note(VBox* list, const std::string& text) {
    list->clear_children();
    auto l = pieces::message(text, 40, UIK::EDGE, 8);
    l->custom_min_size.y = UIK::px(120);
    l->v_align = VAlign::Center;
    list->add(std::move(l));
}

void add_row(VBox* list, const BoardRow& r) {
    auto* panel = static_cast<PanelBox*>(list->add(UIK::panel(r.mine ? OWN_ROW : UIK::NAVY_D, UIK::EDGE, r.mine ? 4 : 0, 12)));
    panel->mouse_filter = MouseFilter::Ignore;  // presses and drags go on to the list
    panel->style->margin[LEFT] = panel->style->margin[RIGHT] = UIK::px(24);
    panel->style->margin[TOP] = panel->style->margin[BOTTOM] = UIK::px(12);
    auto* line = static_cast<HBox*>(panel->add(pieces::hbox(24)));
    auto rank = pieces::rank_label(r.pos, 46, r.pos <= 3 ? UIK::GOLD : UIK::WHITE);
    rank->custom_min_size.x = UIK::px(120);
    rank->h_align = HAlign::Right;
    line->add(std::move(rank));
    auto name = UIK::label(r.name, 42, UIK::WHITE, 8, r.mine);
    name->h_align = HAlign::Right;  // the start of a right-to-left line
    name->clip_text = true;
    name->h_flags = SIZE_EXPAND_FILL;
    name->v_align = VAlign::Center;
    line->add(std::move(name));
    auto score = UIK::label(Fa::num(r.score), 46, UIK::GOLD, 8, true);
    score->h_align = HAlign::Left;
    line->add(std::move(score));
}

void fill(VBox* list, const BoardPage& page, const std::string& own_name) {
    if (!page.ok) return note(list, txt::OFFLINE);
    if (page.rows.empty()) return note(list, txt::EMPTY);
    list->clear_children();
    bool mine_shown = false;
    for (const BoardRow& r : page.rows) {
        add_row(list, r);
        mine_shown = mine_shown || r.mine;
    }
    if (!mine_shown && page.me) {
        auto dots = UIK::label(txt::MORE, 44, UIK::EDGE, 8, true);
        dots->h_align = HAlign::Center;
        list->add(std::move(dots));
        BoardRow own = *page.me;
        own.name = own_name;
        own.mine = true;
        add_row(list, own);
    }
}
}  // namespace

void Screens::open_leaderboard(const std::string& which) {
    const std::string board = which == Board::WEEKLY ? Board::WEEKLY : Board::ALL_TIME;
    DialogView d = _begin("board", txt::TITLE, 1200, true);
    current_args["board"] = board;

    auto* tabs = static_cast<HBox*>(d.body->add(pieces::hbox(24)));
    tabs->alignment = BoxContainer::Alignment::Center;
    for (const char* tab : {Board::ALL_TIME, Board::WEEKLY}) {
        const bool shown = board == tab;
        const std::string id = tab;
        pieces::add_button(tabs, id == Board::ALL_TIME ? txt::TAB_ALL : txt::TAB_WEEK, shown ? UIK::YELLOW : UIK::GRAY,
                           shown ? UIK::YELLOW_D : UIK::GRAY_D, 42, {330, 100}, [this, h = handle(), id, shown] {
                               if (h.alive() && !shown) open_leaderboard(id);
                           });
    }

    auto* view = static_cast<pieces::ScrollList*>(d.body->add(std::make_unique<pieces::ScrollList>()));
    view->custom_min_size.y = std::min(UIK::px(780), 0.55f * main_view_size().y);
    auto* list = view->make<VBox>();
    list->gap = UIK::px(12);
    list->mouse_filter = MouseFilter::Ignore;
    _drag_scroll(view, {});
    note(list, txt::LOADING);

    const int ticket = board_ticket.take();
    const LifeHandle list_h = list->handle();
    const LifeHandle me = handle();
    Save* prof = profile();
    const std::string own_name = prof ? prof->player_name : "";
    auto show = [this, me, ticket, list, list_h, own_name](BoardPage page) {
        if (!me.alive() || !board_ticket.fresh(ticket, list_h)) return;
        fill(list, page, own_name);
    };
    Board* b = main ? main->board() : nullptr;
    if (!b) return show(BoardPage{});
    // Pending uploads go out first, so the page holds the player's latest run.
    b->flush([b, board, show] { b->fetch(board, show); });
}

void build_board_screen(Screens& s, const std::string&, const ScreenArgs& a) {
    auto it = a.find("board");
    s.open_leaderboard(it == a.end() ? Board::ALL_TIME : it->second);
}

}  // namespace zb
