// The online lobby: rebuilt whole on every report of either client, keeping the typed text
// and the field's focus; the refresh timer lives across rebuilds.
#include "client/home/multiplayer_screen.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QLayout>
#include <QVBoxLayout>

#include "client/app/screen_shape.h"
#include "client/home/chat_screen.h"
#include "client/home/lobby_claim.h"
#include "client/home/screen_parts.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_field.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "net/chat_client.h"
#include "net/play_client.h"
#include "net/remote_session.h"
#include "platform/ui_clock.h"

namespace {

// Shows one page at a time for finding, joining and running an online lobby, chosen in _rebuild
// from the chat profile, the client's status, the mode and whether a lobby is held. Button presses
// send requests through the play client; its change signals, and the chat's, come back through a
// gate to _rebuild, which draws from the clients' current data. Between rebuilds the screen itself
// keeps only the claim, the chosen preset, the mode and the typed text. open must run first, and
// _leave_display ends signals, timer and polling once, whether the screen is unparented or
// destroyed.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Changes ASCII letters only, so the translation keys made from ids do not depend on the locale.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// "PRESET_<ID>" (with "_SHORT" when asked) translated, as a placeholder value.
std::string preset_name(const std::string& preset, bool short_form) {
    return UiKit::t(q("PRESET_" + upper(preset) + (short_form ? "_SHORT" : ""))).toStdString();
}

// Only these notices get the good colour; another key, or a plain message, is shown as bad.
bool is_notice_good(const std::string& notice) {
    return notice == "MP_INVITE_SENT" || notice == "MP_COPIED";
}

KitButton* small_button(const QString& text, std::function<void()> press, bool active = false) {
    KitButton* b = UiKit::button(text, std::move(press), active);
    b->set_text_size(UiKit::SMALL);
    return b;
}

// A button that keeps to its text at the end of a row.
KitButton* end_button(const QString& text, std::function<void()> press, bool active = false) {
    KitButton* b = small_button(text, std::move(press), active);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

// The ignored width policy and the minimum of 1 let a long name be squeezed by its row instead of
// pushing the button or chip beside it off the page.
KitLabel* clipped_label(const QString& text, double size, const QColor& color, bool bold) {
    KitLabel* l = bold ? UiKit::title(text, size, color) : UiKit::label(text, size, color);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setMinimumWidth(1);
    return l;
}

}  // namespace

MultiplayerScreen::MultiplayerScreen(QWidget* parent) : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
}

MultiplayerScreen::~MultiplayerScreen() {
    _leave_display();
}

void MultiplayerScreen::open(const Value& content, PlayClient& client, ChatClient& chat,
                             std::array<double, 2> padding) {
    // Only pointers are kept, so content and both clients must outlive the screen.
    content_ = &content;
    client_ = &client;
    chat_ = &chat;
    padding_ = padding;
    // Starts on the content's first faction with no lord id, which LobbyClaim shows as that
    // faction's first lord.
    faction_ = Val::to_text(Val::at(Val::get_list(content, "faction_ids"), 0));
    lord_.clear();
    client.build_of(content);
    // Each callback holds a weak token and checks it before touching the screen, so one that
    // arrives after the screen is gone does nothing.
    std::weak_ptr<int> alive = alive_;
    play_changed_ = client.changed.connect([this, alive] {
        if (!alive.expired()) _changed();
    });
    play_started_ = client.match_started.connect([this, alive](const std::string& id) {
        if (!alive.expired()) _open_match(id);
    });
    chat_changed_ = chat.changed.connect([this, alive] {
        if (!alive.expired()) _chat_changed();
    });
    // Zero means no timer is pending; the test keeps a second open from starting a second chain of
    // ticks.
    if (timer_ == 0)
        timer_ = UiClock::shared().after(REFRESH_SECONDS, [this, alive] {
            if (!alive.expired()) _tick();
        });
    client.refresh();
    // The poll of a lobby held from an earlier visit was stopped when that screen left.
    client.watch_lobby();
    _rebuild();
}

// --- pure rules ------------------------------------------------------------------------------

std::string MultiplayerScreen::code_of(std::string_view typed) {
    // The view need not end in a null byte, so its size is passed along. Spaces around the code
    // and its letter case do not matter: " ab" becomes "AB" before the length is checked. A wrong
    // length returns "", which _join_code takes as a bad code.
    const QString code =
        QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size())).trimmed().toUpper();
    return KitField::characters(code) == CODE_LENGTH ? code.toStdString() : std::string();
}

