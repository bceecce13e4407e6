// Faction cards and the claim summary, built from the content's factions, lords and units.
#include "client/home/claim_picker.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "client/home/wrap_button.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/pixel_image.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "rules/match/game_setup.h"

namespace {

// Turns the content's faction, lord and unit records into widgets and display lines, without state
// of its own. Factions and units are looked up by id; a lord record carries its unit's id, and the
// unit supplies the title and the aura. lord settles the requested lord id for all the others, so
// the summary, the lord line and the lit button agree on one lord even when the id is empty. A
// press on a lord button reaches the caller only through the pick callback, with faction and lord
// id together.
constexpr double EMBLEM = 64;
constexpr double PORTRAIT = 128;
constexpr double LORD_BUTTON_HEIGHT = 112;

QString text_of(const Value& record, std::string_view key) {
    return QString::fromStdString(Val::get_text(record, key));
}

// The record holds a translation key, not the text itself, hence the two steps.
QString tr_key(const Value& record, std::string_view key) {
    return UiKit::t(text_of(record, key));
}

// Returns a reference rather than a copy, so content must stay alive and unchanged while the
// record is in use.
const Value& faction_of(const Value& content, const QString& faction) {
    return Val::get(Val::get_map(content, "factions"), faction.toStdString());
}

const Value& unit_of(const Value& content, const Value& lord) {
    return Val::get(Val::get_map(content, "units"), Val::get_text(lord, "unit"));
}

// An image drawn square with sharp pixels, transparent to touches.
KitPanel* faction_card(const Value& content, const QString& id, bool current, const Value& chosen,
                       const ClaimPicker::Pick& pick) {
    const Value& faction = faction_of(content, id);
    // One stem serves several texts: with name_key "X" the card reads X_STYLE, X_CLAIM and
    // X_WHISPER. The card's title is keyed by the faction id instead.
    const QString key = text_of(faction, "name_key");
    KitPanel* card = UiKit::card(current ? UiKit::EDGE : UiKit::LINE);
    card->setObjectName(QStringLiteral("faction/") + id);
    auto* body = new KitBox(QBoxLayout::TopToBottom, 8);
    card->layout()->addWidget(body);

    KitBox* head = body->add(UiKit::row(14));
    const QString portrait = ClaimPicker::portrait_path(content, id);
    // The picture may be missing in two ways: without a packaged file the path is empty, and a
    // file that cannot be read gives a null image. Either way the card is built without it.
    if (!portrait.isEmpty()) {
        const QImage image(portrait);
        if (!image.isNull())
            head->add(new PixelImage(image, QSize(UiKit::px(PORTRAIT), UiKit::px(PORTRAIT))), 0,
                      Qt::AlignTop);
    }
    KitBox* named = head->add(UiKit::column(6), 1);
    KitBox* title_row = named->add(UiKit::row(12));
    title_row->add(new UiIcon(QStringLiteral("emblem_") + id, Qt::white, EMBLEM), 0,
                   Qt::AlignVCenter);
    title_row->add(UiKit::title(UiKit::t(QStringLiteral("FACTION_") + id.toUpper()), UiKit::TITLE,
                                UiKit::EDGE, true),
                   1, Qt::AlignVCenter);
    named->add(
        UiKit::label(UiKit::t(key + QStringLiteral("_STYLE")), UiKit::SMALL, UiKit::EDGE, true));

    body->add(
        UiKit::label(UiKit::t(key + QStringLiteral("_CLAIM")), UiKit::SMALL, UiKit::TEXT, true));
    body->add(
        UiKit::label(UiKit::t(QStringLiteral("PICK_WHISPER"),
                              {{"text", UiKit::t(key + QStringLiteral("_WHISPER")).toStdString()}}),
                     UiKit::FINE, UiKit::DIM, true));
    body->add(UiKit::label(UiKit::t(QStringLiteral("PICK_LORDS")), UiKit::SMALL, UiKit::DIM));
    for (const Value& lord : Val::get_list(faction, "lords")) {
        if (!lord.is_object()) continue;
        const Value& unit = unit_of(content, lord);
        const QString lord_id = text_of(lord, "id");
        const Value values = {
            {"name", tr_key(lord, "name_key").toStdString()},
            {"title", tr_key(unit, "name_key").toStdString()},
            {"aura", UiKit::effects_text(Val::get_map(unit, "aura")).toStdString()}};
        // Lit only on the current faction's card, so an equal lord id on another card stays plain.
        // chosen is already resolved, which lights the default lord's button when the stored
        // choice is empty.
        const bool active = current && Val::get_text(chosen, "id") == lord_id.toStdString();
        auto* button = new WrapButton(
            UiKit::t(QStringLiteral("PICK_LORD"), values), UiKit::SMALL, UiKit::TEXT,
            LORD_BUTTON_HEIGHT,
            [pick, id, lord_id] {
                // pick and both ids are captured by value because the button outlives this call.
                // Calling an empty std::function would throw, hence the test.
                if (pick) pick(id, lord_id);
            },
            active);
        button->setObjectName(QStringLiteral("PICK_LORD/") + id + QLatin1Char('/') + lord_id);
        body->add(button);
    }
    return card;
}

}  // namespace

