// The settlement sheet's lords half: the recovered lords waiting to deploy and the faction's lords
// to raise, each within the lords purse, and the naming of a drafted lord.
#include <QStringList>

#include "client/match/match_cards.h"
#include "client/match/order_draft.h"
#include "client/match/settlement_screen.h"
#include "client/sfx/sfx.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "rules/economy/economy.h"

namespace {

const Value& own_player(const Value& view) {
    // The seat number doubles as the position in "players".
    return Val::at(Val::get_list(view, "players"), Val::get_int(view, "me", -1));
}

const Value& faction_of(const Value& player, const Value& content) {
    return Val::get_map(Val::get_map(content, "factions"), Val::get_text(player, "faction"));
}

QString unit_name(std::string_view unit, const Value& content) {
    return UiKit::t(QString::fromStdString(
        Val::get_text(Val::get_map(Val::get_map(content, "units"), unit), "name_key")));
}

}  // namespace

// Two kinds of key arrive here: "ready:" with a position, as `_lords` builds it, and the id of a
// faction lord. With two ready lords "ready:1" names the second, while "ready:2" is out of range
// and falls through to the faction lookup, then to the bare key.
QString SettlementScreen::lord_label(const Value& player, std::string_view key,
                                     const Value& content) {
    const Value& ready = Val::get_list(player, "ready_lords");
    if (const std::optional<int64_t> n = Economy::ready_index(key);
        n && *n >= 0 && *n < Val::size(ready)) {
        const Value& lord = Val::at(ready, *n);
        const std::string name = Val::get_text(lord, "name");
        // A lord's own name goes before the name of its unit.
        if (!name.empty()) return UiKit::t(QString::fromStdString(name));
        return unit_name(Val::get_text(lord, "unit"), content);
    }
    if (const Value* entry = Economy::lord_entry(faction_of(player, content), key))
        return unit_name(Val::get_text(*entry, "unit"), content);
    // The size is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// What is left for a lord at this hold. The lord already drafted here is left out, since a new
// choice replaces it. With 100 materiel, works of 30 and lords elsewhere at 20, the purse is 50
// whatever this hold has drafted. It can go below zero.
Value SettlementScreen::lords_purse(const Value& view, const OrderDraft& draft, const Value& hold) {
    const Value& me = own_player(view);
    const Value elsewhere = draft.raise_lords_cost(view, Val::get_int(hold, "id"));
    const int64_t materiel =
        Val::get_int(me, "materiel") - draft.works_cost(view) - Val::get_int(elsewhere, "materiel");
    // Breaks are paid before marches, stratagems and lords.
    const int64_t command = Val::get_int(me, "command") - draft.command_spent() -
                            draft.break_cost(view) - Val::get_int(elsewhere, "command");
    return {{"materiel", materiel}, {"command", command}};
}

// Empty when the lord can be taken, otherwise the first obstacle found: a problem from the rules,
// then "used", then "cost". `_lord_card` turns the word into a text key and disables the button.
std::string SettlementScreen::lord_reason(const Value& view, const OrderDraft& draft,
                                          const Value& hold, std::string_view key,
                                          const Value& content) {
    const int64_t id = Val::get_int(hold, "id");
    // A lord already drafted here has nothing in its way, so the later checks are not put to it.
    if (draft.raise_lord_of(hold) == key) return {};
    // The count leaves this hold out, so swapping its lord for another does not count as one more.
    const std::string problem =
        Economy::raise_lord_problem(view, hold, key, content, draft.raise_lords_count(id));
    if (!problem.empty()) return problem;
    // A ready lord can be drafted at one hold only; this hold's own draft is again left out.
    if (draft.ready_lord_used(key, id)) return "used";
    const Value cost = Economy::raise_lord_cost(view, hold, key, content);
    const Value purse = lords_purse(view, draft, hold);
    // Both purses must cover the cost; an exact match is enough, so 50 materiel pays for a cost of
    // 50.
    if (Val::get_int(purse, "materiel") < Val::get_int(cost, "materiel") ||
        Val::get_int(purse, "command") < Val::get_int(cost, "command"))
        return "cost";
    return {};
}

// Adds one card for each ready lord and for each lord of the faction. The cards read the draft as
// they are built, so an edit shows only after a rebuild.
void SettlementScreen::_lords(KitBox* into, const Value& hold) {
    const Value& content = *content_;
    const int64_t me = Val::get_int(view_, "me", -1);
    into->add(
        UiKit::section(UiKit::t("SET_LORDS", {{"active", Economy::active_lords(view_, me, content)},
                                              {"cap", Economy::lord_cap(view_, me, content)}})));
    into->add(UiKit::label(UiKit::t("SET_LORDS_HELP"), UiKit::SMALL, UiKit::DIM, true));
    const Value& player = own_player(view_);
    const Value& ready = Val::get_list(player, "ready_lords");
    // Without recovered lords the heading is left out too.
    if (!ready.empty()) {
        into->add(UiKit::section(UiKit::t("SET_READY_LORDS")));
        for (int64_t i = 0; i < Val::size(ready); ++i) {
            const Value& lord = Val::at(ready, i);
            const std::string name = Val::get_text(lord, "name");
            // The key is the lord's position in "ready_lords", so it means something only against
            // that same list. Rank counts from 0 and level from 1: rank 2 is shown as level 3.
            _lord_card(into, hold, "ready:" + std::to_string(i), Val::get_text(lord, "unit"),
                       name.empty() ? QString() : UiKit::t(QString::fromStdString(name)),
                       Val::get_int(lord, "rank") + 1, true);
        }
    }
    into->add(UiKit::section(UiKit::t("SET_RAISE_LORDS")));
    for (const Value& entry : Val::get_list(faction_of(player, content), "lords")) {
        // Faction lords have no personal name, so the card's heading is the unit's name alone and
        // the level passed here is not shown.
        _lord_card(into, hold, Val::get_text(entry, "id"), Val::get_text(entry, "unit"), {}, 1,
                   false);
    }
}

// Builds one of two cards: the drafted lord, with a button that takes it back out of the draft, or
// a lord on offer, with its price and any reason it can't be had.
void SettlementScreen::_lord_card(KitBox* into, const Value& hold, const std::string& key,
                                  std::string_view unit, const QString& personal, int64_t level,
                                  bool recovered) {
    const Value& content = *content_;
    const bool chosen = draft_->raise_lord_of(hold) == key;
    KitPanel* card = into->add(UiKit::card(chosen ? UiKit::GOOD : UiKit::EDGE_DIM));
    // The object name carries the key, as in "lord/ready:0", which tells apart cards whose buttons
    // share a name.
    card->setObjectName(QStringLiteral("lord/") + QString::fromStdString(key));
    auto* col = UiKit::column(8);
    card->layout()->addWidget(col);
    const QString title = unit_name(unit, content);
    const QString heading = personal.isEmpty()
                                ? title
                                : UiKit::t("SET_LORD_READY_HEAD", {{"name", personal.toStdString()},
                                                                   {"title", title.toStdString()},
                                                                   {"level", level}});
    col->add(UiKit::title(heading, UiKit::LEAD, chosen ? UiKit::GOOD : UiKit::EDGE, true));
    const QString aura = UiKit::effects_text(
        Val::get_map(Val::get_map(Val::get_map(content, "units"), unit), "aura"));
    if (!aura.isEmpty())
        col->add(UiKit::label(UiKit::t("PICK_LORD_AURA", {{"aura", aura.toStdString()}}),
                              UiKit::SMALL, UiKit::TEXT, true));
    if (chosen) {
        // The handler runs after this call has returned, so it holds its own `hold` and not the
        // reference.
        KitButton* b = col->add(MatchCards::small(UiKit::button(
            UiKit::t("SET_LORD_ORDERED"),
            [this, hold] {
                // The empty key takes the place of the drafted lord; the rebuild then shows this
                // card as one on offer.
                draft_->set_raise_lord(hold, "");
                rebuild();
            },
            true)));
        b->setObjectName(QStringLiteral("SET_LORD_ORDERED"));
        // The drafted card ends here, without price or reason.
        return;
    }
    const Value cost = Economy::raise_lord_cost(view_, hold, key, content);
    // A recovered lord's label names no price, yet `lord_reason` still holds its cost against the
    // purse.
    QString text = recovered
                       ? UiKit::t("SET_LORD_DEPLOY")
                       : UiKit::t("SET_LORD_RAISE", {{"materiel", Val::get_int(cost, "materiel")},
                                                     {"command", Val::get_int(cost, "command")}});
    const std::string why = lord_reason(view_, *draft_, hold, key, content);
    if (!why.empty()) {
        // The reason is part of the text key: "cost" becomes SET_LORD_WHY_COST. A new reason, also
        // one from `Economy`, needs a text of its own.
        text += QLatin1Char('\n') +
                UiKit::t(QStringLiteral("SET_LORD_WHY_") + QString::fromStdString(why).toUpper());
    }
    KitButton* b = col->add(MatchCards::small(UiKit::button(text, [this, hold, key] {
        // The draft is edited before the rebuild, because one lord changes the purse and count
        // that the cards of other holds are judged by.
        draft_->set_raise_lord(hold, key);
        Sfx::play(QStringLiteral("build"));
        rebuild();
    })));
    // A lord that can't be had stays visible with its reason; only the button is disabled.
    b->setEnabled(why.empty());
    b->setObjectName(recovered ? QStringLiteral("SET_LORD_DEPLOY")
                               : QStringLiteral("SET_LORD_RAISE"));
}
