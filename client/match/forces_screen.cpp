// The roster sheet: tabs of field armies (then off-field lords) and strongholds.
#include "client/match/forces_screen.h"

#include <QStringList>

#include "client/match/forces_bar.h"
#include "client/match/match_cards.h"
#include "client/match/order_draft.h"
#include "client/match/settlement_screen.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "rules/economy/settlements.h"
#include "rules/military/armies.h"

namespace {

// Least width of the select buttons, in design units; both tabs use it so that their buttons line
// up from card to card.
constexpr double SELECT_WIDTH = 140;
const QString DOT = QStringLiteral(" · ");

QString name_of(const Value& record) {
    return UiKit::t(QString::fromStdString(Val::get_text(record, "name_key")));
}

// A lord or hero off the field: its own name, else its unit's.
QString person(const Value& entry, const Value& content) {
    const std::string name = Val::get_text(entry, "name");
    if (!name.empty()) return UiKit::t(QString::fromStdString(name));
    return name_of(Val::get_map(Val::get_map(content, "units"), Val::get_text(entry, "unit")));
}

// Puts a card into `into` and a row inside the card, and returns the row. Both tabs fill it in the
// same order: picture, stretched text column, select button.
KitBox* card_row(KitBox* into, const QColor& accent) {
    KitPanel* card = into->add(UiKit::card(accent));
    KitBox* row = UiKit::row(12);
    card->layout()->addWidget(row);
    return row;
}

}  // namespace

// Builds no content yet; the sheet stays empty until open() supplies the view, the draft and the
// content.
ForcesScreen::ForcesScreen(QWidget* parent) : KitPanel(UiKit::solid_look(), parent) {
    setObjectName(QStringLiteral("forces_screen"));
}

// The view is kept as a member value, but the draft and the content only as pointers, so both must
// outlive the screen or the next open(). Since the draft is read anew in each rebuild, a later
// change to it shows only after another rebuild.
void ForcesScreen::open(const Value& view, const OrderDraft* draft, const Value& content,
                        std::array<double, 2> pad, const QString& tab) {
    view_ = view;
    draft_ = draft;
    content_ = &content;
    pad_ = pad;
    tab_ = tab;
    rebuild();
}

// Asking for the tab already shown does nothing, so this can't serve as a refresh; open() always
// rebuilds. A tab set before the first open() is lost, because open() sets its own.
void ForcesScreen::show_tab(const QString& tab) {
    if (tab == tab_) return;
    tab_ = tab;
    rebuild();
}

// Throws the sheet away and builds it anew from the stored view and draft: title, tabs with their
// counts, the scrolled body of the current tab and the back button. Without a draft or content, as
// before the first open(), it leaves the panel as it is.
void ForcesScreen::rebuild() {
    if (!content_ || !draft_) return;
    UiKit::clear(this);
    KitBox* col = UiKit::sheet(this, pad_);
    KitBox* head = col->add(UiKit::row(10));
    head->add(UiKit::title(UiKit::t("FORCES_TITLE"), UiKit::DISPLAY), 1);
    head->add(UiKit::close_button([this] { Q_EMIT closed(); }))
        ->setObjectName(QStringLiteral("close"));
    const int64_t me = Val::get_int(view_, "me", -1);
    // Counts with the same owner test as _holds, so the number on the tab equals the cards below
    // it. The differing defaults, -2 and -1, keep a stronghold without an owner from matching a
    // view without a seat.
    int64_t holds = 0;
    for (const Value& hold : Val::get_list(view_, "strongholds"))
        holds += Val::get_int(hold, "owner", -2) == me;
    KitBox* tabs = col->add(UiKit::row(10));
    // `tab` is the value compared with tab_, while `key` is both the text key and the object name
    // of the button.
    const struct {
        const char* tab;
        const char* key;
        int64_t count;
    } TABS[] = {{"armies", "FORCES_TAB_ARMIES",
                 static_cast<int64_t>(ForcesBar::player_armies(view_, me).size())},
                {"holds", "FORCES_TAB_HOLDS", holds}};
    for (const auto& t : TABS) {
        const QString name = QString::fromLatin1(t.tab);
        tabs->add(UiKit::button(
                      UiKit::t(t.key, {{"count", t.count}}), [this, name] { show_tab(name); },
                      tab_ == name),
                  1)
            ->setObjectName(QString::fromLatin1(t.key));
    }
    // The holder takes all the spare height, which keeps the back button at the bottom however
    // short the list is.
    auto* holder = new QWidget;
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    col->add(holder, 1);
    KitBox* body = UiKit::scroll_column(holder, 10);
    // Any name other than "holds" shows the armies; an unknown one would do so with neither tab
    // button marked.
    if (tab_ == QLatin1String("holds")) {
        _holds(body);
    } else {
        _armies(body);
    }
    col->add(UiKit::button(
                 UiKit::t("BACK"), [this] { Q_EMIT closed(); }, true))
        ->setObjectName(QStringLiteral("BACK"));
}

