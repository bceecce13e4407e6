// The claim (faction and lord) as the online lobby shows and picks it. A small stand-in with
// the signatures of the home screen's faction and lord picker, so that the lobby can switch to
// it by forwarding these three calls.
#pragma once

#include <functional>
#include <string>

#include <QString>

#include "rules/base/value.h"

class KitBox;
class KitPanel;

namespace LobbyClaim {

using Pick = std::function<void(const std::string& faction, const std::string& lord)>;

// The faction's name, or its raw id when the content lacks it.
QString faction_name(const Value& content, const std::string& faction);
// "" without a lord; else the lord's name and its unit's title.
QString lord_line(const Value& content, const std::string& faction, const std::string& lord);
// A gold card: emblem, faction name, lord line.
KitPanel* summary(const Value& content, const std::string& faction, const std::string& lord);
// One card per faction of the content with one button per lord; a press picks the pair.
void fill(KitBox* column, const Value& content, const std::string& faction, const std::string& lord,
          Pick pick);

}  // namespace LobbyClaim
