// The army sheet's six sections, top to bottom, with Done below the scrolling body.
#include "client/match/army_sheet.h"

#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "rules/base/hex.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/map/cell_index.h"
#include "rules/military/aftermath.h"
#include "rules/military/armies.h"

namespace {

// Fills the army sheet from the game view, the content and the army's standing order, and turns
// presses into signals without changing any game state. The open method clears the panel and
// builds it again, so the labels, marks and enabled states are those of the moment it was called.
// Bombardment choices come from bombard_targets, a static method that needs no sheet. The buttons
// pass through the helper below, which sets an object name and hands the same button back, so the
// call can sit inside an add.
KitButton* named(KitButton* b, const QString& name) {
    b->setObjectName(name);
    return b;
}

}  // namespace

ArmySheet::ArmySheet(QWidget* parent) : KitPanel(UiKit::solid_look(), parent) {
    setObjectName(QStringLiteral("army_sheet"));
}

std::vector<ArmySheet::Target> ArmySheet::bombard_targets(const Value& view, const Value& content,
                                                          const Value& army) {
    std::vector<Target> out;
    if (!Armies::has_artillery(army, content)) return out;
    const int64_t me = Val::get_int(army, "owner", -1);
    const int64_t range =
        Val::get_int(Val::get_map(Val::get_map(content, "rules"), "tactics"), "bombard_range");
    const int64_t width = Val::get_int(Val::get_map(view, "map"), "width");
    const int64_t from = Val::get_int(army, "cell", -1);
    for (const Value& other : Val::get_list(view, "armies")) {
        const int64_t owner = Val::get_int(other, "owner", -1);
        if (!Diplomacy::hostile(view, me, owner)) continue;
        const int64_t cell = Val::get_int(other, "cell", -1);
        // An army with no cell, or a map with no width, has no position to measure from, so it is
        // passed over before the hex arithmetic.
        if (cell < 0 || width <= 0) continue;
        const int64_t distance = Hex::cell_distance(from, cell, width);
        // The army's own cell is distance 0 and never a target. With a range of 2, distances 1 and
        // 2 are taken while 0 and 3 are left out.
        if (distance >= 1 && distance <= range)
            out.push_back({Val::get_int(other, "id", -1), owner, cell});
    }
    return out;
}

