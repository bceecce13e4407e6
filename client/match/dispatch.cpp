// The round report: title and headline, end reasons, battles to watch, the news lines and the
// victory-point race, over a dimmed table.
#include "client/match/dispatch.h"

#include <algorithm>
#include <vector>

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "client/app/screen_shape.h"
#include "client/match/explain.h"
#include "client/match/match_cards.h"
#include "client/ui/kit_bar.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "platform/device.h"
#include "platform/ui_clock.h"

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr double WATCH_MIN_WIDTH = 140;
constexpr double BODY_GUTTER = 14;

using UiKit::t;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A faction's shown name; one the Content lacks shows its id.
QString faction_name(const Value& content, const std::string& id) {
    const Value* entry = Val::find(Val::get_map(content, "factions"), id);
    if (!entry || !entry->is_object()) return qs(id);
    return t(qs(Val::get_text(*entry, "name_key")));
}

// Takes the result strings of Explain::battles: "won" and "lost" have a colour of their own, while
// "on", "stalled_a" and "stalled_d" fall through to the dim edge.
QColor battle_accent(const std::string& result) {
    if (result == "won") return UiKit::GOOD;
    if (result == "lost") return UiKit::BAD;
    return UiKit::EDGE_DIM;
}

}  // namespace

Dispatch::Dispatch(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
}

Dispatch::~Dispatch() {
    // The pending step holds `this`, so it must not fire once the widget is gone.
    if (fade_timer_) UiClock::shared().cancel(fade_timer_);
}

// Takes off the insets and a fixed margin, then clamps. With no insets, a 1280 x 720 view leaves
// 1120 x 656 and yields 780 x 620; an upright 400 x 800 view yields 352 x 620 unclamped. A square
// view counts as upright, and the lower bounds hold even in a view smaller than they are.
QSizeF Dispatch::card_size(QSizeF view, std::array<double, 2> pad, std::array<double, 2> sides) {
    const bool wide = view.width() > view.height();
    const double w = view.width() - sides[0] - sides[1] - (wide ? 160 : 48);
    const double h = view.height() - pad[0] - pad[1] - (wide ? 64 : 180);
    return {std::clamp(w, 320.0, wide ? 780.0 : 660.0), std::clamp(h, 340.0, wide ? 620.0 : 880.0)};
}

// A view at round 5 still in play gives 4, while a match finished in round 5 gives 5.
int64_t Dispatch::shown_round(const Value& view) {
    const int64_t round = Val::get_int(view, "round");
    return Val::get_text(view, "phase") == "finished" ? round : round - 1;
}

// The order of steps matters: can_close_ is set before the header reads it, the card is filled
// before it is placed, and placed before it is shown.
void Dispatch::show_round(const Value& view, const Value& events, const Value& content,
                          std::array<double, 2> pad) {
    pad_ = pad;
    if (card_) {
        // Hidden and detached at once, since deleteLater frees the card only when control is back
        // in the event loop. A direct delete would pull a button from under its own running
        // handler if this call came from a click inside the card.
        card_->hide();
        card_->setParent(nullptr);
        card_->deleteLater();
        card_ = nullptr;
    }
    // Anything but a list counts as no events, and so gives the opening report.
    const Value& ev = Val::is_list(events) ? events : Val::empty_list();
    const int64_t me = Val::get_int(view, "me");
    const int64_t width = Val::get_int(Val::get_map(view, "map"), "width");
    const bool finished = Val::get_text(view, "phase") == "finished";
    const bool alive = Val::get_bool(Val::at(Val::get_list(view, "players"), me), "alive", false);
    // An empty list selects the opening texts: another title and headline, and the goal of the
    // match in place of news.
    const bool first = ev.empty();
    can_close_ = alive && !finished;

    card_ = UiKit::card(UiKit::EDGE_DIM, UiKit::PLATE);
    card_->setParent(this);
    auto* inner = static_cast<QVBoxLayout*>(card_->layout());
    inner->setSpacing(UiKit::px(12));

    _build_header(card_, view, ev, first);
    KitBox* body = UiKit::scroll_column(card_, 12);
    body->box()->setContentsMargins(0, 0, UiKit::px(BODY_GUTTER), 0);  // clear of the scroll bar
    if (first) {
        body->add(
            UiKit::label(t("DISPATCH_FIRST_BODY", {{"target", Val::get_int(view, "vp_target")},
                                                   {"cap", Val::get_int(view, "round_cap")}}),
                         UiKit::BODY, UiKit::TEXT, true));
    }
    // Looked for apart from the news, so that the end reason stands above battles and news
    // whatever its place in the list.
    for (const Value& e : ev) {
        if (Val::get_text(e, "t") != "match_finished") continue;
        // The code is the rules' (or a server's) own text: composed into a key, shown plain.
        body->add(UiKit::label(t("END_REASON_" + qs(Val::get_text(e, "reason"))), UiKit::LEAD,
                               UiKit::EDGE, true));
    }
    _build_battles(body, ev, me, width);
    if (!first) _build_news(body, ev, me, width);
    _build_race(body, view, content, me);

    KitButton* action = nullptr;
    // Finished is asked first, so a seat that is already out when the match ends gets the home
    // button, not the END_WATCH one.
    if (finished) {
        action = UiKit::button(
            t("END_HOME"), [this] { Q_EMIT home_requested(); }, true);
    } else if (!alive) {
        action = UiKit::button(
            t("END_WATCH"), [this] { Q_EMIT finish_requested(); }, true);
    } else {
        action = UiKit::button(
            t("DISPATCH_TO_MAP"), [this] { Q_EMIT closed(); }, true);
    }
    action->setObjectName(QStringLiteral("dispatch_action"));
    // Added to the card's own layout, not to the scrolling body, so the button stays in view
    // however long the report grows.
    inner->addWidget(action);
    MatchCards::_fit_wrapped(card_);

    _place_card();
    // A child added to a widget that is already visible stays hidden until it is shown explicitly.
    card_->show();
    _fade_in();
}