Value MultiplayerScreen::settings_body(const Value& lobby, std::string_view setting) {
    if (setting == "preset") {
        const std::string now = Val::get_text(lobby, "preset");
        // Steps to the preset after the current one and wraps from the last to the first. A preset
        // not in the list starts again at the first.
        for (size_t i = 0; i < PRESETS.size(); ++i)
            if (PRESETS[i] == now)
                return Value{{"preset", std::string(PRESETS[(i + 1) % PRESETS.size()])}};
        return Value{{"preset", std::string(PRESETS[0])}};
    }
    if (setting == "seats") {
        const int64_t seats = Val::get_int(lobby, "seats");
        // The lower bound is one below MIN_SEATS because the result is one higher, so it still
        // lands in range.
        if (seats >= MIN_SEATS - 1 && seats < MAX_SEATS) return Value{{"seats", seats + 1}};
        const int64_t members = Val::size(Val::get_list(lobby, "members"));
        // At the maximum, or with an odd value, the count wraps to the smallest that still holds
        // the members present: a full-size lobby with three members goes to 3, if the limits allow
        // it.
        return Value{{"seats", std::clamp<int64_t>(members, MIN_SEATS, MAX_SEATS)}};
    }
    if (setting == "bot_level") {
        const int64_t level = Val::get_int(lobby, "bot_level");
        // Cycles 1, 2, 3 and back to 1. The inner + 3 handles a negative remainder: -1 gives (-1 +
        // 3) % 3 + 1 = 3, where a bare % would give 0.
        return Value{{"bot_level", ((level % 3) + 3) % 3 + 1}};
    }
    if (setting == "public") return Value{{"public", !Val::get_bool(lobby, "public")}};
    // An unknown setting gives an empty object, so the body changes nothing by name.
    return Value::object();
}

bool MultiplayerScreen::can_start(const Value& lobby) {
    const std::string host = Val::get_text(lobby, "host");
    // The host's own ready flag is not asked for, since pressing start is the host's consent. Open
    // seats do not hold the start back either.
    for (const Value& member : Val::get_list(lobby, "members"))
        if (Val::get_text(member, "id") != host && !Val::get_bool(member, "ready")) return false;
    return true;
}

QString MultiplayerScreen::match_key(const Value& entry) {
    // Finished is tested first, so a match that is over does not call for a move even if your_move
    // is still set.
    if (Val::get_bool(entry, "finished")) return QStringLiteral("MP_MATCH_DONE");
    if (Val::get_bool(entry, "your_move")) return QStringLiteral("MP_MATCH_YOURS");
    return QStringLiteral("MP_MATCH_WAITING");
}

// --- reports and the timer -------------------------------------------------------------------

void MultiplayerScreen::_changed() {
    // Reports go through the gate and not straight to _rebuild, because one may come in while a
    // rebuild is under way; gate_.building marks that time.
    gate_.ask(this, [this] { _rebuild(); });
}

void MultiplayerScreen::_chat_changed() {
    // A profile may appear only after this screen opened. If the play client is still idle then,
    // it is asked to refresh now, not at the next tick.
    if (chat_->has_profile() && client_->status() == "idle") client_->refresh();
    _changed();
}

void MultiplayerScreen::_tick() {
    std::weak_ptr<int> alive = alive_;
    // Each call arms the next one, and timer_ takes the new id, so _leave_display can cancel
    // whichever is pending.
    timer_ = UiClock::shared().after(REFRESH_SECONDS, [this, alive] {
        if (!alive.expired()) _tick();
    });
    // Only a hub without a lobby and the invitation list ask for news here. The claim sheet and
    // the lobby room add no request of their own.
    if (mode_ == QLatin1String("hub") && !client_->in_lobby())
        client_->refresh();
    else if (mode_ == QLatin1String("invite"))
        client_->find_online();
}

// --- rebuild ---------------------------------------------------------------------------------