void ArmySheet::open(const Value& view, const CellIndex& index, const Value& content,
                     const Value& army, const Value& order, int64_t command_left,
                     std::array<double, 2> pad, int64_t skill_pts) {
    // The old controls go first, so open can be called again on the same sheet; do not hold
    // pointers to its buttons across calls.
    UiKit::clear(this);
    KitBox* col = UiKit::sheet(this, pad);
    const Value& rules = Val::get_map(content, "rules");
    const Value& tactics = Val::get_map(rules, "tactics");
    const Value& command = Val::get_map(rules, "command");
    const Value& stronghold = Val::get_map(rules, "stronghold");
    // An order without a type reads as "none", which matches no button below, so no order is
    // marked as chosen.
    const std::string type = Val::get_text(order, "type", "none");
    const int64_t width = Val::get_int(Val::get_map(view, "map"), "width");
    col->add(UiKit::title(UiKit::t("ARMY_TITLE_SHORT", {{"id", Val::get_int(army, "id")}}),
                          UiKit::HEADING));
    // The holder alone has a stretch factor, so the scrolling body takes the spare height while
    // the title and Done keep theirs.
    auto* holder = new QWidget;
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    col->add(holder, 1);
    KitBox* body = UiKit::scroll_column(holder);

    body->add(UiKit::section(UiKit::t("MORE_TACTICS")));
    // The button's last argument is true when the order is already of this type, so a reopened
    // sheet shows the standing choice. The scout, raid and found buttons work the same way.
    body->add(
        named(UiKit::button(
                  UiKit::t("ARMY_OVERWATCH", {{"range", Val::get_int(tactics, "overwatch_range")}}),
                  [this] { Q_EMIT overwatch_requested(); }, type == "overwatch"),
              QStringLiteral("ARMY_OVERWATCH")));
    body->add(named(UiKit::button(
                        UiKit::t("ARMY_SCOUT", {{"mp", Val::get_int(tactics, "scout_mp")},
                                                {"vision", Val::get_int(tactics, "scout_vision")}}),
                        [this] { Q_EMIT scout_requested(); }, type == "scout"),
                    QStringLiteral("ARMY_SCOUT")));
    body->add(named(UiKit::button(
                        UiKit::t("ARMY_RAID", {{"gold", Val::get_int(tactics, "raid_materiel")}}),
                        [this] { Q_EMIT raid_requested(); }, type == "raid"),
                    QStringLiteral("ARMY_RAID")));

    body->add(UiKit::section(
        UiKit::t("MORE_BOMBARD", {{"range", Val::get_int(tactics, "bombard_range")}})));
    // bombard_targets is empty both without artillery and with nobody in range, so this test is
    // what lets the two cases have different messages.
    if (!Armies::has_artillery(army, content)) {
        body->add(
            UiKit::label(UiKit::t("ARMY_BOMBARD_NO_ARTILLERY"), UiKit::SMALL, UiKit::DIM, true));
    } else {
        const std::vector<Target> targets = bombard_targets(view, content, army);
        for (const Target& target : targets) {
            const std::string hex = UiKit::hex_name(target.cell, width).toStdString();
            // A negative owner means the Wardens, who have no seat number. Seats count from 0 in
            // the data and from 1 on screen, so owner 0 reads as seat 1.
            const QString text =
                target.owner < 0
                    ? UiKit::t("ARMY_BOMBARD_WARDENS", {{"hex", hex}})
                    : UiKit::t("ARMY_BOMBARD_TARGET",
                               {{"seat", target.owner + 1}, {"id", target.army}, {"hex", hex}});
            // The order holds the target's cell, not an army id, so two hostile armies on one cell
            // are both marked once that cell is picked.
            const bool picked =
                type == "bombard" && Val::get_int(order, "target", -1) == target.cell;
            // The press comes after this loop and its vector are gone, so the lambda takes a copy
            // of the cell and not the reference.
            const int64_t cell = target.cell;
            // Named by army id, which keeps the names apart when two targets share a cell.
            body->add(named(UiKit::button(
                                text, [this, cell] { Q_EMIT bombard_picked(cell); }, picked),
                            QStringLiteral("bombard/%1").arg(target.army)));
        }
        if (targets.empty())
            body->add(
                UiKit::label(UiKit::t("ARMY_BOMBARD_NO_TARGETS"), UiKit::SMALL, UiKit::DIM, true));
    }

    if (Armies::lord_of(army, content) || Armies::hero_of(army, content)) {
        body->add(UiKit::section(UiKit::t("MORE_SKILLS")));
        body->add(named(UiKit::button(
                            skill_pts > 0 ? UiKit::t("MORE_SKILLS_READY", {{"n", skill_pts}})
                                          : UiKit::t("MORE_SKILLS_VIEW"),
                            [this] { Q_EMIT skills_requested(); }, skill_pts > 0),
                        QStringLiteral("MORE_SKILLS")));
    }

    body->add(UiKit::section(UiKit::t("MORE_FOUND")));
    // An empty reason means founding is allowed. Otherwise it is a code that completes a
    // FOUND_CANNOT_ text key, so a new code in the rules needs a text of its own.
    const std::string why = Aftermath::found_problem(
        view, index, content, Val::get_int(view, "me", -1), Val::get_int(army, "cell", -1));
    const Value found_values = {{"command", Val::get_int(command, "found_cost")},
                                {"materiel", Val::get_int(stronghold, "found_materiel")},
                                {"spacing", Val::get_int(stronghold, "min_spacing")}};
    body->add(UiKit::label(
        why.empty()
            ? UiKit::t("MORE_FOUND_OK", found_values)
            : UiKit::t(QStringLiteral("FOUND_CANNOT_") + QString::fromStdString(why), found_values),
        UiKit::SMALL, why.empty() ? UiKit::TEXT : UiKit::DIM, true));
    KitButton* found = body->add(
        named(UiKit::button(
                  UiKit::t("ARMY_FOUND"), [this] { Q_EMIT found_requested(); }, type == "found"),
              QStringLiteral("ARMY_FOUND")));
    // Founding that is not possible leaves the button in place but disabled, under the line that
    // gives the reason.
    found->setEnabled(why.empty());

    body->add(UiKit::section(UiKit::t("MORE_STRATAGEM")));
    const std::string current = Val::get_text(order, "stratagem");
    // An empty id stands for no stratagem, both in the order and in the signal, so this button is
    // marked when none is set.
    body->add(
        named(UiKit::button(
                  UiKit::t("STRAT_NONE"), [this] { Q_EMIT stratagem_picked(""); }, current.empty()),
              QStringLiteral("STRAT_NONE")));
    const Value& stratagems = Val::get_map(content, "stratagems");
    // The buttons follow the stratagem_order list, not the map, so a stratagem missing from that
    // list gets no button.
    for (const Value& entry : Val::get_list(content, "stratagem_order")) {
        const std::string id = Val::to_text(entry);
        const Value& s = Val::get_map(stratagems, id);
        const int64_t cost = Val::get_int(s, "cost");
        KitButton* b = body->add(named(
            UiKit::button(
                UiKit::t(
                    "ARMY_STRATAGEM_COST",
                    {{"name",
                      UiKit::t(QString::fromStdString(Val::get_text(s, "name_key"))).toStdString()},
                     {"cost", cost},
                     {"effects", UiKit::effects_text(Val::get_map(s, "effects")).toStdString()}}),
                [this, id] { Q_EMIT stratagem_picked(id); }, id == current),
            QStringLiteral("stratagem/") + QString::fromStdString(id)));
        // The current stratagem stays enabled whatever its price. With 1 command left, one that
        // costs 3 is locked unless it is already the chosen one.
        b->setEnabled(id == current || cost <= command_left);
    }

    body->add(UiKit::section(UiKit::t("ARMY_FORMATION")));
    body->add(
        named(UiKit::button(UiKit::t("MORE_FORMATION"), [this] { Q_EMIT formation_requested(); }),
              QStringLiteral("MORE_FORMATION")));

    // Done merely announces the wish to close; the sheet does not hide itself.
    col->add(named(UiKit::button(
                       UiKit::t("MATCH_DONE"), [this] { Q_EMIT closed(); }, true),
                   QStringLiteral("MATCH_DONE")));
}
