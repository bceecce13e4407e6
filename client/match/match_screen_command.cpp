// The match screen's way to the command screen, the settings and the chat: the sheets it opens
// in the overlay slot and the docked chat strip.
#include "client/home/chat_screen.h"
#include "client/home/chat_strip.h"
#include "client/home/settings_screen.h"
#include "client/match/command_screen.h"
#include "client/match/match_screen.h"
#include "client/match/order_draft.h"
#include "client/match/turn_state.h"
#include "net/chat_client.h"
#include "platform/device.h"

void MatchScreen::show_command(const QString& section) {
    auto* sheet = new CommandScreen;
    sheet->setObjectName(QStringLiteral("command_screen"));
    sheet->open(turn_->view(), turn_->draft().data(), content_, padding(), section);
    // The command screen writes the draft map itself, past `OrderDraft`, so it saves for itself.
    connect(sheet, &CommandScreen::changed, this, &MatchScreen::_save_draft);
    connect(sheet, &CommandScreen::closed, this, &MatchScreen::close_overlay);
    set_overlay(sheet);
}

void MatchScreen::show_settings() {
    auto* sheet = new SettingsScreen;
    sheet->setObjectName(QStringLiteral("settings_screen"));
    sheet->open(padding());
    connect(sheet, &SettingsScreen::closed, this, &MatchScreen::show_menu);
    set_overlay(sheet);
}

void MatchScreen::show_chat() {
    if (!chat_) return;
    // The strip stops its polling first, so the strip and the room never poll at once.
    if (hud_.strip) hud_.strip->set_expanded(false);
    auto* room = new ChatScreen;
    room->setObjectName(QStringLiteral("chat_screen"));
    room->open(*chat_, padding());
    connect(room, &ChatScreen::closed, this, &MatchScreen::close_overlay);
    set_overlay(room);
}

bool MatchScreen::strip_open() const {
    return hud_.strip && hud_.strip->expanded();
}

void MatchScreen::_peek_chat() {
    if (!chat_ || strip_open() || !Device::has_display()) return;
    chat_->peek();
}