void MultiplayerScreen::_rebuild() {
    // Before open there are no clients to draw from.
    if (!client_) return;
    gate_.building = true;
    // Text and focus must be taken from the field before the page is cleared. The pointer is then
    // reset, because the new page may have no field and the old one goes with the old page.
    const KitField::Carry kept = KitField::carry(field_, typed_);
    typed_ = kept.text;
    field_ = nullptr;
    // The invitation list belongs to a held lobby; without one the hub's timer takes over.
    if (mode_ == QLatin1String("invite") && !client_->in_lobby()) mode_ = QStringLiteral("hub");
    wide_ = ScreenShape::of(this);
    UiKit::clear(this);

    KitPanel* page = UiKit::panel(false, false, true);
    page->setObjectName(QStringLiteral("lobby_sheet"));
    layout()->addWidget(page);
    KitBox* col = UiKit::sheet(page, padding_);
    _head(col);
    _notice(col);
    // The order of the cases matters. Without a profile only the name form shows, and a needed
    // update blocks the rest. The claim sheet comes before the lobby cases because it is opened
    // both from the hub and from inside a lobby.
    if (!chat_->has_profile())
        _name_form(col);
    else if (client_->status() == "update")
        _update_notice(col);
    else if (mode_ == QLatin1String("claim"))
        _claim_sheet(col);
    else if (client_->in_lobby() && mode_ == QLatin1String("invite"))
        _invite_list(col);
    else if (client_->in_lobby())
        _lobby_room(col);
    else
        _hub(col);
    // The builders already put typed_ into the new field; this hands it the rest of the carried
    // state, once the page stands.
    if (field_) field_->take(kept);
    gate_.building = false;
}

// The scrolling list sits in a holder that takes the spare height, so whatever the caller then
// adds to col stays visible below it.
KitBox* MultiplayerScreen::_scroll(KitBox* col, double spacing) {
    auto* holder = new QWidget;
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    col->add(holder, 1);
    return UiKit::scroll_column(holder, spacing);
}

void MultiplayerScreen::_head(KitBox* col) {
    KitBox* head = col->add(UiKit::row(12));
    head->add(
        UiKit::title(UiKit::t(client_->in_lobby() ? "MP_LOBBY_TITLE" : "MP_TITLE"), UiKit::HEADING),
        1, Qt::AlignVCenter);
    const std::string& status = client_->status();
    // The key is built from the status word: "online" reads MP_STATUS_ONLINE.
    head->add(UiKit::chip(UiKit::t(QStringLiteral("MP_STATUS_") + q(upper(status))),
                          status == "online" ? UiKit::GOOD : UiKit::DIM),
              0, Qt::AlignVCenter)
        ->setObjectName(QStringLiteral("status"));
}

void MultiplayerScreen::_notice(KitBox* col) {
    // The play client's notice goes first; the chat's shows only while that one is empty.
    const std::string notice = client_->notice().empty() ? chat_->notice() : client_->notice();
    if (notice.empty()) return;
    KitPanel* card = col->add(UiKit::card(is_notice_good(notice) ? UiKit::GOOD : UiKit::BAD));
    card->setObjectName(QStringLiteral("notice"));
    card->layout()->addWidget(UiKit::label(ScreenParts::breakable(ScreenParts::notice_text(notice)),
                                           UiKit::SMALL, UiKit::TEXT, true));
}

void MultiplayerScreen::_name_form(KitBox* col) {
    col->add(UiKit::label(UiKit::t("MP_NAME_INTRO"), UiKit::BODY, UiKit::TEXT, true));
    KitPanel* rules = col->add(UiKit::card(UiKit::EDGE));
    rules->layout()->addWidget(
        UiKit::label(UiKit::t("CHAT_RULES"), UiKit::SMALL, UiKit::TEXT, true));
    // typed_ fills the field, so a name half entered survives the rebuild that a report triggers.
    field_ = col->add(ChatScreen::field(UiKit::t("CHAT_NAME_HINT"), NAME_LIMIT, typed_));
    connect(field_, &KitField::submitted, this, [this] { _join_name(); });
    col->box()->addStretch(1);
    KitBox* row = col->add(UiKit::row(10));
    row->add(UiKit::button(UiKit::t("BACK"), [this] { Q_EMIT closed(); }));
    row->add(UiKit::button(
        UiKit::t("CHAT_JOIN"), [this] { _join_name(); }, true));
}

void MultiplayerScreen::_join_name() {
    // On success both copies of the text are cleared before the rebuild, or KitField::carry would
    // bring the name back into the next field, the one for the lobby code. On failure the text
    // stays for another try.
    if (ChatScreen::join_as(*chat_, field_ ? field_->text() : typed_)) {
        typed_.clear();
        if (field_) field_->clear();
    }
    _rebuild();
}

void MultiplayerScreen::_update_notice(KitBox* col) {
    col->add(UiKit::label(UiKit::t("MP_UPDATE"), UiKit::BODY, UiKit::TEXT, true));
    // The stretch pushes the button to the bottom edge.
    col->box()->addStretch(1);
    col->add(UiKit::button(UiKit::t("BACK"), [this] { Q_EMIT closed(); }));
}

