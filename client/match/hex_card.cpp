// The hex card: a header, the hex text and the note of a wreck lying there.
#include "client/match/hex_card.h"

#include "client/match/match_cards.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "rules/diplomacy/signatures.h"
#include "rules/map/cell_index.h"

namespace {

// The record carries a text key rather than a name, so the shown name comes from the translation
// lookup.
QString name_of(const Value& record) {
    return UiKit::t(QString::fromStdString(Val::get_text(record, "name_key")));
}

}  // namespace

HexCard::HexCard(QWidget* parent) : KitBox(QBoxLayout::TopToBottom, 8, parent) {
    setObjectName(QStringLiteral("hex_card"));
}

// Adds its parts to the box without clearing it, so it is meant to run once on a fresh card. The
// header and the hex text come first, and the wreck note follows only where a wreck lies.
void HexCard::show_hex(const Value& view, const CellIndex& index, const Value& content,
                       int64_t cell) {
    const Value& map = Val::get_map(view, "map");
    // The cell's terrain number is the position of its entry in the content's terrain list.
    const int64_t terrain = Val::to_int(Val::at(Val::get_list(map, "terrain"), cell), -1);
    const QString terrain_name = name_of(Val::at(Val::get_list(content, "terrain"), terrain));
    add(MatchCards::header(
        QStringLiteral("materiel"),
        UiKit::t(QStringLiteral("HEX_TITLE"),
                 {{"terrain", terrain_name.toStdString()},
                  {"hex", UiKit::hex_name(cell, Val::get_int(map, "width")).toStdString()}}),
        UiKit::EDGE));
    add(UiKit::label(MatchCards::hex_text(view, index, content, cell), UiKit::SMALL, UiKit::TEXT,
                     true));
    const Value* wreck = Signatures::wreck_at(view, cell);
    if (!wreck) return;
    const int64_t me = Val::get_int(view, "me", -1);
    const int64_t owner = Val::get_int(*wreck, "owner", -1);
    const std::string unit = Val::get_text(*wreck, "unit");
    const QString unit_name = name_of(Val::get_map(Val::get_map(content, "units"), unit));
    QString note;
    // The viewer's own wreck is quoted with the cost of rebuilding the unit, anyone else's with
    // the gold it brings as salvage.
    if (owner == me) {
        note = UiKit::t(QStringLiteral("HEX_WRECK_MINE"),
                        {{"unit", unit_name.toStdString()},
                         {"cost", Signatures::rebuild_cost(view, me, unit, content)}});
    } else {
        // The salvage gold is looked up under the faction of the wreck's owner, not the viewer's.
        // The owner number indexes "players" directly but is shown one higher, so owner 2 reads
        // players[2] and appears as seat 3.
        const std::string faction =
            Val::get_text(Val::at(Val::get_list(view, "players"), owner), "faction");
        const Value& salvage =
            Val::get_map(Val::get_map(Val::get_map(content, "factions"), faction), "salvage");
        note = UiKit::t(QStringLiteral("HEX_WRECK_THEIRS"),
                        {{"unit", unit_name.toStdString()},
                         {"seat", owner + 1},
                         {"gold", Val::get_int(salvage, "enemy_gold")}});
    }
    add(UiKit::label(note, UiKit::SMALL, UiKit::EDGE, true))
        ->setObjectName(QStringLiteral("wreck"));
}