void Dispatch::_build_header(KitPanel* card, const Value& view, const Value& events, bool first) {
    const int64_t me = Val::get_int(view, "me");
    const int64_t width = Val::get_int(Val::get_map(view, "map"), "width");
    auto* top = UiKit::row(12);
    auto* titles = top->add(UiKit::column(4), 1);
    titles->add(UiKit::title(
        first ? t("DISPATCH_TITLE_FIRST") : t("DISPATCH_TITLE", {{"round", shown_round(view)}}),
        UiKit::SMALL, UiKit::DIM));
    titles->add(UiKit::title(first ? t("DISPATCH_FIRST") : Explain::headline(events, me, width),
                             UiKit::HEADING, UiKit::EDGE, true));
    // Left out when the seat is out or the match is finished; the action button is then the only
    // way on.
    if (can_close_) {
        auto* close = top->add(UiKit::close_button([this] { Q_EMIT closed(); }), 0, Qt::AlignTop);
        close->setObjectName(QStringLiteral("dispatch_close"));
    }
    card->layout()->addWidget(top);
}

void Dispatch::_build_battles(KitBox* body, const Value& events, int64_t me, int64_t width) {
    const Value battles = Explain::battles(events, me);
    if (battles.empty()) return;
    body->add(UiKit::section(t("DISPATCH_BATTLES")));
    for (const Value& b : battles) {
        const int64_t cell = Val::get_int(b, "cell", -1);
        const std::string result = Val::get_text(b, "result");
        auto* row_card = body->add(UiKit::card(battle_accent(result)));
        auto* line = UiKit::row(12);
        row_card->layout()->addWidget(line);
        // The result picks the text: "stalled_a" becomes EV_BATTLE_STALLED_A and "on" becomes
        // EV_BATTLE_ON, so a new result string in Explain::battles needs a text of its own.
        line->add(UiKit::label(t("EV_BATTLE_" + qs(result).toUpper(),
                                 {{"hex", UiKit::hex_name(cell, width).toStdString()},
                                  {"mine", Val::get_int(b, "mine")},
                                  {"theirs", Val::get_int(b, "theirs")}}),
                               UiKit::BODY, UiKit::TEXT, true),
                  1, Qt::AlignVCenter);
        auto* watch = line->add(
            UiKit::button(
                t("DISPATCH_WATCH"), [this, cell] { Q_EMIT watch_requested(cell); }, true),
            0, Qt::AlignVCenter);
        watch->setMinimumSize(UiKit::px(WATCH_MIN_WIDTH), UiKit::px(UiKit::TOUCH));
    }
}

void Dispatch::_build_news(KitBox* body, const Value& events, int64_t me, int64_t width) {
    body->add(UiKit::section(t("DISPATCH_NEWS")));
    const QStringList lines = Explain::lines(events, me, width);
    // The heading stays even when no event has a line; a quiet note then fills the section.
    if (lines.isEmpty()) {
        body->add(UiKit::label(t("DISPATCH_QUIET"), UiKit::BODY, UiKit::DIM, true));
        return;
    }
    for (const QString& line : lines)
        body->add(UiKit::label(QStringLiteral("\u00b7 ") + line, UiKit::BODY, UiKit::TEXT, true));
}