void MultiplayerScreen::_claim_sheet(KitBox* col) {
    KitBox* list = _scroll(col, 12);
    LobbyClaim::fill(
        list, *content_, faction_, lord_,
        [this](const std::string& faction, const std::string& lord) {
            // Both references point into the pressed button's own closure, and _switch clears the
            // page that holds it, so they are used up before that call.
            faction_ = faction;
            lord_ = lord;
            client_->clear_notice();
            // Inside a lobby the server must learn of the new pair. Outside it the pair waits here
            // until _base_body sends it with the next entry request.
            if (client_->in_lobby())
                client_->lobby_post("pick", Value{{"faction", faction}, {"lord", lord}});
            // "hub" also leads back to the lobby room, since _rebuild picks the room while a lobby
            // is held.
            _switch(QStringLiteral("hub"));
        });
    col->add(UiKit::button(UiKit::t("BACK"), [this] { _switch(QStringLiteral("hub")); }));
}

// --- hub -------------------------------------------------------------------------------------

void MultiplayerScreen::_hub(KitBox* col) {
    KitBox* list = _scroll(col, 10);
    KitBox* claim = list->add(UiKit::row(10));
    claim->add(LobbyClaim::summary(*content_, faction_, lord_), 1);
    claim->add(end_button(UiKit::t("MP_CHANGE"), [this] { _switch(QStringLiteral("claim")); }), 0,
               Qt::AlignVCenter);

    for (const Value& invite : client_->invites()) {
        KitPanel* card = list->add(UiKit::card(UiKit::EDGE));
        card->setObjectName(QStringLiteral("invite"));
        card->layout()->setSpacing(UiKit::px(8));
        card->layout()->addWidget(UiKit::label(
            ScreenParts::breakable(UiKit::t(
                "MP_INVITED", {{"name", Val::get_text(invite, "from")},
                               {"preset", preset_name(Val::get_text(invite, "preset"), true)}})),
            UiKit::BODY, UiKit::TEXT, true));
        KitBox* row = UiKit::row(10);
        // The lambdas keep their own copy of the id, as the client's invitation list may have
        // changed by the time of a press.
        const std::string lobby = Val::get_text(invite, "lobby");
        row->add(small_button(UiKit::t("MP_DECLINE"), [this, lobby] {
            client_->clear_notice();
            client_->decline(lobby);
        }));
        row->add(small_button(
            UiKit::t("MP_ACCEPT"), [this, lobby] { _join_lobby(lobby); }, true));
        card->layout()->addWidget(row);
    }

    const std::string preset(PRESETS[preset_ % PRESETS.size()]);
    list->add(
        UiKit::button(UiKit::t("HOME_PRESET", {{"preset", preset_name(preset, false)}}), [this] {
            // This choice is local until a lobby is created or a quick match asked for, so no
            // report follows and the new label needs a rebuild here.
            preset_ = (preset_ + 1) % PRESETS.size();
            _rebuild();
        }));
    list->add(UiKit::button(
        UiKit::t("MP_QUICK"), [this] { _quick(); }, true));
    KitBox* create = list->add(UiKit::row(10));
    create->add(UiKit::button(UiKit::t("MP_CREATE"), [this] { _create(true); }));
    create->add(UiKit::button(UiKit::t("MP_CREATE_PRIVATE"), [this] { _create(false); }));
    KitBox* code = list->add(UiKit::row(10));
    // The field shares typed_ and field_ with the name form; the two are on different pages, so
    // one slot is enough.
    field_ = code->add(ChatScreen::field(UiKit::t("MP_CODE_HINT"), CODE_LENGTH, typed_), 1);
    connect(field_, &KitField::submitted, this, [this] { _join_code(); });
    code->add(end_button(UiKit::t("MP_JOIN_CODE"), [this] { _join_code(); }), 0, Qt::AlignVCenter);

    _hub_matches(list);
    _hub_lobbies(list);
    col->add(UiKit::button(UiKit::t("BACK"), [this] { Q_EMIT closed(); }));
}