// Takes armies, status, lord name and portrait from the static methods of ForcesBar, so a card
// here and a tile there tell the same about an army. The lords off the field follow after the last
// army card.
void ForcesScreen::_armies(KitBox* into) {
    const Value& content = *content_;
    const int64_t me = Val::get_int(view_, "me", -1);
    const std::set<int64_t> engaged = Armies::engaged_set(view_);
    const Value& army_rules = Val::get_map(Val::get_map(content, "rules"), "army");
    const int64_t width = Val::get_int(Val::get_map(view_, "map"), "width");
    const std::vector<const Value*> armies = ForcesBar::player_armies(view_, me);
    if (armies.empty())
        into->add(UiKit::label(UiKit::t("FORCES_EMPTY_ARMIES"), UiKit::BODY, UiKit::DIM, true));
    for (const Value* army : armies) {
        const int64_t id = Val::get_int(*army, "id");
        const ForcesBar::Status status = ForcesBar::status_info(view_, *draft_, *army, engaged);
        // Only idle and fighting armies lend their status color to the card's edge; the others get
        // the neutral line, and their color shows in the chip alone.
        const bool marked =
            status.tag == QLatin1String("IDLE") || status.tag == QLatin1String("FIGHTING");
        KitBox* row = card_row(into, marked ? status.color : UiKit::LINE);
        if (QWidget* face = ForcesBar::portrait(*army, content, 56)) {
            row->add(face);
        } else {
            row->add(new UiIcon(QStringLiteral("army"), UiKit::seat_color(me), 44));
        }
        KitBox* texts = row->add(UiKit::column(3), 1);
        texts->add(UiKit::label(
            UiKit::t("FORCES_ARMY_HEAD", {{"id", id}}) + DOT + ForcesBar::lord_name(*army, content),
            UiKit::BODY, UiKit::seat_color(me), true));
        texts->add(UiKit::label(
            UiKit::t(
                "FORCES_ARMY_META",
                {{"hex", UiKit::hex_name(Val::get_int(*army, "cell", -1), width).toStdString()},
                 {"squads", Val::size(Val::get_list(*army, "squads"))},
                 {"max", Val::get_int(army_rules, "max_squads")},
                 {"pts", Armies::points(*army, content)},
                 {"cap", Val::get_int(army_rules, "points_cap")}}),
            UiKit::FINE, UiKit::DIM, true));
        KitBox* chips = texts->add(UiKit::row(6));
        chips->add(UiKit::chip(ForcesBar::status_text(status), status.color));
        const int64_t points = draft_->unspent_skill_points(*army);
        if (points > 0)
            chips->add(UiKit::chip(UiKit::t("ARMY_SKILL_CHIP", {{"n", points}}), UiKit::EDGE));
        chips->box()->addStretch(1);
        // The order summary is the default line. A battle replaces it, and so does recruiting when
        // the status is RECRUIT, that is, with no order or a hold. An army that recruits while it
        // moves keeps the summary of its move.
        QString line = MatchCards::order_summary(draft_->order_of(*army), view_, content);
        if (engaged.count(id)) {
            line = UiKit::t("FORCES_STATUS_FIGHTING");
        } else if (status.tag == QLatin1String("RECRUIT")) {
            QStringList units;
            for (const Value& unit : draft_->recruit_of(*army))
                units << name_of(Val::get_map(Val::get_map(content, "units"), Val::to_text(unit)));
            line = UiKit::t("ARMY_RECRUIT_LINE",
                            {{"units", units.join(QStringLiteral(", ")).toStdString()}});
        }
        texts->add(UiKit::label(line, UiKit::SMALL, UiKit::TEXT, true));
        // `status.idle` goes in as the same flag that marks the current tab, so the button of an
        // army without orders stands out. The handler keeps only the id, which stays valid when
        // the view is replaced.
        KitButton* select = row->add(UiKit::button(
            UiKit::t("FORCES_SELECT"), [this, id] { Q_EMIT army_picked(id); }, status.idle));
        select->setMinimumWidth(UiKit::px(SELECT_WIDTH));
        select->setObjectName(QStringLiteral("army/%1").arg(id));
    }
    // The seat number is also the index into the list of players.
    const Value& player = Val::at(Val::get_list(view_, "players"), me);
    const Value& ready = Val::get_list(player, "ready_lords");
    const Value& wounded = Val::get_list(player, "wounded");
    // Without lords off the field the section ends here, so that no heading stands over an empty
    // card.
    if (ready.empty() && wounded.empty()) return;
    into->add(UiKit::section(UiKit::t("FORCES_LORDS_HEAD")));
    KitPanel* card = into->add(UiKit::card());
    KitBox* list = UiKit::column(6);
    card->layout()->addWidget(list);
    // Ranks count from 0 and levels are shown from 1, so a lord of rank 0 reads as level 1. Lords
    // ready for use come first, the wounded after them with the round under "back".
    for (const Value& lord : ready)
        list->add(UiKit::label(
            UiKit::t("FORCES_LORD_READY", {{"name", person(lord, content).toStdString()},
                                           {"level", Val::get_int(lord, "rank") + 1}}),
            UiKit::SMALL, UiKit::GOOD, true));
    for (const Value& lord : wounded)
        list->add(UiKit::label(UiKit::t("FORCES_LORD_WOUNDED",
                                        {{"name", person(lord, content).toStdString()},
                                         {"level", Val::get_int(lord, "rank") + 1},
                                         {"round", Val::get_int(lord, "back")}}),
                               UiKit::SMALL, UiKit::DIM, true))
            ->setObjectName(QStringLiteral("wounded"));
}

