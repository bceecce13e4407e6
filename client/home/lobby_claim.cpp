// The lobby's claim builders: a lord is the faction's entry with that id, else its first.
#include "client/home/lobby_claim.h"

#include <QLayout>

#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"

namespace {

// Turns a claim, a faction id with a lord id, into translated text and cards. The lookups read a
// shared content tree and end in a plain fallback, so incomplete content still yields a usable
// card. Both card builders take their wording from faction_name and lord_line, which keeps the
// summary and the picking list alike. Nothing is stored here: a press in the list reports its pair
// through the caller's callback, and the caller keeps it.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

const Value& faction_of(const Value& content, const std::string& faction) {
    return Val::get_map(Val::get_map(content, "factions"), faction);
}

// Returns a copy because the last fallback is a fresh empty object, which a reference could not
// outlive.
Value lord_of(const Value& content, const std::string& faction, const std::string& lord) {
    const Value& lords = Val::get_list(faction_of(content, faction), "lords");
    for (const Value& entry : lords)
        if (Val::get_text(entry, "id") == lord) return entry;
    // A first entry that is not an object is passed over too, so callers get either an object or
    // an empty one.
    if (!lords.empty() && lords.front().is_object()) return lords.front();
    return Value::object();
}

QString unit_title(const Value& content, const std::string& unit) {
    const std::string key =
        Val::get_text(Val::get_map(Val::get_map(content, "units"), unit), "name_key");
    // A unit without a name key gives an empty title, so no empty key goes to the translation.
    return key.empty() ? QString() : UiKit::t(q(key));
}

}  // namespace

QString LobbyClaim::faction_name(const Value& content, const std::string& faction) {
    const std::string key = Val::get_text(faction_of(content, faction), "name_key");
    return key.empty() ? q(faction) : UiKit::t(q(key));
}

QString LobbyClaim::lord_line(const Value& content, const std::string& faction,
                              const std::string& lord) {
    const Value entry = lord_of(content, faction, lord);
    // Empty means the faction has no usable lord; summary then leaves the line out.
    if (entry.empty()) return {};
    return UiKit::t(QStringLiteral("PICK_LORD_LINE"),
                    {{"name", UiKit::t(q(Val::get_text(entry, "name_key"))).toStdString()},
                     {"title", unit_title(content, Val::get_text(entry, "unit")).toStdString()}});
}

KitPanel* LobbyClaim::summary(const Value& content, const std::string& faction,
                              const std::string& lord) {
    KitPanel* card = UiKit::card(UiKit::EDGE);
    card->setObjectName(QStringLiteral("claim_summary"));
    auto* head = UiKit::row(14);
    head->add(new UiIcon(q("emblem_" + faction), Qt::white, 64), 0, Qt::AlignVCenter);
    auto* text = head->add(UiKit::column(4), 1);
    text->add(UiKit::title(faction_name(content, faction), UiKit::TITLE, UiKit::EDGE, true));
    const QString line = lord_line(content, faction, lord);
    if (!line.isEmpty()) text->add(UiKit::label(line, UiKit::SMALL, UiKit::TEXT, true));
    card->layout()->addWidget(head);
    return card;
}

void LobbyClaim::fill(KitBox* column, const Value& content, const std::string& faction,
                      const std::string& lord, Pick pick) {
    // Resolved with the same fallback as the text, so an empty or unknown lord id still lights a
    // button: with lords "a" and "b" and lord "", "a" is lit.
    const Value chosen = lord_of(content, faction, lord);
    for (const Value& id_value : Val::get_list(content, "faction_ids")) {
        const std::string id = Val::to_text(id_value);
        const bool current = id == faction;
        KitPanel* card = column->add(UiKit::card(current ? UiKit::EDGE : UiKit::LINE));
        card->layout()->setSpacing(UiKit::px(8));
        auto* head = UiKit::row(14);
        head->add(new UiIcon(q("emblem_" + id), Qt::white, 64), 0, Qt::AlignVCenter);
        head->add(UiKit::title(faction_name(content, id), UiKit::TITLE, UiKit::EDGE, true), 1,
                  Qt::AlignVCenter);
        card->layout()->addWidget(head);
        for (const Value& entry : Val::get_list(faction_of(content, id), "lords")) {
            const std::string lord_id = Val::get_text(entry, "id");
            const QString text = lord_line(content, id, lord_id);
            // The faction must match as well, or a lord id used by two factions would light up in
            // both cards.
            const bool on = current && Val::get_text(chosen, "id") == lord_id;
            KitButton* b = UiKit::button(
                text, [pick, id, lord_id] { pick(id, lord_id); }, on);
            b->set_text_size(UiKit::SMALL);
            card->layout()->addWidget(b);
        }
    }
}