void Dispatch::_build_race(KitBox* body, const Value& view, const Value& content, int64_t me) {
    body->add(UiKit::section(t("DISPATCH_RACE")));
    const int64_t target = Val::get_int(view, "vp_target");
    const Value& winners = Val::get_list(view, "winners");
    std::vector<const Value*> seats;
    for (const Value& p : Val::get_list(view, "players")) seats.push_back(&p);
    // Stable, so equal points keep seat order.
    std::stable_sort(seats.begin(), seats.end(), [](const Value* a, const Value* b) {
        // Highest points first: seats 0, 1 and 2 with 3, 7 and 7 points come out as 1, 2, 0.
        return Val::get_int(*a, "vp") > Val::get_int(*b, "vp");
    });
    for (const Value* p : seats) {
        const int64_t seat = Val::get_int(*p, "id", -1);
        const int64_t vp = Val::get_int(*p, "vp");
        // A missing flag counts as still in the race, the opposite of the default in show_round.
        const bool alive = Val::get_bool(*p, "alive", true);
        const QColor color = UiKit::seat_color(seat);
        const Value values = {
            {"seat", seat + 1},
            {"faction", faction_name(content, Val::get_text(*p, "faction")).toStdString()},
            {"vp", QStringLiteral("%1 / %2").arg(vp).arg(target).toStdString()}};
        auto* row_card = body->add(UiKit::card(color));
        row_card->setObjectName(QStringLiteral("race_%1").arg(seat));
        auto* line = UiKit::row(10);
        row_card->layout()->addWidget(line);
        line->add(
            MatchCards::_cut_label(t(alive ? "DISPATCH_RACE_ROW" : "DISPATCH_RACE_OUT", values),
                                   UiKit::BODY, color),
            1, Qt::AlignVCenter);
        if (seat == me) line->add(UiKit::chip(t("MATCH_YOU"), color), 0, Qt::AlignVCenter);
        const bool winner = std::any_of(winners.begin(), winners.end(), [seat](const Value& w) {
            return Val::to_int(w, -1) == seat;
        });
        if (winner)
            line->add(UiKit::chip(t("MATCH_WINNER"), UiKit::EDGE, true), 0, Qt::AlignVCenter);
        row_card->layout()->addWidget(UiKit::spacer(6));
        row_card->layout()->addWidget(UiKit::bar(double(vp), double(target), color));
    }
}

// Runs after each build and on each resize. Dividing by the scale turns widget pixels into the
// design units card_size works in, and UiKit::px turns the result back. At scale 2 a 1600 x 1000
// widget is an 800 x 500 view, and without insets its card is 640 x 436 units.
void Dispatch::_place_card() {
    if (!card_) return;
    const double scale = ScreenShape::scale() > 0 ? ScreenShape::scale() : 1.0;
    const QSizeF view(width() / scale, height() / scale);
    const QSizeF size = card_size(view, pad_, UiKit::safe_sides(this));
    const QSize px(UiKit::px(size.width()), UiKit::px(size.height()));
    // Centred in the whole widget; the insets limit the size but do not shift the centre.
    const QRect want(QPoint((width() - px.width()) / 2, (height() - px.height()) / 2), px);
    if (card_->geometry() != want) card_->setGeometry(want);
}

void Dispatch::_fade_in() {
    // A second show_round during a fade would otherwise leave two chains of steps running on one
    // effect.
    if (fade_timer_) UiClock::shared().cancel(fade_timer_);
    fade_timer_ = 0;
    if (!Device::has_display()) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.0);
    // Qt takes ownership and deletes the effect set before. It sits on the overlay itself, so
    // backdrop and card fade together.
    setGraphicsEffect(effect);
    fade_start_ = UiClock::shared().now_msec();
    _fade_step();
}

void Dispatch::_fade_step() {
    fade_timer_ = 0;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!effect) return;
    // Progress follows elapsed time, not a count of steps: 80 ms in gives 0.5 however many frames
    // came through, so slow frames do not lengthen the fade.
    const double done = double(UiClock::shared().now_msec() - fade_start_) / FADE_MSEC;
    if (done >= 1.0) {
        // Drawn plain again once opaque: the effect would cost every later repaint.
        setGraphicsEffect(nullptr);
        return;
    }
    effect->setOpacity(std::max(0.0, done));
    fade_timer_ = UiClock::shared().after(FRAME_SECONDS, [this] { _fade_step(); });
}

void Dispatch::resizeEvent(QResizeEvent*) {
    _place_card();
}

void Dispatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), UiKit::alpha(UiKit::SOLID, BACKDROP_OPACITY));
}

void Dispatch::mousePressEvent(QMouseEvent* event) {
    // Accepted so the press does not travel on to the parent widget. Presses that the card and its
    // children ignore also arrive here, hence the test against the card.
    event->accept();
    pressed_outside_ = event->button() == Qt::LeftButton && !_inside_card(event->position());
}

void Dispatch::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // A drag that starts on the card and ends outside, or the reverse, closes nothing.
    const bool outside =
        pressed_outside_ && event->button() == Qt::LeftButton && !_inside_card(event->position());
    pressed_outside_ = false;
    if (outside && can_close_) Q_EMIT closed();
}

void Dispatch::wheelEvent(QWheelEvent* event) {
    event->accept();  // the table under the report stays still
}

bool Dispatch::_inside_card(QPointF at) const {
    // With no card yet, every point counts as outside; can_close_ is still false then, so no close
    // follows.
    return card_ && card_->geometry().contains(at.toPoint());
}
