// The chat room: rebuilt whole on every report of the chat client, keeping the typed text and
// the field's focus, with the newest message scrolled into view.
#include "client/home/chat_screen.h"

#include <algorithm>

#include <QGuiApplication>
#include <QInputMethod>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "client/app/screen_shape.h"
#include "client/home/screen_parts.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_field.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "net/chat_client.h"
#include "platform/device.h"
#include "platform/ui_clock.h"

namespace {

// Shows the state of a chat client and turns the player's actions into calls on it. After open,
// the client's reports and the changes of mode lead to _rebuild, which empties the widget and
// builds the heading, a notice if there is one, and then either the join form or the messages with
// the lower part that mode_ selects. What must survive a rebuild sits in typed_, picked_, mode_
// and keyboard_, while field_, area_ and foot_ point into the widgets of the latest build. Losing
// the parent or being destroyed ends the session with the client.
QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ChatScreen::ChatScreen(QWidget* parent) : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (QInputMethod* input = QGuiApplication::inputMethod()) {
        connect(input, &QInputMethod::keyboardRectangleChanged, this, &ChatScreen::lift_keyboard);
        connect(input, &QInputMethod::visibleChanged, this, &ChatScreen::lift_keyboard);
    }
}

ChatScreen::~ChatScreen() {
    _leave_display();
}

void ChatScreen::open(ChatClient& chat, std::array<double, 2> padding) {
    // Opening again first cuts the link to the earlier client, so its reports no longer reach this
    // screen; an id of 0 means there is no link.
    if (chat_ && changed_id_ != 0) chat_->changed.disconnect(changed_id_);
    // Only the address is kept: the client must stay alive until the screen has left, because
    // leaving still calls it.
    chat_ = &chat;
    padding_ = padding;
    QPointer<ChatScreen> self(this);
    // Connected before start, so a report raised by start is not missed.
    changed_id_ = chat.changed.connect([self] {
        if (self) self->_changed();
    });
    chat.start();
    _rebuild();
}

// --- builders --------------------------------------------------------------------------------

