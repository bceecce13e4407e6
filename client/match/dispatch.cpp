// The round report.
#include "client/match/dispatch.h"

#include <QMouseEvent>
#include <QPainter>

#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"

Dispatch::Dispatch(QWidget* parent) : QWidget(parent) {}
Dispatch::~Dispatch() = default;

void Dispatch::show_round(const Value&, const Value&, const Value&, std::array<double, 2> pad) {
    pad_ = pad;
}
QSizeF Dispatch::card_size(QSizeF, std::array<double, 2>, std::array<double, 2>) {
    return {};
}
int64_t Dispatch::shown_round(const Value&) {
    return 0;
}
void Dispatch::resizeEvent(QResizeEvent*) {}
void Dispatch::paintEvent(QPaintEvent*) {}
void Dispatch::mousePressEvent(QMouseEvent*) {}
void Dispatch::mouseReleaseEvent(QMouseEvent*) {}
void Dispatch::_place_card() {}