void MultiplayerScreen::_hub_matches(KitBox* list) {
    const Value& matches = client_->matches();
    // Without matches the heading is left out too, unlike the open lobbies, which say that there
    // are none.
    if (matches.empty()) return;
    list->add(UiKit::section(UiKit::t("MP_MATCHES")));
    const Value& factions = Val::get_map(*content_, "factions");
    for (const Value& entry : matches) {
        const std::string faction = Val::get_text(entry, "faction");
        const std::string key = Val::get_text(Val::get_map(factions, faction), "name_key");
        // The default -1 equals no index, so an entry without a seat lists every name.
        const int64_t seat = Val::get_int(entry, "seat", -1);
        std::string names;
        int64_t index = 0;
        for (const Value& name : Val::get_list(entry, "names")) {
            // Leaves out the player's own seat: with seat 1 and names A, B, C the row reads "A,
            // C". The index must advance on skipped names too, hence the increment inside the
            // test.
            if (index++ == seat) continue;
            if (!names.empty()) names += ", ";
            names += Val::to_text(name);
        }
        // The key serves twice: it words the row, and below it lights the button when the move is
        // the player's.
        const QString row_key = match_key(entry);
        const std::string match = Val::get_text(entry, "match");
        KitBox* row = list->add(UiKit::row(10));
        KitButton* open = row->add(
            small_button(
                ScreenParts::breakable(UiKit::t(
                    row_key, {{"faction", key.empty() ? "" : UiKit::t(q(key)).toStdString()},
                              {"round", Val::get_int(entry, "round")},
                              {"names", names}})),
                [this, match] {
                    client_->clear_notice();
                    _open_match(match);
                },
                row_key == QLatin1String("MP_MATCH_YOURS")),
            1);
        open->setObjectName(QStringLiteral("match_row"));
        row->add(end_button(UiKit::t("MP_RESIGN"),
                            [this, match] {
                                // Clearing the old notice before a request keeps an earlier error
                                // from looking like the answer to this press.
                                client_->clear_notice();
                                client_->resign(match);
                            }),
                 0, Qt::AlignVCenter);
    }
}

void MultiplayerScreen::_hub_lobbies(KitBox* list) {
    // The heading comes before the empty check, so the line for no lobbies stands under it.
    list->add(UiKit::section(UiKit::t("MP_OPEN_LOBBIES")));
    const Value& lobbies = client_->lobbies();
    if (lobbies.empty()) {
        list->add(UiKit::label(UiKit::t("MP_NO_LOBBIES"), UiKit::SMALL, UiKit::DIM, true));
        return;
    }
    for (const Value& summary : lobbies) {
        KitBox* row = list->add(UiKit::row(10));
        row->setObjectName(QStringLiteral("lobby_row"));
        row->add(clipped_label(
                     UiKit::t("MP_LOBBY_ROW",
                              {{"name", Val::get_text(summary, "name")},
                               {"players", Val::get_int(summary, "players")},
                               {"seats", Val::get_int(summary, "seats")},
                               {"preset", preset_name(Val::get_text(summary, "preset"), true)}}),
                     UiKit::BODY, UiKit::TEXT, false),
                 1, Qt::AlignVCenter);
        const std::string lobby = Val::get_text(summary, "id");
        row->add(end_button(UiKit::t("MP_JOIN"), [this, lobby] { _join_lobby(lobby); }), 0,
                 Qt::AlignVCenter);
    }
}

// --- entry requests --------------------------------------------------------------------------

Value MultiplayerScreen::_base_body() {
    // Every entry request starts from the client's build data and adds the current claim; the
    // callers then add what sets their request apart. The lord may be an empty string when none
    // was picked.
    Value body = client_->build_of(*content_);
    body["faction"] = faction_;
    body["lord"] = lord_;
    return body;
}

void MultiplayerScreen::_quick() {
    client_->clear_notice();
    Value body = _base_body();
    // The remainder keeps the index inside PRESETS.
    body["preset"] = std::string(PRESETS[preset_ % PRESETS.size()]);
    client_->enter("quick", body);
}

void MultiplayerScreen::_create(bool listed) {
    client_->clear_notice();
    Value body = _base_body();
    body["preset"] = std::string(PRESETS[preset_ % PRESETS.size()]);
    // A new lobby starts at the smallest size; its host can raise it in the settings.
    body["seats"] = MIN_SEATS;
    body["public"] = listed;
    // Creating uses an empty action name, where the other two ways in use "quick" and "join".
    client_->enter("", body);
}

void MultiplayerScreen::_join_lobby(const std::string& lobby_id) {
    client_->clear_notice();
    Value body = _base_body();
    body["lobby"] = lobby_id;
    client_->enter("join", body);
}

