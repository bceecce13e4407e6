// The table's colours by role; several carry meaning on the table.
#pragma once

#include <QColor>

#include "client/ui/ui_text.h"

namespace BoardPalette {

// Fixes the table's colours as inline constants, so including files share one object for each.
// Several borrow an interface kit colour: the fighting rim and the assault path both follow its
// BAD.
inline const QColor BACKDROP = UiKit::SOLID;
// The table renderer spells out these three bytes for its own ambient light, so change both
// together.
inline const QColor AMBIENT{0xb9, 0xb4, 0xc4};
inline const QColor TABLE{0x1c, 0x1a, 0x20};
inline const QColor SKIRT{0x26, 0x22, 0x1f};
inline const QColor PEAK_SNOW{0xf1, 0xf1, 0xf6};
inline const QColor PEAK_ROCK{0x8f, 0x8c, 0x98};
inline const QColor WATER{0x3b, 0x8f, 0xb8};
inline const QColor RIVER{0x4f, 0xb3, 0xd9};
inline const QColor REACH_TINT = QColor::fromRgbF(1.0F, 0.96F, 0.78F);
inline const QColor SELECTION{0xff, 0xff, 0xff};
inline const QColor RELIC = UiKit::EDGE;
inline const QColor RIM{0x11, 0x11, 0x14};
inline const QColor RIM_FIGHTING = UiKit::BAD;
inline const QColor PATH{0xff, 0xff, 0xff};
inline const QColor PATH_ASSAULT = UiKit::BAD;
inline const QColor STOP_LATER{0x1a, 0x1a, 0x20};
inline const QColor STOP_INK{0x11, 0x11, 0x14};
inline const QColor STOP_PAPER{0xff, 0xff, 0xff};

}  // namespace BoardPalette
