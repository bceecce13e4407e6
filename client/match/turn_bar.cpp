// The turn bar: rebuilt whole on every refresh; wide, its words scroll above its buttons.
#include "client/match/turn_bar.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "client/match/match_cards.h"
#include "client/match/order_card.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"

namespace {

// Fills two columns, words_ and actions_, which in the narrow layout are both the bar itself, so
// there the order of calls decides what stands above what. The show methods only add widgets and
// never clear earlier ones, so each expects a bar not yet filled by the other. Buttons change no
// order themselves; they emit signals and leave the work to whoever is connected.
QString join_dot(const QStringList& parts) {
    return parts.join(QStringLiteral(" \u00b7 "));
}

}  // namespace

TurnBar::TurnBar(bool wide, QWidget* parent)
    : KitBox(QBoxLayout::TopToBottom, 10, parent), wide_(wide) {
    setObjectName(QStringLiteral("turn_bar"));
    if (wide_) {
        scroll_ = new QScrollArea;
        scroll_->setObjectName(QStringLiteral("turn_words"));
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets the column follow the viewport's width, so long lines wrap; with the horizontal bar
        // off, wider content could not be scrolled to.
        scroll_->setWidgetResizable(true);
        scroll_->viewport()->setAutoFillBackground(false);
        scroll_->setAutoFillBackground(false);
        words_ = UiKit::column(10);
        scroll_->setWidget(words_);
        // Must follow setWidget, which turns the background fill of its widget on.
        words_->setAutoFillBackground(false);
        add(scroll_);
        actions_ = add(UiKit::column(10));
    } else {
        words_ = this;
        actions_ = this;
    }
}

KitButton* TurnBar::_sized(KitButton* button) {
    return wide_ ? MatchCards::small(button) : button;
}

void TurnBar::add_tip(const QString& text) {
    // Empty text adds no card, so a caller without a tip need not check first.
    if (text.isEmpty()) return;
    KitPanel* card = UiKit::card(UiKit::GOOD, UiKit::PLATE);
    card->setObjectName(QStringLiteral("coach_tip"));
    card->layout()->addWidget(
        UiKit::title(UiKit::t(QStringLiteral("COACH_TITLE")).toUpper(), UiKit::FINE, UiKit::GOOD));
    card->layout()->addWidget(
        OrderCard::wrapped(UiKit::label(text, UiKit::SMALL, UiKit::TEXT, true)));
    words_->add(card);
}

void TurnBar::show_checklist(const Value& items, int64_t seat) {
    // With nothing left open there is no next button. Commit keeps the same object name and signal
    // as below, so it is found and connected alike in both states.
    if (items.empty()) {
        words_->add(OrderCard::wrapped(UiKit::title(UiKit::t(QStringLiteral("MATCH_CHECK_ALL")),
                                                    UiKit::LEAD, UiKit::GOOD, true)));
        KitButton* commit = _sized(UiKit::button(
            UiKit::t(QStringLiteral("MATCH_COMMIT")), [this] { Q_EMIT commit_requested(); }, true));
        commit->setObjectName(QStringLiteral("commit"));
        actions_->add(commit);
        return;
    }
    int64_t armies = 0;
    QStringList parts;
    // The comparison adds 1 for each army item. Armies are summed into one phrase, while each
    // command item gets its own: two armies and one command make two parts.
    for (const Value& item : items) armies += Val::get_text(item, "kind") == "army";
    if (armies == 1) parts << UiKit::t(QStringLiteral("MATCH_CHECK_ONE"));
    if (armies > 1) parts << UiKit::t(QStringLiteral("MATCH_CHECK"), {{"armies", armies}});
    for (const Value& item : items) {
        if (Val::get_text(item, "kind") != "command") continue;
        // The text key is built from the item's "what" in capitals, so "tax" would look up
        // CHECK_TAX; a new command needs a matching text.
        parts << UiKit::t(QStringLiteral("CHECK_") +
                          QString::fromStdString(Val::get_text(item, "what")).toUpper());
    }
    QString line = join_dot(parts);
    // Without an army phrase in front, a command phrase opens the line and needs its capital. The
    // empty check protects line[0] when no item gave a phrase.
    if (armies == 0 && !line.isEmpty()) line[0] = line[0].toUpper();

    KitBox* counts = words_->add(UiKit::row(18));
    counts->setObjectName(QStringLiteral("check_counts"));
    if (armies > 0) {
        counts->add(
            UiKit::stat(QStringLiteral("army"), UiKit::seat_color(seat), UiKit::number(armies)), 0,
            Qt::AlignVCenter);
    }
    KitLabel* summary = counts->add(UiKit::label(line, UiKit::SMALL, UiKit::DIM, true), 1);
    summary->setObjectName(QStringLiteral("check_line"));
    OrderCard::wrapped(summary);

    // Counts every item of whatever kind, so the buttons can show a higher number than the army
    // figure.
    const auto count = static_cast<int64_t>(items.size());
    KitBox* buttons = actions_->add(UiKit::row(10));
    KitButton* next = _sized(UiKit::button(
        UiKit::t(QStringLiteral("MATCH_NEXT"), {{"count", count}}),
        [this] { Q_EMIT next_requested(); }, true));
    next->setObjectName(QStringLiteral("next"));
    KitButton* commit =
        _sized(UiKit::button(UiKit::t(QStringLiteral("MATCH_COMMIT_IDLE"), {{"count", count}}),
                             [this] { Q_EMIT commit_requested(); }));
    commit->setObjectName(QStringLiteral("commit"));
    buttons->add(next, 1);
    buttons->add(commit, 1);
}

