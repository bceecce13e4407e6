// Screens are layers: explanations opened on their elements cover the screen.
#include "client/app/screen.h"

#include "client/ui/explain_popover.h"

Screen::Screen(QWidget* parent) : QWidget(parent) {
    setProperty(ExplainPopover::LAYER_PROPERTY, true);
}
