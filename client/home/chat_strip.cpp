// The docked strip: a header that toggles on release, and while open the last SHOWN x 3
// messages as small bubbles with a write bar. It sizes itself to fit after every rebuild.
#include "client/home/chat_strip.h"

#include <algorithm>

#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "client/home/chat_screen.h"
#include "client/home/screen_parts.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_field.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "net/chat_client.h"
#include "platform/ui_clock.h"

namespace {

// Keeps a collapsible chat panel in step with a ChatClient it does not own. open connects to the
// client's changed signal and draws; later changes go through gate_ to _rebuild, which clears the
// whole column and builds it again from the client's state. What must outlive a rebuild therefore
// sits in members: expanded_, typed_ and the state carried over from the field. Expanding the
// strip starts the client and collapsing it stops it. _leave_display ends the connection, and a
// start still running, when the strip loses its parent or is destroyed.
KitPanel::Look strip_look() {
    KitPanel::Look look;
    look.fill = UiKit::PLATE;
    look.fill_opacity = 0.94;
    look.border = UiKit::LINE;
    look.border_width = 2;
    look.border_all = false;
    look.border_bottom = true;
    return look;
}

}  // namespace

ChatStrip::ChatStrip(QWidget* parent) : KitPanel(strip_look(), parent) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(UiKit::px(16), UiKit::px(8), UiKit::px(16), UiKit::px(8));
    box->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

ChatStrip::~ChatStrip() {
    _leave_display();
}

void ChatStrip::open(ChatClient& chat) {
    // Opening again drops the earlier connection first, or the strip would go on listening to the
    // former client as well.
    if (chat_ && changed_id_ != 0) chat_->changed.disconnect(changed_id_);
    chat_ = &chat;
    set_look(strip_look());
    QPointer<ChatStrip> self(this);
    changed_id_ = chat.changed.connect([self] {
        if (self) self->_changed();
    });
    _rebuild();
}

void ChatStrip::set_expanded(bool open) {
    // A call that changes nothing must end here: start and stop below would otherwise run without
    // their counterpart, and the player signal would fire with nothing resized.
    if (open == expanded_ || !chat_) return;
    expanded_ = open;
    if (expanded_) {
        chat_->start();
    } else {
        chat_->stop();
        // Marked before the rebuild, so that the collapsed header does not count messages the
        // player had open as unread.
        chat_->mark_seen();
    }
    _rebuild();
    Q_EMIT resized_by_player();
}

void ChatStrip::_changed() {
    gate_.ask(this, [this] { _rebuild(); });
}

void ChatStrip::_rebuild() {
    if (!chat_) return;
    gate_.building = true;
    // Text and field state are taken before clear removes the old field. typed_ seeds the new
    // field, and take hands it the carried state after the column is shown.
    const KitField::Carry kept = KitField::carry(field_, typed_);
    typed_ = kept.text;
    field_ = nullptr;
    area_ = nullptr;
    UiKit::clear(this);
    KitBox* col = UiKit::column(8);
    layout()->addWidget(col);
    _header(col);
    if (expanded_) _open_part(col);
    // Shown at once: on a visible strip the new column would wait for the event loop, and the
    // height below and the match layout's measure would leave it out.
    col->show();
    if (field_) field_->take(kept);
    // The smallest height that fits, so the match layout sees the new size.
    layout()->activate();
    // The width is raised to at least 1, as a strip that is not laid out yet may have none. If the
    // layout gives no positive height for that width, the size hint decides.
    setFixedHeight(layout()->totalHeightForWidth(std::max(width(), 1)) > 0
                       ? layout()->totalHeightForWidth(std::max(width(), 1))
                       : sizeHint().height());
    gate_.building = false;
}

void ChatStrip::_header(KitBox* col) {
    KitBox* head = col->add(UiKit::row(10));
    head->setObjectName(QStringLiteral("strip_header"));
    head->setMinimumHeight(UiKit::px(HEADER_HEIGHT));
    head->add(
        new UiIcon(expanded_ ? QStringLiteral("up") : QStringLiteral("down"), UiKit::EDGE, 30), 0,
        Qt::AlignVCenter);
    head->add(UiKit::title(UiKit::t("MENU_CHAT"), UiKit::SMALL, UiKit::EDGE), 0, Qt::AlignVCenter);
    const int64_t unread = chat_->unread();
    if (!expanded_ && unread > 0) {
        KitChip* chip =
            head->add(UiKit::chip(UiKit::number(unread), UiKit::BAD, true), 0, Qt::AlignVCenter);
        chip->setObjectName(QStringLiteral("unread"));
    }
    QString line;
    const Value& messages = chat_->messages();
    // One line, chosen by priority: without a profile the join prompt, while expanded the client's
    // status, else the newest message as "name: text", and with no messages the empty text. A
    // status "x" reads the key CHAT_STATUS_X.
    if (!chat_->has_profile()) {
        line = UiKit::t("CHAT_STRIP_JOIN");
    } else if (expanded_) {
        line = UiKit::t(QStringLiteral("CHAT_STATUS_") +
                        QString::fromStdString(chat_->status()).toUpper());
    } else if (Val::is_list(messages) && !messages.empty()) {
        const Value& newest = messages.back();
        line = QString::fromStdString(Val::get_text(newest, "name")) + QStringLiteral(": ") +
               QString::fromStdString(Val::get_text(newest, "text"));
    } else {
        line = UiKit::t("CHAT_STRIP_EMPTY");
    }
    KitLabel* text = head->add(UiKit::label(line, UiKit::SMALL, UiKit::DIM), 1, Qt::AlignVCenter);
    text->setObjectName(QStringLiteral("strip_line"));
    // A long message must not widen the strip: the Ignored policy discards the label's own width
    // hint, and the stretch of 1 gives it what the row has left.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->setMinimumWidth(1);
    ScreenParts::pass_input_through(head);
    new ScreenParts::TapOnRelease(head, [this] { set_expanded(!expanded_); });
}