// One card per stronghold of the seat, in the order of the view, with its name and level, its
// place and its work. `any` records whether a card was made, since the list also holds the
// strongholds of others.
void ForcesScreen::_holds(KitBox* into) {
    const Value& content = *content_;
    const int64_t me = Val::get_int(view_, "me", -1);
    const int64_t width = Val::get_int(Val::get_map(view_, "map"), "width");
    bool any = false;
    for (const Value& hold : Val::get_list(view_, "strongholds")) {
        if (Val::get_int(hold, "owner", -2) != me) continue;
        any = true;
        const int64_t id = Val::get_int(hold, "id");
        const int64_t level = Val::get_int(hold, "level", 1);
        KitBox* row = card_row(into, UiKit::LINE);
        row->add(new UiIcon(QStringLiteral("hold"), UiKit::seat_color(me), 44));
        KitBox* texts = row->add(UiKit::column(3), 1);
        texts->add(UiKit::label(SettlementScreen::hold_name(view_, hold) + DOT +
                                    UiKit::t("SET_LEVEL", {{"level", level}}),
                                UiKit::BODY, UiKit::seat_color(me), true));
        // One set of values serves both texts below, the capital's and the ordinary one. Seats
        // count from 0 and are shown from 1, so seat 0 reads as 1.
        const Value place = {
            {"kind", SettlementScreen::level_name(level).toStdString()},
            {"hex", UiKit::hex_name(Val::get_int(hold, "cell", -1), width).toStdString()},
            {"seat", me + 1}};
        texts->add(UiKit::label(
            UiKit::t(Settlements::is_capital(hold) ? "SET_WHERE_CAPITAL" : "SET_WHERE", place),
            UiKit::FINE, UiKit::DIM, true));
        const std::string rising = Val::get_text(Val::get_map(hold, "work"), "id");
        const Value& build = Val::get(draft_->work_of(hold), "build");
        QString work = UiKit::t("HOLD_WORK_NONE");
        // Work already under way goes before a building that is only ordered in the draft; with
        // neither, the line keeps HOLD_WORK_NONE. Only work under way has a level and a remaining
        // time to show.
        if (!rising.empty()) {
            work =
                UiKit::t("SET_WORK",
                         {{"name", SettlementScreen::building_name(rising, content).toStdString()},
                          {"level", Settlements::next_level(hold, rising)},
                          {"left", Val::get_int(Val::get_map(hold, "work"), "left")}});
        } else if (Val::is_text(build)) {
            work = UiKit::t(
                "HOLD_WORK_ORDERED",
                {{"name",
                  SettlementScreen::building_name(Val::to_text(build), content).toStdString()}});
        }
        texts->add(UiKit::label(work, UiKit::SMALL, UiKit::TEXT, true))
            ->setObjectName(QStringLiteral("work"));
        KitButton* select = row->add(
            UiKit::button(UiKit::t("FORCES_SELECT"), [this, id] { Q_EMIT hold_picked(id); }));
        select->setMinimumWidth(UiKit::px(SELECT_WIDTH));
        select->setObjectName(QStringLiteral("hold/%1").arg(id));
    }
    if (!any)
        into->add(UiKit::label(UiKit::t("FORCES_EMPTY_HOLDS"), UiKit::BODY, UiKit::DIM, true));
}
