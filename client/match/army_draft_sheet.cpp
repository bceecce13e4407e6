/*
 * Holds what the sheets over one army share and lays out their common frame. open() stores the
 * inputs and calls the subclass's rebuild(), which can fetch its column through begin_column(); a
 * resize repeats that when the screen shape changes.
 */
#include "client/match/army_draft_sheet.h"

#include "client/app/screen_shape.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "rules/military/armies.h"

ArmyDraftSheet::ArmyDraftSheet(QWidget* parent) : KitPanel(UiKit::solid_look(), parent) {}

void ArmyDraftSheet::open(const Value& view, OrderDraft* draft, const Value& content,
                          std::array<double, 2> pad, int64_t army_id) {
    view_ = view;
    // Draft and content are kept as pointers, so both must outlive their use here.
    draft_ = draft;
    content_ = &content;
    pad_ = pad;
    army_id_ = army_id;
    rebuild();
}

void ArmyDraftSheet::resizeEvent(QResizeEvent* event) {
    KitPanel::resizeEvent(event);
    // Before the first open() there is nothing to rebuild from; begin_column() refreshes wide_.
    if (content_ && isVisible() && ScreenShape::of(this) != wide_) rebuild();
}

KitBox* ArmyDraftSheet::begin_column(const char* gone_key, const Value*& army) {
    UiKit::clear(this);
    wide_ = isVisible() && ScreenShape::of(this);
    KitBox* col = UiKit::sheet(this, pad_, wide_ ? WIDE_WIDTH : UiKit::READ_WIDTH);
    army = draft_ ? Armies::by_id(view_, army_id_) : nullptr;
    if (!army) {
        col->add(
            UiKit::label(UiKit::t(QString::fromLatin1(gone_key)), UiKit::LEAD, UiKit::DIM, true));
        col->box()->addStretch(1);
        col->add(UiKit::button(
                     UiKit::t(QStringLiteral("BACK")), [this] { Q_EMIT closed(); }, true))
            ->setObjectName(QStringLiteral("BACK"));
    }
    return col;
}