// An unknown faction yields an empty record, which callers test with empty(). For a known one
// GameSetup::lord_of settles the lord id.
Value ClaimPicker::lord(const Value& content, const QString& faction, const QString& lord_id) {
    const Value& record = faction_of(content, faction);
    if (!record.is_object()) return Value::object();
    return GameSetup::lord_of(record, lord_id.toStdString());
}

QString ClaimPicker::lord_line(const Value& content, const QString& faction,
                               const QString& lord_id) {
    const Value chosen = lord(content, faction, lord_id);
    if (chosen.empty()) return {};
    const Value values = {{"name", tr_key(chosen, "name_key").toStdString()},
                          {"title", tr_key(unit_of(content, chosen), "name_key").toStdString()}};
    return UiKit::t(QStringLiteral("PICK_LORD_LINE"), values);
}

KitPanel* ClaimPicker::summary(const Value& content, const QString& faction,
                               const QString& lord_id) {
    KitPanel* card = UiKit::card(UiKit::EDGE);
    card->setObjectName(QStringLiteral("claim_summary"));
    KitBox* row = UiKit::row(16);
    card->layout()->addWidget(row);
    row->add(new UiIcon(QStringLiteral("emblem_") + faction, Qt::white, EMBLEM), 0,
             Qt::AlignVCenter);
    KitBox* text = row->add(UiKit::column(4), 1);
    text->add(UiKit::title(tr_key(faction_of(content, faction), "name_key"), UiKit::TITLE,
                           UiKit::EDGE, true));
    // Without a lord the card still shows the emblem and the faction name, and leaves out the lord
    // line and the aura.
    const Value chosen = lord(content, faction, lord_id);
    const QString line = lord_line(content, faction, lord_id);
    if (!line.isEmpty()) text->add(UiKit::label(line, UiKit::SMALL, UiKit::TEXT, true));
    if (!chosen.empty()) {
        const QString aura = UiKit::effects_text(Val::get_map(unit_of(content, chosen), "aura"));
        text->add(
            UiKit::label(UiKit::t(QStringLiteral("PICK_LORD_AURA"), {{"aura", aura.toStdString()}}),
                         UiKit::FINE, UiKit::DIM, true));
    }
    return card;
}

void ClaimPicker::fill(KitBox* column, const Value& content, const QString& faction,
                       const QString& lord_id, Pick pick) {
    column->add(
        UiKit::label(UiKit::t(QStringLiteral("PICK_INTRO")), UiKit::SMALL, UiKit::DIM, true));
    // Resolved once for all cards; only the card whose id equals faction uses it to light a
    // button.
    const Value chosen = lord(content, faction, lord_id);
    for (const Value& id : Val::get_list(content, "faction_ids")) {
        const QString fid = QString::fromStdString(Val::to_text(id));
        column->add(faction_card(content, fid, fid == faction, chosen, pick));
    }
}

QString ClaimPicker::portrait_path(const Value& content, const QString& faction) {
    // Only an id the content lists names a file: no other text reaches a path.
    bool listed = false;
    for (const Value& id : Val::get_list(content, "faction_ids"))
        listed = listed || (id.is_string() && id.get<std::string>() == faction.toStdString());
    // The test above compares whole strings and checks is_string first, because get would throw on
    // an entry of another type.
    if (!listed) return {};
    const QString path =
        UiKit::packaged_path(QStringLiteral("assets/ui/portrait_%1.png").arg(faction));
    // The existence check lets faction_card read an empty path as "no picture".
    return QFileInfo::exists(path) ? path : QString();
}
