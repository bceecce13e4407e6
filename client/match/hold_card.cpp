// The hold card: header with its level chip, place, defence badges, buildings, the seat's drafted
// work and lord, and the manage (or look) button.
#include "client/match/hold_card.h"

#include <QStringList>

#include "client/match/match_cards.h"
#include "client/match/settlement_screen.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "rules/economy/settlements.h"
#include "rules/military/movement.h"

namespace {

// The same values can fill the chip's explanation as its text, so the two agree on the number. The
// chip is returned so that the caller can give it an object name.
KitChip* badge(KitBox* row, const QString& text, const QColor& color, const char* title,
               const char* body, const Value& values) {
    KitChip* chip = row->add(UiKit::chip(text, color));
    UiKit::attach_explain(chip, UiKit::t(title), UiKit::t(body, values));
    return chip;
}

}  // namespace

HoldCard::HoldCard(QWidget* parent) : KitBox(QBoxLayout::TopToBottom, 8, parent) {
    setObjectName(QStringLiteral("hold_card"));
}

// Builds the card from top to bottom and clears nothing, so it expects a fresh card. The work and
// lord arguments have an effect only when the viewer owns the hold. For any other hold they are
// ignored and the card ends with the look button.
void HoldCard::show_hold(const Value& view, const Value& content, const Value& hold,
                         const Value& work, std::string_view lord) {
    const int64_t level = Val::get_int(hold, "level", 1);
    const int64_t owner = Val::get_int(hold, "owner", -1);
    const int64_t me = Val::get_int(view, "me", -1);
    const QString kind = SettlementScreen::level_name(level);
    KitBox* head = add(MatchCards::header(
        QStringLiteral("hold"), SettlementScreen::hold_name(view, hold), UiKit::seat_color(owner)));
    KitChip* level_chip = head->add(UiKit::chip(UiKit::t("SET_LEVEL", {{"level", level}})));
    UiKit::attach_explain(
        level_chip, UiKit::t("EXPLAIN_HOLD_LEVEL_TITLE"),
        UiKit::t("EXPLAIN_HOLD_LEVEL_BODY", {{"level", level},
                                             {"kind", kind.toStdString()},
                                             {"reach", Settlements::claim_radius(hold, content)}}));
    // One set of values serves both the capital and the ordinary wording. Seats count from zero in
    // the data and from one on screen, so owner 2 is shown as seat 3.
    const Value place = {{"kind", kind.toStdString()},
                         {"hex", UiKit::hex_name(Val::get_int(hold, "cell", -1),
                                                 Val::get_int(Val::get_map(view, "map"), "width"))
                                     .toStdString()},
                         {"seat", owner + 1}};
    add(UiKit::label(
        UiKit::t(Settlements::is_capital(hold) ? "SET_WHERE_CAPITAL" : "SET_WHERE", place),
        UiKit::SMALL, UiKit::DIM, true));

    // The cover is the base that the rules give every stronghold plus this hold's own "walls"
    // effect. A base of 1 and an effect of 2 would show 3.
    const int64_t cover =
        Val::get_int(Val::get_map(Val::get_map(content, "rules"), "stronghold"), "walls_cover") +
        Settlements::effect(view, hold, "walls", content);
    // Counted from the garrison the rules would raise here, so a squad that cannot fit is left out.
    const int64_t squads =
        Val::size(Val::get_list(Movement::build_garrison(view, hold, content, -1), "squads"));
    KitBox* badges = add(UiKit::row(10));
    badge(badges, UiKit::t("HOLD_WALLS_CHIP", {{"cover", cover}}), UiKit::EDGE,
          "EXPLAIN_HOLD_WALLS_TITLE", "EXPLAIN_HOLD_WALLS_BODY", {{"cover", cover}})
        ->setObjectName(QStringLiteral("walls"));
    badge(badges, UiKit::t("HOLD_GARRISON_CHIP", {{"squads", squads}}), UiKit::TEXT,
          "EXPLAIN_HOLD_GARRISON_TITLE", "EXPLAIN_HOLD_GARRISON_BODY", {{"squads", squads}})
        ->setObjectName(QStringLiteral("garrison"));
    // The stretch takes the leftover width, so the badges stay together at the start of the row.
    badges->box()->addStretch(1);

    const Value& buildings = Val::get_list(hold, "buildings");
    QStringList names;
    for (const Value& entry : buildings) {
        names << UiKit::t(
            "HOLD_BUILDING_ENTRY",
            {{"name",
              SettlementScreen::building_name(Val::get_text(entry, "id"), content).toStdString()},
             {"level", Val::get_int(entry, "level")}});
    }
    // Both wordings receive the same values. With no buildings the joined names are an empty text,
    // which is why that case has a key of its own.
    const Value filled = {{"built", Val::size(buildings)},
                          {"slots", Settlements::slots(hold, content)},
                          {"names", names.join(QStringLiteral(", ")).toStdString()}};
    add(UiKit::label(UiKit::t(buildings.empty() ? "HOLD_BUILDINGS_NONE" : "HOLD_BUILDINGS", filled),
                     UiKit::SMALL, UiKit::TEXT, true))
        ->setObjectName(QStringLiteral("buildings"));

    const bool own = owner == me;
    if (own) {
        // Two different things are called work here. The hold's own "work" entry is a building
        // already under way, while the work argument is what the seat has drafted.
        const std::string rising = Val::get_text(Val::get_map(hold, "work"), "id");
        const Value& build = Val::get(work, "build");
        KitLabel* line = nullptr;
        // A building under way takes precedence over a drafted one, so the card shows a single
        // work line. Its level is the one that follows the building's present level in this hold.
        if (!rising.empty()) {
            line = add(UiKit::label(
                UiKit::t("SET_WORK",
                         {{"name", SettlementScreen::building_name(rising, content).toStdString()},
                          {"level", Settlements::next_level(hold, rising)},
                          {"left", Val::get_int(Val::get_map(hold, "work"), "left")}}),
                UiKit::SMALL, UiKit::GOOD, true));
        } else if (Val::is_text(build)) {
            // Only a text counts as a drafted building id. A missing or otherwise typed "build"
            // falls through to the line for no work.
            line = add(UiKit::label(
                UiKit::t("HOLD_WORK_ORDERED",
                         {{"name", SettlementScreen::building_name(Val::to_text(build), content)
                                       .toStdString()}}),
                UiKit::SMALL, UiKit::GOOD, true));
        } else {
            line = add(UiKit::label(UiKit::t("HOLD_WORK_NONE"), UiKit::SMALL, UiKit::DIM, true));
        }
        line->setObjectName(QStringLiteral("work"));
        // An empty lord id, the default, means none is drafted and adds no line. The viewer's
        // number indexes "players" directly, as the owner's does elsewhere.
        if (!lord.empty()) {
            const Value& player = Val::at(Val::get_list(view, "players"), me);
            add(UiKit::label(
                    UiKit::t("HOLD_RAISE_LORD",
                             {{"name",
                               SettlementScreen::lord_label(player, lord, content).toStdString()}}),
                    UiKit::SMALL, UiKit::GOOD, true))
                ->setObjectName(QStringLiteral("lord"));
        }
    }
    // The button emits the same signal for an own and a foreign hold, so a receiver has to work
    // out from the hold which one it is. Ownership changes only the label, the button's last flag
    // and its object name.
    KitButton* button = add(UiKit::button(
        UiKit::t(own ? "HOLD_MANAGE" : "HOLD_LOOK"), [this] { Q_EMIT manage_requested(); }, own));
    button->setObjectName(own ? QStringLiteral("HOLD_MANAGE") : QStringLiteral("HOLD_LOOK"));
}
