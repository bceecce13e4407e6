// The faction and lord choice shared by the new-match sheet and the lobby: a summary card of a
// claim and the picker's faction cards, whose lord buttons pick a faction and lord together.
#pragma once

#include <functional>

#include <QString>

#include "rules/base/value.h"

class KitBox;
class KitPanel;

namespace ClaimPicker {

// Called with (faction id, lord id) when a lord button is pressed.
using Pick = std::function<void(const QString& faction, const QString& lord)>;

// The faction's lord of that id, else its first lord, else one made up for its start lord,
// else an empty record. A lord id "" means the faction's default lord.
Value lord(const Value& content, const QString& faction, const QString& lord_id);
// "PICK_LORD_LINE" with the lord's name and title; "" without a lord.
QString lord_line(const Value& content, const QString& faction, const QString& lord_id);
// The claim's card: emblem, faction name, lord line and the lord's aura.
KitPanel* summary(const Value& content, const QString& faction, const QString& lord_id);
// Adds the intro and one card per faction of the content, in content order, to `column`.
void fill(KitBox* column, const Value& content, const QString& faction, const QString& lord_id,
          Pick pick);

// The portrait file of a faction of the content, "" for any other id or when it is not
// packaged.
QString portrait_path(const Value& content, const QString& faction);

}  // namespace ClaimPicker