int64_t ChatScreen::tint_of(std::string_view sender_id) {
    // A 32-bit FNV-1a hash, which depends on the id alone, so a sender keeps the same tint in
    // every run.
    uint32_t h = 2166136261u;
    for (const char c : sender_id) {
        // The cast keeps bytes above 127 from being sign-extended, which would flip the upper bits
        // of the hash where char is signed.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // Gives a seat colour from 0 to 7; the id "a" hashes to 0xE40C292C and so gets 4.
    return static_cast<int64_t>(h % 8u);
}

KitPanel* ChatScreen::bubble(const Value& message, bool mine, bool picked, double size) {
    const QColor tint = UiKit::seat_color(tint_of(Val::get_text(message, "from")));
    // Picking changes only the card's edge; the name keeps the sender's tint.
    KitPanel* card =
        UiKit::card(picked ? UiKit::EDGE : tint, mine ? UiKit::PLATE_HI : UiKit::PLATE);
    card->setObjectName(QStringLiteral("bubble"));
    card->layout()->setSpacing(UiKit::px(4));
    QString name = q(Val::get_text(message, "name"));
    if (mine) name += QStringLiteral(" \u00b7 ") + UiKit::t("MATCH_YOU");
    // One line, clipped: names are short, and a wrapped label costs a layout pass per bubble.
    auto* head = UiKit::title(name, size - 4, tint);
    // With its size hint ignored and a minimum width of 1, a long name cannot widen the list.
    head->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->setMinimumWidth(1);
    head->setObjectName(QStringLiteral("bubble_name"));
    card->layout()->addWidget(head);
    auto* body = UiKit::label(ScreenParts::breakable(q(Val::get_text(message, "text"))), size,
                              UiKit::TEXT, true);
    body->setObjectName(QStringLiteral("bubble_text"));
    card->layout()->addWidget(body);
    ScreenParts::pass_input_through(card);
    return card;
}

KitField* ChatScreen::field(const QString& placeholder, int limit, const QString& text) {
    return new KitField(placeholder, limit, text);
}

double ChatScreen::lift_of(int keyboard_pixels, double scale, double bottom_padding) {
    // A keyboard of 600 pixels at scale 1.5 covers 400 units; with a bottom padding of 24 the lift
    // is 376. Padding larger than the keyboard gives 0, and a scale of 0 or less leaves the pixels
    // unscaled.
    const double units = scale > 0 ? keyboard_pixels / scale : double(keyboard_pixels);
    return std::max(0.0, units - bottom_padding);
}

// --- rebuild ---------------------------------------------------------------------------------

void ChatScreen::_changed() {
    // Reports of the client pass through gate_, while _switch and _join, which answer the player,
    // rebuild directly.
    gate_.ask(this, [this] { _rebuild(); });
}

void ChatScreen::_rebuild() {
    if (!chat_) return;
    // Stays raised for the whole build, including the mark_seen call that _messages makes to the
    // client.
    gate_.building = true;
    // Must come before the clearing, because the text and the focus are taken from the old field.
    const KitField::Carry kept = KitField::carry(field_, typed_);
    typed_ = kept.text;
    // These point at widgets that are about to go. A mode without a field leaves field_ null, and
    // typed_ then carries the text on to the next build that has one.
    field_ = nullptr;
    area_ = nullptr;
    foot_ = nullptr;
    UiKit::clear(this);

    KitPanel* page = UiKit::panel(false, false, true);
    page->setObjectName(QStringLiteral("chat_sheet"));
    layout()->addWidget(page);
    KitBox* col = UiKit::sheet(page, padding_);
    _head(col);
    if (!chat_->notice().empty()) {
        KitPanel* card = col->add(UiKit::card(UiKit::BAD));
        card->setObjectName(QStringLiteral("notice"));
        card->layout()->addWidget(
            UiKit::label(ScreenParts::breakable(ScreenParts::notice_text(chat_->notice())),
                         UiKit::SMALL, UiKit::TEXT, true));
    }
    // Without a profile the mode is ignored, and the join form takes the place of messages and
    // lower part alike.
    if (!chat_->has_profile()) {
        _join_form(col);
    } else {
        _messages(col);
        // Any value other than these three, such as "write", gives the write bar.
        if (mode_ == QLatin1String("act"))
            _actions(col);
        else if (mode_ == QLatin1String("reasons"))
            _reasons(col);
        else if (mode_ == QLatin1String("blocked"))
            _blocked(col);
        else
            _write_bar(col);
    }
    // The page's bottom padding already lifts the content, so only the rest of the keyboard's
    // height is added: 400 units with a padding of 24 give 376.
    foot_ = col->add(UiKit::spacer(std::max(0.0, keyboard_ - padding_[1])));
    foot_->setObjectName(QStringLiteral("foot"));
    if (field_) field_->take(kept);
    gate_.building = false;
    // Catches a keyboard height that changed while there was no foot to resize; if it is the same,
    // nothing happens.
    lift_keyboard();
}

void ChatScreen::_head(KitBox* col) {
    KitBox* head = col->add(UiKit::row(12));
    head->add(UiKit::title(UiKit::t("CHAT_TITLE"), UiKit::HEADING), 1, Qt::AlignVCenter);
    const std::string& status = chat_->status();
    // The text key is made from the status, so "online" looks up CHAT_STATUS_ONLINE; a new status
    // needs a text of its own.
    KitChip* chip =
        head->add(UiKit::chip(UiKit::t(QStringLiteral("CHAT_STATUS_") + q(status).toUpper()),
                              status == "online" ? UiKit::GOOD : UiKit::DIM),
                  0, Qt::AlignVCenter);
    chip->setObjectName(QStringLiteral("status"));
}

void ChatScreen::_join_form(KitBox* col) {
    col->add(UiKit::label(UiKit::t("CHAT_JOIN_INTRO"), UiKit::BODY, UiKit::TEXT, true));
    KitPanel* rules = col->add(UiKit::card(UiKit::EDGE));
    rules->layout()->addWidget(
        UiKit::label(UiKit::t("CHAT_RULES"), UiKit::SMALL, UiKit::TEXT, true));
    field_ = col->add(field(UiKit::t("CHAT_NAME_HINT"), 16, typed_));
    connect(field_, &KitField::submitted, this, [this] { _join(); });
    col->add(UiKit::button(
        UiKit::t("CHAT_JOIN"), [this] { _join(); }, true));
    col->box()->addStretch(1);
    col->add(UiKit::button(UiKit::t("BACK"), [this] { Q_EMIT closed(); }));
}

bool ChatScreen::join_as(ChatClient& chat, const QString& name) {
    // The name is checked before the client is asked to register it. True means the request was
    // handed over, not that the name was accepted; on false the reason stands in the client's
    // notice.
    const std::string problem = ChatClient::name_problem(name.toStdString());
    if (!problem.empty()) {
        chat.set_notice(problem);
        return false;
    }
    chat.clear_notice();
    chat.register_(name.toStdString());
    return true;
}

void ChatScreen::_join() {
    if (join_as(*chat_, field_ ? field_->text() : typed_)) {
        // Both copies are emptied because the rebuild below carries the field's text over. A
        // refused name stays in the field, to be corrected.
        typed_.clear();
        if (field_) field_->clear();
    }
    _rebuild();
}

void ChatScreen::_messages(KitBox* col) {
    auto* holder = new QWidget;
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* holder_box = new QVBoxLayout(holder);
    holder_box->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the list the height that the other parts leave.
    col->add(holder, 1);
    KitBox* list = UiKit::scroll_column(holder, 8);
    area_ = holder->findChild<QScrollArea*>();
    const Value& messages = chat_->messages();
    if (!Val::is_list(messages) || messages.empty()) {
        list->add(UiKit::label(UiKit::t("CHAT_EMPTY"), UiKit::BODY, UiKit::DIM, true));
    } else {
        const std::string me = chat_->my_id();
        // The defaults differ, -1 here and -2 below, so a message without a number never matches a
        // pick without one.
        const int64_t picked_seq = Val::get_int(picked_, "seq", -1);
        const bool any_picked = Val::has(picked_, "seq");
        for (const Value& message : messages) {
            // While the client has no id yet, no message counts as the player's own.
            const bool mine = !me.empty() && Val::get_text(message, "from") == me;
            const bool picked = any_picked && Val::get_int(message, "seq", -2) == picked_seq;
            KitPanel* b = list->add(bubble(message, mine, picked, UiKit::BODY));
            // The player's own messages get no tap, so they cannot be reported or blocked.
            if (!mine) new ScreenParts::TapOnRelease(b, [this, message] { _pick(message); });
        }
    }
    // Building the list counts as seeing it, so messages shown while the screen is open are marked
    // at each rebuild.
    chat_->mark_seen();
    _scroll_to_end();
}

void ChatScreen::_scroll_to_end() {
    // Once the column has its height: at the end of the frame, and again a frame later.
    QPointer<ChatScreen> self(this);
    // Each call makes the earlier ones void: after two rebuilds in one frame, call 1 finds the
    // counter at 2 and gives up, and only the latest scrolls.
    const uint64_t call = ++scroll_call_;
    UiClock::shared().end_of_frame([self, call] {
        if (!self || self->scroll_call_ != call) return;
        UiClock::shared().end_of_frame([self, call] {
            // The area is tested again because a rebuild into the join form leaves it null without
            // a new scroll call.
            if (!self || self->scroll_call_ != call || !self->area_) return;
            // The column takes its full height first, since the bar's maximum depends on it.
            if (QWidget* inner = self->area_->widget()) inner->adjustSize();
            QScrollBar* bar = self->area_->verticalScrollBar();
            bar->setValue(bar->maximum());
        });
    });
}

void ChatScreen::_write_bar(KitBox* col) {
    KitBox* bar = col->add(UiKit::row(10));
    field_ = bar->add(field(UiKit::t("CHAT_WRITE_HINT"), ChatClient::MAX_TEXT, typed_), 1);
    connect(field_, &KitField::submitted, this, [this] { _send(); });
    KitButton* send = bar->add(UiKit::button(
        UiKit::t("CHAT_SEND"), [this] { _send(); }, true));
    send->setObjectName(QStringLiteral("send"));
    // The button keeps its own size, so the field takes the rest of the row.
    send->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitBox* foot = col->add(UiKit::row(10));
    foot->add(UiKit::button(UiKit::t("BACK"), [this] { Q_EMIT closed(); }));
    KitButton* blocked =
        foot->add(UiKit::button(UiKit::t("CHAT_BLOCKED", {{"count", Val::size(chat_->blocked())}}),
                                [this] { _switch(QStringLiteral("blocked")); }));
    blocked->set_text_size(UiKit::SMALL);
}

void ChatScreen::_send() {
    const QString text = field_ ? field_->text() : typed_;
    // Text of blanks alone is not sent and stays in the field; other text goes out as typed, since
    // trimming serves only this test.
    if (text.trimmed().isEmpty()) return;
    // Cleared before sending, so a notice that send itself raises stays visible.
    chat_->clear_notice();
    chat_->send(text.toStdString());
    // Nothing is rebuilt here, so both the kept text and the field are emptied by hand; the focus
    // returns to the field for the next message.
    typed_.clear();
    if (field_) {
        field_->clear();
        field_->setFocus();
    }
}

void ChatScreen::_actions(KitBox* col) {
    const std::string name = Val::get_text(picked_, "name");
    col->add(
        UiKit::label(UiKit::t("CHAT_PICKED", {{"name", name}}), UiKit::SMALL, UiKit::EDGE, true));
    KitBox* actions = col->add(UiKit::row(10));
    actions->add(
        UiKit::button(UiKit::t("CHAT_REPORT"), [this] { _switch(QStringLiteral("reasons")); }));
    actions->add(UiKit::button(UiKit::t("CHAT_BLOCK", {{"name", name}}), [this] {
        // Read before the switch, because going back to "write" empties picked_. The call to block
        // comes after it, since the switch clears the notice and would wipe one raised by the
        // call.
        const std::string from = Val::get_text(picked_, "from");
        _switch(QStringLiteral("write"));
        chat_->block(from, true);
    }));
    col->add(UiKit::button(UiKit::t("MOVE_CANCEL"), [this] { _switch(QStringLiteral("write")); }));
}

void ChatScreen::_reasons(KitBox* col) {
    col->add(UiKit::label(UiKit::t("CHAT_WHY"), UiKit::SMALL, UiKit::EDGE, true));
    KitBox* grid = col->add(UiKit::column(10));
    KitBox* line = nullptr;
    int n = 0;
    for (const std::string_view reason : ChatClient::REASONS) {
        // Starts a new row at every second reason, so five reasons would give rows of two, two and
        // one.
        if (n++ % 2 == 0) line = grid->add(UiKit::row(10));
        const std::string why(reason);
        line->add(UiKit::button(UiKit::t(QStringLiteral("CHAT_REASON_") + q(reason).toUpper()),
                                [this, why] {
                                    // As with blocking, the number is read before the switch
                                    // empties picked_, and the report follows it so that its
                                    // notice is kept.
                                    const int64_t seq = Val::get_int(picked_, "seq");
                                    _switch(QStringLiteral("write"));
                                    chat_->report(seq, why);
                                }));
    }
    col->add(UiKit::button(UiKit::t("MOVE_CANCEL"), [this] { _switch(QStringLiteral("write")); }));
}

void ChatScreen::_blocked(KitBox* col) {
    col->add(UiKit::label(UiKit::t("CHAT_BLOCKED_HELP"), UiKit::SMALL, UiKit::EDGE, true));
    for (const Value& entry : chat_->blocked()) {
        const std::string id = Val::get_text(entry, "id");
        col->add(UiKit::button(UiKit::t("CHAT_UNBLOCK", {{"name", Val::get_text(entry, "name")}}),
                               [this, id] {
                                   // The mode stays "blocked", so several players can be unblocked
                                   // in a row; the list follows with the client's next report.
                                   chat_->clear_notice();
                                   chat_->block(id, false);
                               }));
    }
    col->add(UiKit::button(
        UiKit::t("MATCH_DONE"), [this] { _switch(QStringLiteral("write")); }, true));
}

void ChatScreen::_switch(const QString& mode) {
    mode_ = mode;
    // Only the return to "write" drops the pick; "reasons" still needs the message chosen in
    // "act".
    if (mode_ == QLatin1String("write")) picked_ = Value::object();
    chat_->clear_notice();
    _rebuild();
}

void ChatScreen::_pick(const Value& message) {
    // Set before the switch, because the rebuild reads it for the highlight and for the name above
    // the actions.
    picked_ = message;
    _switch(QStringLiteral("act"));
}

// --- keyboard and leaving --------------------------------------------------------------------

void ChatScreen::lift_keyboard() {
    if (!Device::is_mobile()) return;
    // The padding is passed as 0 so that keyboard_ holds the full height; it is subtracted where
    // the foot is sized, here and in _rebuild.
    const double height = lift_of(Device::keyboard_height(), ScreenShape::scale(), 0);
    // Without a foot the new height is not stored, so the call at the end of the next build still
    // sees the difference.
    if (height == keyboard_ || !foot_) return;
    keyboard_ = height;
    foot_->setFixedHeight(UiKit::px(std::max(0.0, keyboard_ - padding_[1])));
}

bool ChatScreen::event(QEvent* event) {
    // Being taken out of its parent counts as leaving, even if the widget itself lives on.
    if (event->type() == QEvent::ParentChange && chat_ && !parentWidget()) _leave_display();
    return QWidget::event(event);
}

void ChatScreen::_leave_display() {
    // Parent loss and the destructor both lead here, and left_ makes the second call do nothing.
    if (left_ || !chat_) return;
    left_ = true;
    // Disconnected before stop, so a report raised by stopping cannot rebuild a screen that is
    // leaving.
    if (changed_id_ != 0) chat_->changed.disconnect(changed_id_);
    changed_id_ = 0;
    chat_->stop();
    chat_->mark_seen();
}