void ChatStrip::_open_part(KitBox* col) {
    if (!chat_->has_profile()) {
        col->add(UiKit::label(UiKit::t("CHAT_JOIN_INTRO"), UiKit::SMALL, UiKit::TEXT, true));
        col->add(UiKit::button(
            UiKit::t("CHAT_JOIN"), [this] { Q_EMIT full_chat_requested(); }, true));
        return;
    }
    if (!chat_->notice().empty())
        col->add(UiKit::label(ScreenParts::breakable(ScreenParts::notice_text(chat_->notice())),
                              UiKit::FINE, UiKit::BAD, true))
            ->setObjectName(QStringLiteral("notice"));

    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("strip_list"));
    holder->setMinimumHeight(UiKit::px(LIST_HEIGHT));
    auto* holder_box = new QVBoxLayout(holder);
    holder_box->setContentsMargins(0, 0, 0, 0);
    col->add(holder, 1);
    KitBox* list = UiKit::scroll_column(holder, 6);
    area_ = holder->findChild<QScrollArea*>();
    const Value& messages = chat_->messages();
    const int64_t count = Val::is_list(messages) ? static_cast<int64_t>(messages.size()) : 0;
    if (count == 0) {
        list->add(UiKit::label(UiKit::t("CHAT_EMPTY"), UiKit::SMALL, UiKit::DIM, true));
    } else {
        const std::string me = chat_->my_id();
        // SHOWN * 3 is 12, so 20 messages list the indexes 8 to 19, while 5 give -7, raised to 0,
        // and are all listed. The signed count keeps that subtraction from wrapping.
        for (int64_t i = std::max<int64_t>(count - SHOWN * 3, 0); i < count; ++i) {
            const Value& message = messages[static_cast<size_t>(i)];
            // An empty own id matches nobody; otherwise a message with an empty sender would be
            // drawn as the player's own.
            list->add(ChatScreen::bubble(
                message, !me.empty() && Val::get_text(message, "from") == me, false, 21));
        }
    }
    chat_->mark_seen();
    _scroll_to_end();

    KitBox* bar = col->add(UiKit::row(10));
    field_ =
        bar->add(ChatScreen::field(UiKit::t("CHAT_WRITE_HINT"), ChatClient::MAX_TEXT, typed_), 1);
    connect(field_, &KitField::submitted, this, [this] { _send(); });
    KitButton* send = bar->add(UiKit::button(
        UiKit::t("CHAT_SEND"), [this] { _send(); }, true));
    send->setObjectName(QStringLiteral("send"));
    send->setMinimumWidth(UiKit::px(BUTTON_WIDTH));
    send->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitButton* full =
        bar->add(UiKit::button(UiKit::t("CHAT_FULL"), [this] { Q_EMIT full_chat_requested(); }));
    full->setObjectName(QStringLiteral("full"));
    full->set_text_size(UiKit::FINE);
    full->setMinimumWidth(UiKit::px(BUTTON_WIDTH));
    full->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ChatStrip::_send() {
    if (!field_) return;
    const QString text = field_->text();
    // Only blank text is refused; anything else goes out as typed, outer spaces included.
    if (text.trimmed().isEmpty()) return;
    chat_->clear_notice();
    chat_->send(text.toStdString());
    typed_.clear();
    field_->clear();
}

// Waits for two frame ends before it moves the bar, since the bubbles have only just been added
// and the scroll range is not settled yet. The counter lets only the latest request act: after
// calls 1 and 2 in one frame, the first finds scroll_call_ at 2 and returns.
void ChatStrip::_scroll_to_end() {
    QPointer<ChatStrip> self(this);
    const uint64_t call = ++scroll_call_;
    UiClock::shared().end_of_frame([self, call] {
        if (!self || self->scroll_call_ != call) return;
        UiClock::shared().end_of_frame([self, call] {
            // Skipped once the strip has left the display.
            if (!self || self->left_ || self->scroll_call_ != call || !self->area_) return;
            if (QWidget* inner = self->area_->widget()) inner->adjustSize();
            QScrollBar* bar = self->area_->verticalScrollBar();
            bar->setValue(bar->maximum());
        });
    });
}

bool ChatStrip::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange && chat_ && !parentWidget()) _leave_display();
    return KitPanel::event(event);
}

// Takes effect once after open, from the parent change or the destructor, whichever comes first; a
// strip that was never opened has nothing to undo. stop is called only while expanded, to match
// the start in set_expanded.
void ChatStrip::_leave_display() {
    if (left_ || !chat_) return;
    left_ = true;
    if (changed_id_ != 0) chat_->changed.disconnect(changed_id_);
    changed_id_ = 0;
    if (expanded_) {
        chat_->stop();
        chat_->mark_seen();
    }
}
