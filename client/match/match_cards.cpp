// The shared card builders of the match screen.
#include "client/match/match_cards.h"

#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "rules/map/cell_index.h"

namespace MatchCards {

KitBox* status_bar(const Value&, int64_t, const Value&) {
    return UiKit::column();
}
QString squad_explain_body(const Value&, const Value&) {
    return {};
}
QWidget* squad_grid(const Value&, const Value&) {
    return UiKit::column();
}
KitBox* character_lines(const Value&, const Value&) {
    return UiKit::column();
}
KitBox* header(const QString&, const QString&, const QColor&, const QString&) {
    return UiKit::row();
}
KitButton* small(KitButton* button) {
    return button;
}
QString order_summary(const Value&, const Value&, const Value&) {
    return {};
}
QString hex_text(const Value&, const CellIndex&, const Value&, int64_t) {
    return {};
}
KitPanel* help_sheet(std::array<double, 2>, std::function<void()>) {
    return UiKit::panel();
}

}  // namespace MatchCards