void MultiplayerScreen::_join_code() {
    client_->clear_notice();
    // With no field on the page the last carried text is used.
    const std::string code = code_of((field_ ? field_->text() : typed_).toStdString());
    if (code.empty()) {
        // Set after clear_notice above, or it would be wiped at once. No request goes out, so the
        // rebuild here is what shows it; the typed code stays in place for correction.
        client_->set_notice("MP_CODE_BAD");
        _rebuild();
        return;
    }
    Value body = _base_body();
    body["code"] = code;
    // Emptied before the request, so that a rebuild on its report does not carry a used code into
    // the next field.
    typed_.clear();
    if (field_) field_->clear();
    client_->enter("join", body);
}

void MultiplayerScreen::_switch(const QString& mode) {
    // A notice belongs to the page it appeared on, so it goes with the change of mode. A caller
    // that wants one to show must set it after this call.
    client_->clear_notice();
    mode_ = mode;
    _rebuild();
}

// --- lobby room ------------------------------------------------------------------------------

void MultiplayerScreen::_lobby_room(KitBox* col) {
    const Value& lobby = client_->lobby();
    const Value me = client_->me();
    // The lobby's record of the player wins over the local claim, so the claim sheet opens on what
    // the others see. Without such a record the local claim is kept.
    if (!me.empty()) {
        faction_ = Val::get_text(me, "faction");
        lord_ = Val::get_text(me, "lord");
    }
    const bool quick = Val::get_bool(lobby, "quick");
    const bool host = client_->is_host();
    const std::string code = Val::get_text(lobby, "code");
    KitBox* list = _scroll(col, 10);
    // A quick lobby shows neither the code nor the invite button, only a line of help.
    if (quick) {
        list->add(UiKit::label(UiKit::t("MP_QUICK_HELP"), UiKit::SMALL, UiKit::DIM, true));
    } else {
        KitBox* row = list->add(UiKit::row(10));
        row->add(
            clipped_label(UiKit::t("MP_CODE", {{"code", code}}), UiKit::TITLE, UiKit::EDGE, true),
            1, Qt::AlignVCenter);
        row->add(end_button(UiKit::t("MP_INVITE"),
                            [this] {
                                // _switch comes first because it clears the notice, which would
                                // otherwise wipe one set by the search. The search is sent at
                                // once, so the list need not wait for the next tick.
                                _switch(QStringLiteral("invite"));
                                client_->find_online();
                            }),
                 0, Qt::AlignVCenter);
    }
    // Drawn clamped: a server's huge "seats" must not make a huge column.
    const int64_t seats = std::clamp<int64_t>(Val::get_int(lobby, "seats"), MIN_SEATS, MAX_SEATS);
    const Value& members = Val::get_list(lobby, "members");
    for (int64_t seat = 0; seat < seats; ++seat) {
        // A member's place in the list is its seat number. With four seats and two members, seats
        // 0 and 1 get member cards and 2 and 3 are drawn open.
        if (seat < static_cast<int64_t>(members.size())) {
            _member_card(list, members[static_cast<size_t>(seat)], seat, host);
        } else {
            KitPanel* card = list->add(UiKit::card(UiKit::LINE, UiKit::PLATE));
            card->setObjectName(QStringLiteral("seat_open"));
            card->layout()->addWidget(
                UiKit::label(UiKit::t(quick ? "MP_SEAT_WAITING" : "MP_SEAT_OPEN"), UiKit::SMALL,
                             UiKit::DIM, true));
        }
    }
    // Only the host of a lobby that is not quick may change settings; everyone else reads them as
    // one line.
    if (host && !quick) {
        list->add(UiKit::section(UiKit::t("MP_SETTINGS")));
        _host_settings(list, lobby);
    } else {
        list->add(
            UiKit::label(UiKit::t("MP_LOBBY_FACTS",
                                  {{"preset", preset_name(Val::get_text(lobby, "preset"), false)},
                                   {"count", Val::get_int(lobby, "seats")}}),
                         UiKit::SMALL, UiKit::DIM, true));
    }

    KitBox* row = col->add(UiKit::row(10));
    // One handler for two places: on a wide screen the button joins the row, on a narrow one it
    // gets its own line below.
    auto leave = [this] {
        client_->clear_notice();
        client_->leave();
    };
    if (wide_) row->add(UiKit::button(UiKit::t("MP_LEAVE"), leave));
    row->add(
        UiKit::button(UiKit::t("MP_CHANGE_CLAIM"), [this] { _switch(QStringLiteral("claim")); }));
    if (host && !quick) {
        // Decides both the highlight and whether the button can be pressed. Each report rebuilds
        // the page, so it follows the members' ready flags.
        const bool ready = can_start(lobby);
        KitButton* start = row->add(UiKit::button(
            UiKit::t("MP_START"),
            [this] {
                client_->clear_notice();
                client_->lobby_post("start", Value::object());
            },
            ready));
        start->setObjectName(QStringLiteral("start"));
        start->setEnabled(ready);
    } else {
        const bool ready = Val::get_bool(me, "ready");
        row->add(UiKit::button(
                     UiKit::t(ready ? "MP_NOT_READY" : "MP_READY"),
                     [this, ready] {
                         // The press sends the opposite of the flag as it was drawn, so it does
                         // what the label said even if a report has come in between.
                         client_->clear_notice();
                         client_->lobby_post("pick", Value{{"ready", !ready}});
                     },
                     !ready))
            ->setObjectName(QStringLiteral("ready"));
    }
    if (!wide_) col->add(UiKit::button(UiKit::t("MP_LEAVE"), leave));
}