void TurnBar::show_move(const Value& army, const Value& order, KitPanel* preview, bool picked,
                        bool can_march) {
    const int64_t owner = Val::get_int(army, "owner", -1);
    words_->add(
        UiKit::title(UiKit::t(QStringLiteral("MOVE_TITLE"), {{"id", Val::get_int(army, "id")}}),
                     UiKit::BODY, UiKit::seat_color(owner)));
    if (preview) words_->add(preview);

    const bool marching = Val::get_bool(order, "march");
    KitButton* march = MatchCards::small(UiKit::button(
        UiKit::t(marching ? QStringLiteral("ARMY_MARCH_ON") : QStringLiteral("ARMY_MARCH_OFF")),
        [this] { Q_EMIT march_toggled(); }, marching));
    march->setObjectName(QStringLiteral("march"));
    // While marching is on, the button stays enabled even if can_march is false, so that it can
    // still be turned off.
    march->setEnabled(marching || can_march);
    KitButton* cancel = _sized(UiKit::button(UiKit::t(QStringLiteral("MOVE_CANCEL")),
                                             [this] { Q_EMIT move_cancelled(); }));
    cancel->setObjectName(QStringLiteral("move_cancel"));

    const std::string type = Val::get_text(order, "type");
    // Stands for any type not named below, including a missing one.
    QString confirm_key = QStringLiteral("MOVE_CONFIRM");
    if (type == "assault") confirm_key = QStringLiteral("MOVE_CONFIRM_ASSAULT");
    if (type == "scout") confirm_key = QStringLiteral("MOVE_CONFIRM_SCOUT");
    if (type == "raid") confirm_key = QStringLiteral("MOVE_CONFIRM_RAID");
    KitButton* confirm = _sized(UiKit::button(
        UiKit::t(confirm_key), [this] { Q_EMIT move_confirmed(); }, true));
    confirm->setObjectName(QStringLiteral("move_confirm"));
    // The button is shown but dead until a target is picked, so move_confirmed cannot come from a
    // click before that.
    confirm->setEnabled(picked);

    // Width shares 0.6 : 0.8 : 1.4, as stretch factors.
    KitBox* buttons = actions_->add(UiKit::row(10));
    buttons->add(march, 6);
    buttons->add(cancel, 8);
    // Wide, confirm gets a line of its own and the other two share the row 6 to 8. Narrow, all
    // three share it: 280 units, gaps aside, split into 60, 80 and 140 where minimum widths allow.
    if (wide_) {
        actions_->add(confirm);
    } else {
        buttons->add(confirm, 14);
    }
}
