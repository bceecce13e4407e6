// Rows and columns: no margins of their own, the separation in pixels at the current scale.
#include "client/ui/kit_box.h"

#include "client/ui/ui_kit.h"

KitBox::KitBox(QBoxLayout::Direction direction, double separation, QWidget* parent)
    : QWidget(parent), box_(new QBoxLayout(direction, this)) {
    box_->setContentsMargins(0, 0, 0, 0);
    box_->setSpacing(UiKit::px(separation));
}