void MultiplayerScreen::_member_card(KitBox* list, const Value& member, int64_t seat,
                                     bool host_view) {
    const std::string id = Val::get_text(member, "id");
    // A member without an id does not count as the player, even while my_id() is empty too.
    const bool mine = !id.empty() && id == client_->my_id();
    const QColor colour = UiKit::seat_color(seat);
    KitPanel* card = list->add(UiKit::card(mine ? colour : UiKit::LINE));
    card->setObjectName(QStringLiteral("member"));
    KitBox* row = UiKit::row(14);
    card->layout()->addWidget(row);
    const std::string faction = Val::get_text(member, "faction");
    row->add(new UiIcon(q("emblem_" + faction), Qt::white, 64), 0, Qt::AlignVCenter);
    KitBox* text = row->add(UiKit::column(4), 1);
    KitBox* name_row = text->add(UiKit::row(10));
    name_row->add(clipped_label(q(Val::get_text(member, "name")), UiKit::LEAD, colour, true), 1,
                  Qt::AlignVCenter);
    KitChip* chip = nullptr;
    // The host is tested first and gets no ready chip, which fits can_start: the host's flag is
    // not waited for.
    if (id == Val::get_text(client_->lobby(), "host"))
        chip = UiKit::chip(UiKit::t("MP_HOST"), UiKit::EDGE);
    else if (Val::get_bool(member, "ready"))
        chip = UiKit::chip(UiKit::t("MP_IS_READY"), UiKit::GOOD, true);
    else
        chip = UiKit::chip(UiKit::t("MP_CHOOSING"), UiKit::DIM);
    name_row->add(chip, 0, Qt::AlignVCenter);
    text->add(
        UiKit::label(LobbyClaim::faction_name(*content_, faction), UiKit::SMALL, UiKit::TEXT));
    const QString line = LobbyClaim::lord_line(*content_, faction, Val::get_text(member, "lord"));
    // A member without a usable lord gets no second line.
    if (!line.isEmpty()) text->add(UiKit::label(line, UiKit::FINE, UiKit::DIM, true));
    // The host gets no remove button on their own card; leaving has its own button.
    if (host_view && !mine)
        row->add(end_button(UiKit::t("MP_REMOVE"),
                            [this, id] {
                                client_->clear_notice();
                                client_->kick(id);
                            }),
                 0, Qt::AlignVCenter);
}

void MultiplayerScreen::_host_settings(KitBox* list, const Value& lobby) {
    auto post = [this](const char* setting) {
        // setting is kept as a bare pointer, which holds because each call below passes a string
        // literal. The body is worked out at the press from the client's lobby of that moment, so
        // the step starts from the newest value and not from the one drawn.
        return [this, setting] {
            client_->clear_notice();
            client_->lobby_post("settings", settings_body(client_->lobby(), setting));
        };
    };
    KitBox* first = list->add(UiKit::row(10));
    first->add(UiKit::button(
        UiKit::t("HOME_PRESET", {{"preset", preset_name(Val::get_text(lobby, "preset"), false)}}),
        post("preset")));
    first->add(UiKit::button(UiKit::t("MP_SEATS", {{"count", Val::get_int(lobby, "seats")}}),
                             post("seats")));
    KitBox* second = list->add(UiKit::row(10));
    second->add(UiKit::button(
        UiKit::t("HOME_LEVEL",
                 {{"level", UiKit::t(q("LEVEL_" + std::to_string(Val::get_int(lobby, "bot_level"))))
                                .toStdString()}}),
        post("bot_level")));
    second->add(UiKit::button(UiKit::t(Val::get_bool(lobby, "public") ? "MP_PUBLIC" : "MP_PRIVATE"),
                              post("public")));
}

