// The hand-off and waiting covers, the choice of the dispatch's sound, and the lord's voice.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <QEvent>
#include <QVBoxLayout>

#include "client/match/match_cards.h"
#include "client/sfx/sfx.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "rules/military/armies.h"

namespace {

// Builds the covers that lie over the match, each a full-screen backdrop with one card in the
// middle, and picks and plays the sound and voice line that greet a round. cover_card lays out the
// card and returns its column, which the caller then fills from top to bottom. The covers are made
// without a parent, so whoever asks for one has to place and own it. _dispatch_choice decides from
// the view and the events without playing anything, and dispatch_sound carries the decision out.
constexpr double HANDOFF_BACKDROP = 1.0;
constexpr double WAITING_BACKDROP = 0.52;
constexpr double CARD_FILL = 0.96;
constexpr double CARD_BORDER = 0.85;
constexpr double COVER_MARGIN = 24;
constexpr double COVER_WIDTH = 640;  // the card's width wherever the screen allows

using UiKit::t;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A full-screen backdrop that swallows every press, drag, wheel and touch, so nothing under
// the cover can be reached.
class CoverPanel : public KitPanel {
  public:
    // Qt sends touch events only to widgets that ask for them, so without this attribute the touch
    // cases in event() would not be reached by a new touch.
    explicit CoverPanel(double opacity) : KitPanel(look(opacity)) {
        setAttribute(Qt::WA_AcceptTouchEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

  protected:
    // Qt offers an ignored input event to the parent widget next; accepting it and returning true
    // ends its way here. Buttons on the card are children of the cover and get their presses
    // first. Event types not listed, painting and layout among them, must still reach KitPanel.
    bool event(QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
                e->accept();
                return true;
            default:
                return KitPanel::event(e);
        }
    }

  private:
    // Static because it runs as an argument to the base constructor, before this object's own part
    // exists.
    static Look look(double opacity) {
        Look l;
        l.fill = UiKit::SOLID;
        l.fill_opacity = opacity;
        return l;
    }
};

// The centred card of a cover, bordered in the cover's meaning; returns its content column.
KitBox* cover_card(QWidget* cover, const QColor& border) {
    KitPanel::Look look;
    look.fill = UiKit::PLATE;
    look.fill_opacity = CARD_FILL;
    look.radius = UiKit::ROUND_CARD;
    look.border = border;
    look.border_opacity = CARD_BORDER;
    look.border_width = 2;
    auto* card = new KitPanel(look);
    card->setMinimumWidth(UiKit::px(MatchCards::COVER_MIN_WIDTH));
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(UiKit::px(32), UiKit::px(28), UiKit::px(32), UiKit::px(28));
    auto* col = UiKit::column(18);
    inner->addWidget(col);

    auto* outer = new QVBoxLayout(cover);
    const int margin = UiKit::px(COVER_MARGIN);
    outer->setContentsMargins(margin, margin, margin, margin);
    // Equal stretches above and below the card share the spare height, which keeps it in the
    // vertical middle.
    outer->addStretch(1);
    // A centred column rather than an aligned card, so wrapped lines get the height they need
    // at the card's real width.
    outer->addWidget(card);
    outer->addStretch(1);
    // The width passed counts both side margins as well as the card: 640 + 2 * 24 = 688 design
    // units.
    UiKit::fit_width(cover, COVER_MARGIN, COVER_WIDTH + 2 * COVER_MARGIN);
    return col;
}

KitLabel* centred(KitLabel* label) {
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

KitLabel* cover_title(const QString& text) {
    return centred(UiKit::title(text, UiKit::DISPLAY, UiKit::EDGE, true));
}

// The speaker of a character: its own voice by name, else its unit's faction.
QString speaker_of(const Value& squad, const Value& content) {
    // The squad names its unit by id, and the faction is read from that unit's entry in the
    // content, not from the squad.
    const Value& unit = Val::get_map(Val::get_map(content, "units"), Val::get_text(squad, "unit"));
    return Sfx::speaker_for(qs(Val::get_text(squad, "name")), qs(Val::get_text(unit, "faction")));
}

// The army's first lord in squad order, else its first hero; the state of either is no matter.
const Value* speaking_character(const Value& army, const Value& content) {
    // The result is null when the army has neither, so callers test it before reading the
    // character.
    const Value* who = Armies::lord_of(army, content);
    return who ? who : Armies::hero_of(army, content);
}

}  // namespace

namespace MatchCards {

QWidget* handoff_cover(const Value& view, int64_t seat, const Value& content,
                       std::function<void()> on_go) {
    auto* cover = new CoverPanel(HANDOFF_BACKDROP);
    const QColor color = UiKit::seat_color(seat);
    KitBox* col = cover_card(cover, color);

    const Value& player = Val::at(Val::get_list(view, "players"), seat);
    const std::string faction_id = Val::get_text(player, "faction");
    const Value* faction = Val::find(Val::get_map(content, "factions"), faction_id);
    if (faction && faction->is_object()) {
        // Only a Content faction names an image: the view's text never reaches a path.
        if (QWidget* emblem =
                _image(QStringLiteral("assets/ui/emblem_%1.png").arg(qs(faction_id)), EMBLEM_SIZE))
            col->add(emblem, 0, Qt::AlignHCenter);
    }
    // A faction that the content does not list is shown by its raw id, and without an emblem.
    const QString faction_name =
        faction ? t(qs(Val::get_text(*faction, "name_key"))) : qs(faction_id);
    // Seats count from 0 in the rules and from 1 in the texts, so seat 0 is shown as 1.
    const Value values = {{"seat", seat + 1}, {"faction", faction_name.toStdString()}};

    col->add(cover_title(t("HANDOFF_TITLE")));
    col->add(centred(UiKit::label(t("HANDOFF_BODY", values), UiKit::LEAD, color, true)));
    col->add(UiKit::button(t("HANDOFF_GO", values), std::move(on_go), true));
    // Runs after the last label is added, because it works on the labels already under the cover.
    _fit_wrapped(cover);
    return cover;
}

QWidget* waiting_cover(const std::vector<std::string>& names, const QString& problem,
                       std::function<void()> on_change, std::function<void()> on_home) {
    auto* cover = new CoverPanel(WAITING_BACKDROP);
    const bool failed = !problem.isEmpty();
    KitBox* col = cover_card(cover, failed ? UiKit::BAD : UiKit::EDGE);
    if (failed) {
        // A text equal to its own key counts as missing; the player then reads the general offline
        // message instead of a bare key.
        const QString text = t(problem);
        col->add(cover_title(t("MP_FAILED_TITLE")));
        col->add(centred(UiKit::label(text != problem ? text : t("MP_FAILED_OFFLINE"), UiKit::LEAD,
                                      UiKit::BAD, true)));
        col->add(UiKit::button(t("MP_BACK_TO_ORDERS"), std::move(on_change), true));
    } else {
        // Names are joined by commas, so "A" and "B" read "A, B". With nobody left to wait for,
        // the cover says that the round is being resolved.
        QStringList awaited;
        for (const std::string& name : names) awaited << qs(name);
        col->add(cover_title(t("MP_WAITING_TITLE")));
        // Names are the server's text, filled in plain and never read as keys.
        col->add(centred(UiKit::label(
            awaited.isEmpty() ? t("MP_WAITING_RESOLVING")
                              : t("MP_WAITING_FOR",
                                  {{"names", awaited.join(QStringLiteral(", ")).toStdString()}}),
            UiKit::LEAD, UiKit::TEXT, true)));
        col->add(UiKit::button(t("MP_CHANGE_ORDERS"), std::move(on_change)));
    }
    col->add(UiKit::button(t("END_HOME"), std::move(on_home)));
    _fit_wrapped(cover);
    return cover;
}

Value _dispatch_choice(const Value& view, const Value& events, int64_t seat, const Value& content) {
    // The defaults leave speaker and moment empty, which dispatch_sound takes as a sound without a
    // voice.
    auto choice = [](const char* sound, const QString& speaker = {}, const char* moment = "") {
        return Value{{"sound", sound}, {"speaker", speaker.toStdString()}, {"moment", moment}};
    };
    // A finished match is tested first, so the round's events cannot replace victory or defeat.
    // With several winners, each of their seats hears victory.
    if (Val::get_text(view, "phase") == "finished") {
        const Value& winners = Val::get_list(view, "winners");
        // An entry that falls back to -1 matches no seat, as seats count from 0.
        const bool won = std::any_of(winners.begin(), winners.end(),
                                     [seat](const Value& w) { return Val::to_int(w, -1) == seat; });
        return choice(won ? "victory" : "defeat");
    }
    // The last event of each kind, in list order.
    std::map<std::string, const Value*> last;
    // A later event overwrites an earlier one of its kind, so of two wounded characters the second
    // speaks. Anything but a list counts as no events and ends in the plain dispatch sound.
    for (const Value& e : Val::is_list(events) ? events : Val::empty_list())
        last[Val::get_text(e, "t")] = &e;
    if (const auto it = last.find("character_wounded"); it != last.end()) {
        // The event itself stands in for the squad here: speaker_of reads its "name" and "unit".
        const QString speaker = speaker_of(*it->second, content);
        return speaker.isEmpty() ? choice("lord_wounded")
                                 : choice("lord_wounded", speaker, "wounded");
    }
    struct Rule {
        std::vector<const char*> kinds;
        const char* sound;
    };
    // The order of the rows is their priority. A round with both "treaty_made" and "looted" gives
    // "treaty", as that row is reached first.
    static const Rule RULES[] = {{{"treaty_broken"}, "betrayal"},
                                 {{"treaty_made"}, "treaty"},
                                 {{"researched"}, "research"},
                                 {{"looted", "plundered", "raided"}, "coins"}};
    for (const Rule& r : RULES)
        for (const char* kind : r.kinds)
            if (last.count(kind)) return choice(r.sound);
    return choice("dispatch");
}

void dispatch_sound(const Value& view, const Value& events, int64_t seat, const Value& content) {
    const Value choice = _dispatch_choice(view, events, seat, content);
    Sfx::play(qs(Val::get_text(choice, "sound")));
    const std::string speaker = Val::get_text(choice, "speaker");
    // An empty speaker means nobody talks, so the voice is skipped and the sound plays alone.
    if (!speaker.empty()) Sfx::voice(qs(speaker), qs(Val::get_text(choice, "moment")));
}

QString _army_speaker(const Value& content, const Value& army) {
    const Value* who = speaking_character(army, content);
    return who ? speaker_of(*who, content) : QString();
}

bool lord_says(const Value& content, const Value& army, const QString& moment) {
    const Value* who = speaking_character(army, content);
    if (!who) return false;
    // The true that follows means that a lord or hero was found; it carries no news of the
    // playback.
    Sfx::voice(speaker_of(*who, content), moment);
    return true;
}

}  // namespace MatchCards