// --- invitations -----------------------------------------------------------------------------

void MultiplayerScreen::_invite_list(KitBox* col) {
    const Value& lobby = client_->lobby();
    const std::string code = Val::get_text(lobby, "code");
    KitBox* list = _scroll(col, 10);
    list->add(
        UiKit::label(UiKit::t("MP_INVITE_HELP", {{"code", code}}), UiKit::BODY, UiKit::TEXT, true));
    list->add(small_button(UiKit::t("MP_COPY_CODE", {{"code", code}}), [this, code] {
        // Qt may have no clipboard to give, so the pointer is tested.
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(q(code));
        client_->set_notice("MP_COPIED");
        // Copying sends no request that would report back, so the page is redrawn here to show the
        // notice.
        _rebuild();
    }));
    list->add(UiKit::section(UiKit::t("MP_ONLINE")));
    // Ids of those already inside, so that nobody is invited to a lobby they sit in.
    std::vector<std::string> members;
    for (const Value& member : Val::get_list(lobby, "members"))
        members.push_back(Val::get_text(member, "id"));
    int shown = 0;
    for (const Value& player : client_->online()) {
        const std::string id = Val::get_text(player, "id");
        if (std::find(members.begin(), members.end(), id) != members.end()) continue;
        ++shown;
        KitBox* row = list->add(UiKit::row(10));
        row->setObjectName(QStringLiteral("online_row"));
        row->add(clipped_label(q(Val::get_text(player, "name")), UiKit::BODY, UiKit::TEXT, false),
                 1, Qt::AlignVCenter);
        row->add(end_button(UiKit::t("MP_INVITE_ONE"),
                            [this, id] {
                                client_->clear_notice();
                                client_->invite(id);
                            }),
                 0, Qt::AlignVCenter);
    }
    // Counts the rows drawn, not the players online: if all of them are already members, the text
    // for an empty list still appears.
    if (shown == 0)
        list->add(UiKit::label(UiKit::t("MP_NOBODY_ONLINE"), UiKit::SMALL, UiKit::DIM, true));
    col->add(UiKit::button(UiKit::t("BACK"), [this] { _switch(QStringLiteral("hub")); }));
}

// --- opening a match -------------------------------------------------------------------------

void MultiplayerScreen::_open_match(const std::string& match_id) {
    // One opening at a time. A second press, or a match_started signal for a match already being
    // opened, is dropped while the first is under way.
    if (pending_) return;
    pending_ = true;
    std::weak_ptr<int> alive = alive_;
    RemoteSession::open(
        *client_, match_id,
        [this, alive](std::shared_ptr<RemoteSession> session) {
            // Nobody to hand it to: its poll must not outlive the screen that asked.
            if (alive.expired()) {
                session->stop();
                return;
            }
            // Still pending while the screen leaves for the match: the poll is the match's now.
            Q_EMIT match_chosen(session);
        },
        [this, alive](const std::string& message) {
            if (alive.expired()) return;
            // Cleared on failure only, so that another match can be tried. An empty message stands
            // for a failed connection and gets the offline text.
            pending_ = false;
            client_->set_notice(message.empty() ? "MP_OFFLINE" : message);
            _rebuild();
        });
}

// --- layout and leaving ----------------------------------------------------------------------

void MultiplayerScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize costs a rebuild only when it changes the screen's shape; smaller changes are left
    // to the layouts. Before open there is nothing to lay out.
    if (client_ && ScreenShape::of(this) != wide_) _rebuild();
}

bool MultiplayerScreen::event(QEvent* event) {
    // A widget taken out of its parent is no longer shown but may live on for a while. Leaving
    // here stops its signals and timer at once instead of at its destruction.
    if (event->type() == QEvent::ParentChange && client_ && !parentWidget()) _leave_display();
    return QWidget::event(event);
}

void MultiplayerScreen::_leave_display() {
    // Runs once: both the loss of the parent and the destructor come here, and the second call
    // finds left_ set. A screen that was not opened has nothing to undo.
    if (left_ || !client_) return;
    left_ = true;
    client_->changed.disconnect(play_changed_);
    client_->match_started.disconnect(play_started_);
    chat_->changed.disconnect(chat_changed_);
    // The pending tick is cancelled, and since each tick arms the next, the chain ends with it.
    if (timer_ != 0) UiClock::shared().cancel(timer_);
    timer_ = 0;
    // An open under way keeps the poll: it is the match's now.
    if (!pending_) client_->stop_poll();
}
