// The home screen: its start, the mode switch, the main menu and its child screens; the sheets
// of new-match setup, stored matches, adoption and records follow in that order.
#include "client/home/home_screen.h"

#include <algorithm>
#include <utility>

#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "client/app/screen_shape.h"
#include "client/home/chat_screen.h"
#include "client/home/claim_picker.h"
#include "client/home/multiplayer_screen.h"
#include "client/home/settings_screen.h"
#include "client/home/tools_sheet.h"
#include "client/home/updater.h"
#include "client/home/wrap_button.h"
#include "client/sfx/sfx.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "net/chat_client.h"
#include "net/local_session.h"
#include "net/match_store.h"
#include "net/records.h"
#include "net/save_index.h"
#include "platform/build_info.h"
#include "platform/device.h"
#include "platform/ui_clock.h"

namespace {

// Runs the home screen as one widget tree that is redrawn per mode. The first show builds the
// backdrop, the root layer over it and the service connections; from then on set_mode stores the
// mode, and _draw clears the root and calls the builder for it. Builders read choices_, notice_,
// armed_delete_ and the optional service pointers, and the buttons made here act through _act,
// which ignores presses once left_ is set. A sheet built here keeps nothing itself: an action
// changes a member and redraws. The screen ends by setting left_ and emitting the signal for the
// player's choice.
constexpr double ROW_HEIGHT = 88;
constexpr double DELETE_WIDTH = 130;

// The size is passed along because a string_view need not end in a zero byte.
QString key_of(std::string_view key) {
    return QString::fromLatin1(key.data(), static_cast<int>(key.size()));
}

std::string text(const QString& s) {
    return s.toStdString();
}

// Names the widget after the key that built it, so that tests and tools can find it.
template <typename W>
W* keyed(W* widget, const QString& key) {
    widget->setObjectName(key);
    return widget;
}

// The label is the translation of key filled with values, while the object name stays the bare
// key, so a lookup by name does not depend on the language.
KitButton* key_button(const char* key, std::function<void()> press, bool active = false,
                      const Value& values = {}) {
    return keyed(UiKit::button(UiKit::t(key, values), std::move(press), active),
                 QString::fromLatin1(key));
}

// Builds the key from the preset's id: "skirmish" reads PRESET_SKIRMISH, and with the suffix
// "_SHORT" it reads PRESET_SKIRMISH_SHORT.
QString preset_name(std::string_view preset, const char* suffix = "") {
    return UiKit::t(QStringLiteral("PRESET_") + key_of(preset).toUpper() +
                    QString::fromLatin1(suffix));
}

// A stored match or record can name a faction this content does not have; its bare id is shown
// then.
QString faction_name(const Value& content, const std::string& faction) {
    const Value& record = Val::get(Val::get_map(content, "factions"), faction);
    if (!record.is_object()) return QString::fromStdString(faction);
    return UiKit::t(QString::fromStdString(Val::get_text(record, "name_key")));
}

// The darkening over the backdrop, and the menu column laid at its place in either layout.
class MenuShade : public QWidget {
  public:
    // The column is created before place runs, and place runs once here so that the margins hold
    // even before the first resize.
    MenuShade(bool wide, QWidget* parent) : QWidget(parent), wide_(wide) {
        auto* box = new QVBoxLayout(this);
        box->setSpacing(0);
        column_ = UiKit::column(12);
        box->addWidget(column_);
        place();
    }
    KitBox* column() const { return column_; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        place();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The gradient runs along the axis on which the menu is offset: left to right when wide,
        // top to bottom when upright. The stops are fractions of that length, so they follow every
        // resize.
        QLinearGradient g =
            wide_ ? QLinearGradient(0, 0, width(), 0) : QLinearGradient(0, 0, 0, height());
        // Upright the menu sits at the foot; wide, at the right edge.
        const std::array<std::pair<double, double>, 5> upright{
            {{0, 0.8}, {0.2, 0.25}, {0.42, 0.1}, {0.6, 0.94}, {1, 1}}};
        // The opacity reaches 0.94 at 62 percent of the width, which leaves the left part of the
        // backdrop visible and gives the menu text a dark ground.
        const std::array<std::pair<double, double>, 5> sideways{
            {{0, 0.05}, {0.35, 0.1}, {0.55, 0.7}, {0.62, 0.94}, {1, 1}}};
        for (const auto& [at, opacity] : wide_ ? sideways : upright)
            g.setColorAt(at, UiKit::alpha(UiKit::SOLID, opacity));
        p.fillRect(rect(), g);
    }

  private:
    // Works in design units, which is why the pixel width is divided by the scale before px turns
    // the result back into pixels. A scale of 0 or less counts as 1. Wide, the left margin is what
    // remains after the menu column, the right safe side and a gap of 20. On a window too narrow
    // for that the sum falls below 20 + left, and max keeps the margin at that least value.
    void place() {
        const auto [left, right] = UiKit::safe_sides(this);
        const double scale = ScreenShape::scale() > 0 ? ScreenShape::scale() : 1.0;
        double l = 20 + left;
        if (wide_) l = std::max(width() / scale - HomeScreen::MENU_COLUMN - right - 20, 20 + left);
        layout()->setContentsMargins(UiKit::px(l), 0, UiKit::px(20 + right), 0);
    }

    bool wide_;
    KitBox* column_;
};

// The crest: the packaged image kept square and sharp, or the drawn army mark without it.
class Crest : public QWidget {
  public:
    Crest(QImage image, double size) : image_(std::move(image)) {
        setFixedSize(UiKit::px(size), UiKit::px(size));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    // Smoothing is off so that the pixels stay sharp when scaled. The aspect ratio is kept and the
    // rest left empty: a 100 x 50 image in a 64 x 64 widget is drawn 64 x 32, centred.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QSize fitted = image_.size().scaled(size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), fitted);
        target.moveCenter(rect().center());
        p.drawImage(target, image_);
    }

  private:
    QImage image_;
};

// Takes up spare height in a column, which pushes whatever follows it to the foot.
QWidget* flexible_gap() {
    auto* gap = new QWidget;
    gap->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return gap;
}

}  // namespace

// Only stores its inputs. Building waits for the first show, so the owner can create the screen
// without starting music or service calls.
HomeScreen::HomeScreen(const Value& content, const HomeServices& services, QWidget* parent)
    : Screen(parent), content_(content), services_(services) {}

HomeScreen::~HomeScreen() {
    // The slot captures this without a guard, and the chat client can outlive the screen, so the
    // connection must end here.
    if (chat_changed_ != 0 && services_.chat) services_.chat->changed.disconnect(chat_changed_);
    // Cancels a check in flight before the screen it reports to is gone.
    delete updater_;
}

// --- start and the mode switch ---------------------------------------------------------------

void HomeScreen::showEvent(QShowEvent* event) {
    // A screen can be shown many times, but the layers and connections may be made only once. They
    // are built before the base class handles the event.
    if (!started_) _start();
    Screen::showEvent(event);
}

void HomeScreen::_start() {
    started_ = true;
    // The factory may be absent or may return null. A plain panel then takes its place, so root_
    // below has a parent in either case.
    if (services_.backdrop) backdrop_ = services_.backdrop(content_, this);
    if (!backdrop_) {
        KitPanel* plain = UiKit::panel(false, false, true);
        plain->setParent(this);
        backdrop_ = plain;
    }
    backdrop_->setObjectName(QStringLiteral("backdrop"));
    backdrop_->show();
    Sfx::music(QStringLiteral("menu"));
    // The 2D layers lie in the backdrop's own widget, over its table.
    root_ = new QWidget(backdrop_);
    root_->setObjectName(QStringLiteral("home_root"));
    auto* box = new QVBoxLayout(root_);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    root_->show();
    // Only the menu shows the unread count, so other modes ignore the change; a redraw there would
    // clear the child screen or sheet in use.
    if (services_.chat) {
        chat_changed_ = services_.chat->changed.connect([this] {
            if (mode_ == key_of(MENU)) _draw();
        });
    }
    // Without ports there is no updater, and the menu's version line then shows the idle state
    // with no button.
    if (services_.ports) {
        std::vector<std::string> servers = services_.update_servers;
        // An empty list from the services means the built-in servers.
        if (servers.empty()) servers.assign(Updater::SERVERS.begin(), Updater::SERVERS.end());
        updater_ = new Updater(*services_.ports, std::move(servers), 1.0, this);
        connect(updater_, &Updater::changed, this, [this] {
            if (mode_ == key_of(MENU)) _draw();
        });
    }
    // The shape must be known before the first _draw, as the builders choose their layout by
    // wide_.
    wide_ = ScreenShape::of(this);
    _layout_layers();
    _draw();
    // Without a display the screen is drawn, but neither the update check nor the chat peek is
    // begun.
    if (!Device::has_display()) return;
    if (updater_) updater_->check();
    if (services_.chat) {
        QPointer<HomeScreen> self(this);
        // The peek runs after this frame, when the screen may already be gone; the guarded pointer
        // turns the call into nothing then.
        UiClock::shared().end_of_frame([self] {
            if (self && self->services_.chat) self->services_.chat->peek();
        });
    }
}

// Geometry follows every resize, but the sheets are rebuilt only when the shape flips between wide
// and upright. The new shape is stored before the early return for a child screen, so the next
// _draw uses it.
void HomeScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    if (!started_) return;
    _layout_layers();
    const bool wide = ScreenShape::of(this);
    if (wide == wide_) return;
    wide_ = wide;
    // A child screen stays as it stands, with its state and typed text; it follows its size.
    // So does a tools sheet between its running line and the check's result.
    if (child_ || (tools_sheet() && tools_sheet()->running())) return;
    _draw();
}

// The root lies inside the backdrop, so it takes the backdrop's own rectangle, which starts at 0,
// 0. Raising it keeps the menu above any other child the backdrop has.
void HomeScreen::_layout_layers() {
    if (backdrop_) backdrop_->setGeometry(rect());
    if (root_) {
        root_->setGeometry(backdrop_ ? backdrop_->rect() : rect());
        root_->raise();
    }
}

// Has no effect before the first show, since _start will lay everything out itself. The settings
// screen is asked to rebuild rather than being recreated, and a sheet without a child screen is
// simply drawn again.
void HomeScreen::rebuild() {
    if (!started_) return;
    wide_ = ScreenShape::of(this);
    // A new scale: the child screen redraws itself in place, keeping what it holds.
    if (auto* settings = qobject_cast<SettingsScreen*>(child_.data())) {
        settings->rebuild();
        return;
    }
    // The lobby and the chat room keep their typed text and draw anew at their next change.
    if (child_ || (tools_sheet() && tools_sheet()->running())) return;
    _draw();
}

void HomeScreen::set_mode(std::string_view mode) {
    set_mode(key_of(mode));
}

// Clears the notice, so a message never follows the player to another sheet. An action that wants
// its message seen must therefore set notice_ and call _draw, not set_mode.
void HomeScreen::set_mode(const QString& mode) {
    mode_ = mode;
    notice_.clear();
    _draw();
}

// Wraps a button's action with the checks they all share. Once the screen has left, a second press
// does nothing, so one screen cannot hand on two matches. The old notice is cleared before the
// action runs, which lets the action set a new one. Every press also disarms a pending delete,
// unless keeps_armed is set, as it is for the delete buttons themselves.
std::function<void()> HomeScreen::_act(std::function<void()> action, bool keeps_armed) {
    QPointer<HomeScreen> self(this);
    return [self, action = std::move(action), keeps_armed] {
        if (!self || self->left_) return;
        if (!keeps_armed) self->armed_delete_.clear();
        self->notice_.clear();
        action();
    };
}

void HomeScreen::_leave(std::shared_ptr<LocalSession> session) {
    // Set before the signal goes out, so that anything a receiver triggers already finds the
    // screen closed to further presses.
    left_ = true;
    Q_EMIT match_chosen(std::move(session));
}

// Builds the current mode from nothing. Unless the caller asks to keep it, an armed delete is
// dropped, so any other redraw, such as one after the window changes shape, makes the player
// confirm anew.
void HomeScreen::_draw(bool keep_armed) {
    if (!root_) return;
    if (!keep_armed) armed_delete_.clear();
    UiKit::clear(root_);
    // Reset before the builder runs: only the settings, lobby and chat builders set child_, and
    // only the tools builder sets tools_. A stale value would make resizeEvent and rebuild hold
    // back a redraw.
    child_ = nullptr;
    tools_ = nullptr;
    if (mode_ == key_of(NEW)) {
        _build_new();
    } else if (mode_ == key_of(FACTIONS)) {
        _build_factions();
    } else if (mode_ == key_of(MATCHES)) {
        _build_matches();
    } else if (mode_ == key_of(ADOPT)) {
        _build_adopt();
    } else if (mode_ == key_of(RECORDS)) {
        _build_records();
    } else if (mode_ == key_of(SETTINGS)) {
        _build_settings();
    } else if (mode_ == key_of(MORE)) {
        _build_more();
    } else if (mode_ == key_of(MULTIPLAYER) && services_.play && services_.chat) {
        _build_multiplayer();
    } else if (mode_ == key_of(CHAT) && services_.chat) {
        _build_chat();
    } else {
        // Also reached by an unknown mode and by the lobby or chat modes when their services are
        // absent. The builders for those two dereference the pointers without a test and rely on
        // this.
        _build_menu();
    }
}

// Prefers the index, else lists the store directly, and with neither returns an empty list, so
// callers need no test for null.
Value HomeScreen::_saves() const {
    if (services_.saves) return services_.saves->list();
    if (services_.ports) return MatchStore::list_all(*services_.ports, content_);
    return Value::array();
}

// Wraps the stored number into the list, negative values too: with 4 factions, 5 gives index 1 and
// -1 gives ((-1 % 4) + 4) % 4 = 3. No factions give an empty id, which also avoids a division by
// zero.
QString HomeScreen::_faction_id() const {
    const Value& ids = Val::get_list(content_, "faction_ids");
    if (ids.empty()) return {};
    const int64_t n = Val::size(ids);
    const int64_t at = ((choices_.faction % n) + n) % n;
    return QString::fromStdString(Val::to_text(ids[static_cast<size_t>(at)]));
}

// --- the parts every sheet shares -------------------------------------------------------------

KitBox* HomeScreen::_frame(const QString& title_key) {
    // Every sheet stands on this page and fills the returned column from the top. The page is
    // named after the mode, for instance "sheet/" followed by the value of mode_.
    KitPanel* page = UiKit::panel(false, false, true);
    page->setObjectName(QStringLiteral("sheet/") + mode_);
    root_->layout()->addWidget(page);
    page->layout()->setContentsMargins(0, 0, 0, 0);
    UiKit::fit_width(page, 20);
    KitBox* column = UiKit::column(12);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    page->layout()->addWidget(column);
    const auto [top, bottom] = UiKit::safe_padding(this);
    // Keeps the title clear of the screen's unsafe top edge; _back_row does the same at the foot.
    column->add(UiKit::spacer(top + 12));
    if (!title_key.isEmpty())
        column->add(
            keyed(UiKit::title(UiKit::t(title_key), UiKit::DISPLAY, UiKit::EDGE, true), title_key));
    return column;
}

// Must be the last thing added to a sheet, since it ends with the spacer for the bottom edge. The
// optional second widget shares the row in equal width, which the wide layouts use for their main
// action.
KitBox* HomeScreen::_back_row(KitBox* column, std::string_view target, QWidget* second) {
    KitBox* row = column->add(UiKit::row(12));
    const QString to = key_of(target);
    row->add(key_button("BACK", _act([this, to] { set_mode(to); })), 1);
    if (second) row->add(second, 1);
    const auto [top, bottom] = UiKit::safe_padding(this);
    column->add(UiKit::spacer(bottom + 12));
    return row;
}

// Adds nothing when there is no notice, so a sheet has no empty line.
void HomeScreen::_notice_line(KitBox* column) {
    if (notice_.isEmpty()) return;
    column->add(
        keyed(UiKit::label(notice_, UiKit::SMALL, UiKit::BAD, true), QStringLiteral("notice")));
}

// --- the main menu ------------------------------------------------------------------------------

void HomeScreen::_build_menu() {
    auto* shade = new MenuShade(wide_, nullptr);
    shade->setObjectName(QStringLiteral("menu"));
    root_->layout()->addWidget(shade);
    // The backdrop comes from a factory and is known here only as a QWidget, so its set_room is
    // looked up by name and called only if it exists. Wide, it is told the width the menu takes,
    // the column plus a gap of 40; upright it gets 0.
    if (backdrop_ && backdrop_->metaObject()->indexOfMethod("set_room(double)") >= 0)
        QMetaObject::invokeMethod(backdrop_, "set_room", Qt::DirectConnection,
                                  Q_ARG(double, wide_ ? MENU_COLUMN + 40 : 0.0));
    KitBox* col = shade->column();
    const auto [top, bottom] = UiKit::safe_padding(this);
    col->add(UiKit::spacer(top));
    col->add(
        keyed(UiKit::wordmark(UiKit::t("HOME_TITLE"), wide_ ? UiKit::DISPLAY : UiKit::DISPLAY + 8),
              QStringLiteral("HOME_TITLE")));
    col->add(keyed(centred(UiKit::label(UiKit::t("MENU_TAGLINE"), UiKit::SMALL, UiKit::DIM, true)),
                   QStringLiteral("MENU_TAGLINE")));
    col->add(flexible_gap(), 1);

    // Exactly one of the first two buttons is the highlighted one: Continue if an unfinished match
    // can be resumed, otherwise the campaign button.
    const Value entry = continue_entry(_saves());
    if (!entry.is_null()) {
        // The id is copied out, because the entry is gone by the time the button is pressed.
        const QString id = QString::fromStdString(Val::get_text(entry, "id"));
        col->add(key_button("MENU_CONTINUE", _act([this, id] { _open(id); }), true,
                            match_values(content_, entry)));
    }
    col->add(key_button("MENU_CAMPAIGN", _act([this] { set_mode(NEW); }), entry.is_null()));
    KitButton* multiplayer =
        col->add(key_button("MENU_MULTIPLAYER", _act([this] { set_mode(MULTIPLAYER); })));
    // The same condition as in _draw, which would show the menu again if the lobby were asked for
    // without both services.
    multiplayer->setEnabled(services_.play && services_.chat);

    KitBox* three = col->add(UiKit::row(12));
    three->add(key_button("MENU_RECORDS", _act([this] { set_mode(RECORDS); })), 1);
    // Without a chat client the count is 0, so the plain label is used and the button is disabled
    // below.
    const int64_t unread = services_.chat ? services_.chat->unread() : 0;
    KitButton* chat =
        unread > 0 ? three->add(key_button("MENU_CHAT_UNREAD", _act([this] { set_mode(CHAT); }),
                                           true, {{"count", unread}}),
                                1)
                   : three->add(key_button("MENU_CHAT", _act([this] { set_mode(CHAT); })), 1);
    chat->setEnabled(services_.chat != nullptr);
    three->add(key_button("MENU_SETTINGS", _act([this] { set_mode(SETTINGS); })), 1);
    _build_version_line(col);
    col->add(UiKit::spacer(bottom));
}

void HomeScreen::_build_version_line(KitBox* column) {
    // An absent updater is shown as idle with an empty result, so the line can be built the same
    // way in both cases.
    const Updater::State state = updater_ ? updater_->state() : Updater::State::IDLE;
    const Value& latest = updater_ ? updater_->latest() : Val::empty_map();
    const Value values = {{"version", std::string(BuildInfo::version())},
                          {"build", Updater::build()},
                          {"name", Val::get_text(latest, "name")},
                          {"notes", Val::get_text(latest, "notes")}};
    KitBox* row = column->add(UiKit::row(12));
    // The state's name completes the key of the second line. The same values serve both texts.
    const QString state_key = QStringLiteral("UPDATE_") + Updater::state_name(state);
    KitLabel* line = UiKit::label(
        UiKit::t("HOME_SUBTITLE", values) + QLatin1Char('\n') + UiKit::t(state_key, values),
        UiKit::FINE, UiKit::DIM, true);
    // Keeps the untranslated key on the widget, so the shown state can be read without parsing the
    // text.
    line->setProperty("state_key", state_key);
    row->add(keyed(line, QStringLiteral("HOME_SUBTITLE")), 1, Qt::AlignVCenter);
    if (!updater_) return;
    const bool available = state == Updater::State::AVAILABLE;
    // What the button does is fixed when it is drawn. It stays right because each change of the
    // updater redraws the menu, and with it this button.
    KitButton* button =
        key_button(available ? "UPDATE_GET" : "UPDATE_CHECK", _act([this, available] {
                       if (available)
                           updater_->install();
                       else
                           updater_->check();
                   }),
                   available);
    button->set_text_size(UiKit::SMALL);
    button->setMinimumWidth(UiKit::px(250));
    // Stops a second check from being asked for while one is running.
    button->setEnabled(state != Updater::State::CHECKING);
    row->add(button, 0, Qt::AlignVCenter);
}

// --- the settings child screen ------------------------------------------------------------

void HomeScreen::_build_settings() {
    auto* settings = new SettingsScreen;
    settings->setObjectName(QStringLiteral("settings"));
    root_->layout()->addWidget(settings);
    // Marks the screen as a child, so resizes leave it standing with its state.
    child_ = settings;
    connect(settings, &SettingsScreen::closed, this, [this] {
        if (!left_) set_mode(MENU);
    });
    // Opened after the connection is made, so a signal sent while it opens is not lost. The
    // wrapped action is how the settings screen leads on to the tools sheet.
    settings->open(UiKit::safe_padding(this), _act([this] { set_mode(MORE); }));
}

// --- the tools sheet, the lobby and the chat room -------------------------------------------

ToolsSheet* HomeScreen::tools_sheet() const {
    // Gives null unless the tools sheet is up, so callers test the result before asking whether it
    // is running.
    return qobject_cast<ToolsSheet*>(tools_.data());
}

// Emits one of the base class's signals, given as a member pointer, at most once: left_ is tested
// and set before the emission, as in _leave.
void HomeScreen::_leave_by(void (Screen::*signal)()) {
    if (left_) return;
    left_ = true;
    Q_EMIT(this->*signal)();
}

void HomeScreen::_build_more() {
    auto* tools = new ToolsSheet(content_, services_.run_reference, root_);
    tools->setObjectName(QStringLiteral("tools"));
    root_->layout()->addWidget(tools);
    // Stored in tools_ and not in child_, because this sheet may be rebuilt on a new shape or
    // scale, except while its check is running.
    tools_ = tools;
    // The check's text is kept on this screen, so a rebuilt sheet gets it back through open.
    connect(tools, &ToolsSheet::check_changed, this,
            [this](const QString& text) { check_text_ = text; });
    connect(tools, &ToolsSheet::closed, this, [this] {
        if (!left_) set_mode(MENU);
    });
    connect(tools, &ToolsSheet::proof_chosen, this, [this] { _leave_by(&Screen::proof_chosen); });
    connect(tools, &ToolsSheet::preview_chosen, this,
            [this] { _leave_by(&Screen::preview_chosen); });
    tools->open(UiKit::safe_padding(this), check_text_);
}

void HomeScreen::_build_multiplayer() {
    auto* lobby = new MultiplayerScreen(root_);
    lobby->setObjectName(QStringLiteral("multiplayer"));
    root_->layout()->addWidget(lobby);
    // The lobby holds typed text and its own state, so it counts as a child and is not redrawn on
    // a resize.
    child_ = lobby;
    connect(lobby, &MultiplayerScreen::closed, this, [this] {
        if (!left_) set_mode(MENU);
    });
    connect(lobby, &MultiplayerScreen::match_chosen, this,
            [this](std::shared_ptr<MatchSession> session) {
                // A null session is ignored without setting left_, so the player can still choose
                // something else.
                if (left_ || !session) return;
                left_ = true;
                Q_EMIT match_chosen(std::move(session));
            });
    lobby->open(content_, *services_.play, *services_.chat, UiKit::safe_padding(this));
}

void HomeScreen::_build_chat() {
    auto* room = new ChatScreen(root_);
    room->setObjectName(QStringLiteral("chat"));
    root_->layout()->addWidget(room);
    child_ = room;
    connect(room, &ChatScreen::closed, this, [this] {
        if (!left_) set_mode(MENU);
    });
    // The chat client is borrowed from the services and passed by reference; _draw has already
    // tested the pointer.
    room->open(*services_.chat, UiKit::safe_padding(this));
}

// --- new-match setup ----------------------------------------------------------------------------

Value HomeScreen::start_plan(const Value& content, const Choices& choices, bool tutorial) {
    // Turns the setup choices into the plan _start_match reads. Stored choices are brought into
    // range here, so an index outside its table picks the nearest end instead of reading past it.
    // The tutorial overrides them with two seats, one human, the skirmish preset, level 1 and the
    // default lord; only the faction is kept.
    const Value& ids = Val::get_list(content, "faction_ids");
    const int64_t count = Val::size(ids);
    const int64_t seats =
        tutorial ? 2
                 : OPPONENT_CHOICES[static_cast<size_t>(std::clamp(
                       choices.opponents, 0, static_cast<int>(OPPONENT_CHOICES.size()) - 1))] +
                       1;
    Value factions = Value::array();
    // Seats take factions in content order from the chosen one on, wrapping at the end: with 4
    // factions, choice 2 and 3 seats, they get the indexes 2, 3 and 0. More seats than factions
    // repeat them, and content without factions gives an empty list.
    for (int64_t seat = 0; seat < seats && count > 0; ++seat)
        factions.push_back(
            ids[static_cast<size_t>((((choices.faction + seat) % count) + count) % count)]);
    Value human = Value::array();
    // People sit in the first seats. A count of 5 at 3 seats is cut to 3 and gives seats 0, 1 and
    // 2; at least one seat is human.
    const int64_t humans = tutorial ? 1 : std::clamp<int64_t>(choices.humans, 1, seats);
    for (int64_t seat = 0; seat < humans; ++seat) human.push_back(seat);
    const size_t preset =
        static_cast<size_t>(std::clamp(choices.preset, 0, static_cast<int>(PRESETS.size()) - 1));
    return {{"factions", std::move(factions)},
            {"human", std::move(human)},
            {"preset", tutorial ? std::string("skirmish") : std::string(PRESETS[preset])},
            {"level", tutorial ? 1 : std::clamp(choices.level, 1, 3)},
            {"lords", Value::array({tutorial ? std::string() : text(choices.lord)})}};
}

void HomeScreen::_cycle_opponents() {
    choices_.opponents = (choices_.opponents + 1) % static_cast<int>(OPPONENT_CHOICES.size());
    // Fewer opponents mean fewer seats, so the number of people is lowered to fit. Going from 3
    // opponents to 1 turns 4 people into 2.
    choices_.humans =
        std::min(choices_.humans, OPPONENT_CHOICES[static_cast<size_t>(choices_.opponents)] + 1);
    _draw();
}

void HomeScreen::_cycle_humans() {
    const int seats = OPPONENT_CHOICES[static_cast<size_t>(choices_.opponents)] + 1;
    // Runs from 1 to the number of seats and starts over: with 3 seats it goes 1, 2, 3, 1.
    choices_.humans = (choices_.humans % seats) + 1;
    _draw();
}

void HomeScreen::_build_new() {
    KitBox* sheet = _frame(QStringLiteral("NEW_TITLE"));
    // Upright, the parts go straight into the sheet. Wide, the height is short, so they go into a
    // scrolling column and only the title and the foot row stay fixed.
    KitBox* body = sheet;
    if (wide_) {
        auto* holder = new QWidget;
        holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        sheet->add(holder, 1);
        body = UiKit::scroll_column(holder, 12);
    }
    body->add(ClaimPicker::summary(content_, _faction_id(), choices_.lord));
    body->add(key_button("NEW_FACTION", _act([this] { set_mode(FACTIONS); })));

    KitBox* seats = body->add(UiKit::row(12));
    seats->add(key_button("HOME_OPPONENTS", _act([this] { _cycle_opponents(); }), false,
                          {{"count", OPPONENT_CHOICES[static_cast<size_t>(choices_.opponents)]}}),
               1);
    seats->add(key_button("HOME_PASS", _act([this] { _cycle_humans(); }), false,
                          {{"count", choices_.humans}}),
               1);

    KitBox* rules = body->add(UiKit::row(12));
    KitButton* preset = rules->add(
        key_button("HOME_PRESET", _act([this] {
                       choices_.preset = (choices_.preset + 1) % static_cast<int>(PRESETS.size());
                       _draw();
                   }),
                   false,
                   {{"preset", text(preset_name(PRESETS[static_cast<size_t>(choices_.preset)]))}}),
        1);
    preset->set_text_size(UiKit::SMALL);
    rules->add(
        key_button("HOME_LEVEL", _act([this] {
                       // Steps through the levels 1, 2, 3 and back to 1, the range start_plan
                       // accepts.
                       choices_.level = (choices_.level % 3) + 1;
                       _draw();
                   }),
                   false,
                   {{"level", text(UiKit::t(QStringLiteral("LEVEL_%1").arg(choices_.level)))}}),
        1);

    KitBox* more = body->add(UiKit::row(12));
    more->add(key_button("HOME_TUTORIAL", _act([this] { _start_match(true); })), 1);
    more->add(key_button("MENU_MATCHES", _act([this] { set_mode(MATCHES); }), false,
                         {{"count", Val::size(_saves())}}),
              1);
    _notice_line(body);

    KitButton* start = key_button("HOME_START", _act([this] { _start_match(false); }), true);
    // Wide, Start shares the row with Back to save height; upright it has a line of its own,
    // pushed to the foot by the gap.
    if (wide_) {
        _back_row(sheet, MENU, start);
    } else {
        sheet->add(flexible_gap(), 1);
        sheet->add(start);
        _back_row(sheet);
    }
}

void HomeScreen::_start_match(bool tutorial) {
    if (!services_.ports) return;
    const Value plan = start_plan(content_, choices_, tutorial);
    // LocalSession::create takes plain vectors, so the plan's lists are unpacked into them first.
    std::vector<std::string> factions;
    for (const Value& f : Val::get_list(plan, "factions")) factions.push_back(Val::to_text(f));
    std::vector<int64_t> human;
    for (const Value& h : Val::get_list(plan, "human")) human.push_back(Val::to_int(h));
    std::vector<std::string> lords;
    for (const Value& l : Val::get_list(plan, "lords")) lords.push_back(Val::to_text(l));
    std::string problem;
    std::shared_ptr<LocalSession> session = LocalSession::create(
        *services_.ports, content_, factions, human, Val::get_text(plan, "preset"),
        Val::get_int(plan, "level"), tutorial, lords, &problem);
    // The choices stay as they are, so the player sees the reason on the same sheet and can change
    // something or try again.
    if (!session) {
        notice_ = UiKit::t("HOME_START_FAILED", {{"problem", problem}});
        _draw();
        return;
    }
    // Its first save failed before anyone could hear of it: no match to hand on; the next
    // press makes another.
    if (!session->save_problem().empty()) {
        notice_ = UiKit::t("HOME_SAVE_FAILED", {{"reason", session->save_problem()}});
        _draw();
        return;
    }
    _leave(std::move(session));
}

void HomeScreen::_build_factions() {
    KitBox* sheet = _frame(QStringLiteral("PICK_TITLE"));
    auto* holder = new QWidget;
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    sheet->add(holder, 1);
    KitBox* col = UiKit::scroll_column(holder, 12);
    // These buttons do not go through _act, so the callback makes the same checks itself: the
    // screen must still exist and must not have left.
    ClaimPicker::fill(
        col, content_, _faction_id(), choices_.lord,
        [this, self = QPointer<HomeScreen>(this)](const QString& faction, const QString& lord) {
            if (!self || left_) return;
            // Turns the id back into a position, since choices_ stores the faction as an index
            // into this list. An id that is not listed leaves the earlier choice.
            const Value& ids = Val::get_list(content_, "faction_ids");
            for (size_t i = 0; i < ids.size(); ++i)
                if (Val::to_text(ids[i]) == text(faction)) choices_.faction = static_cast<int>(i);
            choices_.lord = lord;
            // The redraw clears the very cards this callback came from, so it stands last.
            set_mode(NEW);
        });
    _back_row(sheet, NEW);
}

// --- stored matches -----------------------------------------------------------------------------

Value HomeScreen::match_values(const Value& content, const Value& entry) {
    // Gives every row text and the Continue button the same set of values. "ruleset" is the one
    // the match was saved with and "current" the content's own, so a text can name both.
    return {{"faction", text(faction_name(content, Val::get_text(entry, "faction")))},
            {"seats", Val::get_int(entry, "seats")},
            {"round", Val::get_int(entry, "round")},
            {"cap", Val::get_int(entry, "round_cap")},
            {"ruleset", Val::get_text(entry, "ruleset")},
            {"current", Val::get_text(Val::get(content, "rules"), "ruleset")}};
}

// The order decides: adoptable is tested first and wins over playable. Only entries that are
// neither are told apart by their status, and any status not named here counts as corrupt.
QString HomeScreen::row_key(const Value& entry) {
    if (Val::get_bool(entry, "adoptable")) return QStringLiteral("HOME_MATCH_OTHER_RULES");
    if (Val::get_bool(entry, "playable"))
        return Val::get_bool(entry, "finished") ? QStringLiteral("HOME_MATCH_DONE")
                                                : QStringLiteral("HOME_MATCH_ROW");
    const std::string status = Val::get_text(entry, "status");
    if (status == MatchStore::NEWER) return QStringLiteral("HOME_MATCH_NEWER");
    if (status == MatchStore::OTHER_RULESET) return QStringLiteral("HOME_MATCH_RULES_LOST");
    return QStringLiteral("HOME_MATCH_CORRUPT");
}

// Picks the latest unfinished match that can be played, or null if there is none. Equal times are
// settled by the greater id, so the choice does not depend on list order: "a" and "b" both updated
// at 50 and "c" at 40 give "b". Anything but a list counts as empty.
Value HomeScreen::continue_entry(const Value& entries) {
    const Value* best = nullptr;
    for (const Value& e : Val::is_list(entries) ? entries : Val::empty_list()) {
        if (!Val::get_bool(e, "playable") || Val::get_bool(e, "finished")) continue;
        if (!best) {
            best = &e;
            continue;
        }
        const int64_t ue = Val::get_int(e, "updated"), ub = Val::get_int(*best, "updated");
        if (ue > ub || (ue == ub && Val::get_text(e, "id") > Val::get_text(*best, "id"))) best = &e;
    }
    return best ? *best : Value();
}

void HomeScreen::_build_matches() {
    KitBox* sheet = _frame(QStringLiteral("HOME_MATCHES"));
    _notice_line(sheet);
    auto* holder = new QWidget;
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    sheet->add(holder, 1);
    KitBox* col = UiKit::scroll_column(holder, 8);
    // Read anew at each draw, so the list shows the result of a delete or of a failed open.
    const Value entries = _saves();
    if (entries.empty())
        col->add(keyed(UiKit::label(UiKit::t("HOME_NO_MATCHES"), UiKit::BODY, UiKit::DIM, true),
                       QStringLiteral("HOME_NO_MATCHES")));
    for (const Value& entry : entries) {
        const QString id = QString::fromStdString(Val::get_text(entry, "id"));
        const QString key = row_key(entry);
        const QString name = key + QLatin1Char('/') + id;
        const QString line = UiKit::t(key, match_values(content_, entry));
        KitBox* row = col->add(UiKit::row(10));
        // Only an entry that _open can act on becomes a button; the others are plain dimmed text,
        // but can still be deleted.
        if (Val::get_bool(entry, "playable") || Val::get_bool(entry, "adoptable")) {
            row->add(keyed(new WrapButton(line, UiKit::SMALL, UiKit::TEXT, ROW_HEIGHT,
                                          _act([this, id] { _open(id); })),
                           name),
                     1);
        } else {
            row->add(keyed(UiKit::label(line, UiKit::SMALL, UiKit::DIM, true), name), 1);
        }
        // Compared by match id, so just one row asks for confirmation, in the warning colour and
        // under its own object name.
        const bool armed = armed_delete_ == id;
        auto* del = new WrapButton(UiKit::t(armed ? "HOME_DELETE_CONFIRM" : "HOME_DELETE"),
                                   UiKit::SMALL, armed ? UiKit::BAD : UiKit::TEXT, ROW_HEIGHT,
                                   _act([this, id] { _delete(id); }, true));
        del->setMinimumWidth(UiKit::px(DELETE_WIDTH));
        del->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        row->add(keyed(del, (armed ? QStringLiteral("HOME_DELETE_CONFIRM/")
                                   : QStringLiteral("HOME_DELETE/")) +
                                id),
                 0, Qt::AlignVCenter);
        // Stands under the row as a line of its own, as it adds to the entry's state and does not
        // replace it.
        if (Val::get_text(entry, "status") == MatchStore::MIGRATED)
            col->add(
                keyed(UiKit::label(UiKit::t("HOME_MATCH_MIGRATED"), UiKit::FINE, UiKit::DIM, true),
                      QStringLiteral("HOME_MATCH_MIGRATED/") + id));
    }
    _back_row(sheet);
}

void HomeScreen::_open(const QString& match_id) {
    if (!services_.ports) return;
    MatchStore::Loaded loaded =
        MatchStore::load_match(*services_.ports, text(match_id), content_, true);
    // Both tests are needed: the session is moved out to the receiver, so there must be one.
    if (loaded.playable() && loaded.session) {
        _leave(std::move(loaded.session));
        return;
    }
    if (loaded.adoptable()) {
        // The id must be stored before set_mode, which draws the adoption sheet at once and loads
        // the match by it.
        adopt_id_ = match_id;
        set_mode(ADOPT);
        return;
    }
    // It changed since it was listed: show what the store holds now.
    if (services_.saves) services_.saves->forget(text(match_id));
    _draw();
}

// Deleting takes two presses on the same row. The first stores the id and redraws with it kept; a
// press on another row moves the arming there and deletes nothing.
void HomeScreen::_delete(const QString& match_id) {
    if (armed_delete_ != match_id) {
        armed_delete_ = match_id;
        _draw(true);
        return;
    }
    armed_delete_.clear();
    const bool gone = services_.ports && MatchStore::remove(*services_.ports, text(match_id));
    // The index drops its entry even when the removal failed, so the next list does not rest on
    // what it held before.
    if (services_.saves) services_.saves->forget(text(match_id));
    // Without ports nothing can be removed, and this counts as a failure too. The list is redrawn
    // in either case.
    if (!gone) notice_ = UiKit::t("HOME_DELETE_FAILED");
    _draw();
}

// --- adoption -----------------------------------------------------------------------------------

void HomeScreen::_build_adopt() {
    KitBox* sheet = _frame(QStringLiteral("ADOPT_TITLE"));
    // Loaded again rather than passed on from _open, so every redraw shows the current state.
    // Without ports an empty result stands in, and the button below depends on it.
    const MatchStore::Loaded loaded =
        services_.ports ? MatchStore::load_match(*services_.ports, text(adopt_id_), content_, false)
                        : MatchStore::Loaded{};
    auto* holder = new QWidget;
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    sheet->add(holder, 1);
    KitBox* col = UiKit::scroll_column(holder, 12);
    col->add(keyed(
        UiKit::label(UiKit::t("ADOPT_BODY",
                              {{"ruleset", loaded.ruleset},
                               {"current", Val::get_text(Val::get(content_, "rules"), "ruleset")}}),
                     UiKit::BODY, UiKit::TEXT, true),
        QStringLiteral("ADOPT_BODY")));
    _notice_line(col);
    KitButton* go = key_button("ADOPT_CONTINUE", _act([this] { _adopt(); }), true);
    // The match may no longer be adoptable by the time of this draw; the sheet then offers only
    // the way back.
    go->setEnabled(loaded.adoptable());
    if (wide_) {
        _back_row(sheet, MATCHES, go);
    } else {
        sheet->add(go);
        _back_row(sheet, MATCHES);
    }
}

void HomeScreen::_adopt() {
    if (!services_.ports) return;
    MatchStore::Loaded loaded = MatchStore::adopt(*services_.ports, text(adopt_id_), content_);
    // Adoption can change the stored match, so the index must not keep its old entry, whatever the
    // outcome.
    if (services_.saves) services_.saves->forget(text(adopt_id_));
    if (!loaded.session) {
        // With no session there is nothing to continue here, so the player returns to the list,
        // which is read again.
        set_mode(MATCHES);
        return;
    }
    // The session exists but could not be saved. It is not handed on; the sheet stays and shows
    // the reason.
    if (!loaded.session->save_problem().empty()) {
        notice_ = UiKit::t("HOME_SAVE_FAILED", {{"reason", loaded.session->save_problem()}});
        _draw();
        return;
    }
    _leave(std::move(loaded.session));
}

// --- records ------------------------------------------------------------------------------------

void HomeScreen::_build_records() {
    // Adds records from the stored matches once per screen, before load_all below reads them. The
    // flag is set first, so later draws and filter changes skip the work.
    if (!backfilled_ && services_.ports) {
        backfilled_ = true;
        Records::backfill(*services_.ports, content_, _saves());
    }
    KitBox* sheet = _frame(QStringLiteral("RECORDS_TITLE"));
    // A filter of -1 means all presets and becomes an empty string, which the record calls below
    // take as their preset argument.
    const std::string preset = records_filter_ < 0
                                   ? std::string()
                                   : std::string(PRESETS[static_cast<size_t>(records_filter_)]);
    const QString shown = preset.empty() ? UiKit::t("RECORDS_ALL") : preset_name(preset);
    sheet->add(key_button("RECORDS_FILTER", _act([this] {
                              // Steps through the presets and then back to all: with 2 presets it
                              // goes -1, 0, 1, -1.
                              records_filter_ =
                                  records_filter_ + 1 >= static_cast<int>(PRESETS.size())
                                      ? -1
                                      : records_filter_ + 1;
                              _draw();
                          }),
                          false, {{"preset", text(shown)}}));
    const Value entries = services_.ports ? Records::load_all(*services_.ports) : Value::array();
    auto* holder = new QWidget;
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    sheet->add(holder, 1);
    KitBox* col = UiKit::scroll_column(holder, 8);
    // The order of the rows is taken as it comes: the rank below is the position in this list, so
    // two equal rows still get different numbers.
    const Value rows = Records::standings(entries, preset);
    if (rows.empty()) {
        col->add(keyed(UiKit::label(UiKit::t("RECORDS_EMPTY"), UiKit::SMALL, UiKit::DIM, true),
                       QStringLiteral("RECORDS_EMPTY")));
    } else {
        col->add(keyed(UiKit::label(UiKit::t("RECORDS_TOTALS", Records::totals(entries, preset)),
                                    UiKit::BODY, UiKit::TEXT, true),
                       QStringLiteral("RECORDS_TOTALS")));
    }
    int rank = 0;
    for (const Value& row : rows) {
        ++rank;
        const bool first = rank == 1;
        const std::string faction = Val::get_text(row, "faction");
        KitPanel* card = UiKit::card(first ? UiKit::EDGE : UiKit::LINE);
        card->setObjectName(QStringLiteral("RECORDS_CARD/") + QString::fromStdString(faction));
        KitBox* line = UiKit::row(14);
        card->layout()->addWidget(line);
        line->add(
            UiKit::title(UiKit::number(rank), UiKit::HEADING, first ? UiKit::EDGE : UiKit::DIM), 0,
            Qt::AlignVCenter);
        line->add(
            new UiIcon(QStringLiteral("emblem_") + QString::fromStdString(faction), Qt::white, 56),
            0, Qt::AlignVCenter);
        KitBox* words = line->add(UiKit::column(4), 1);
        // A copy, because the text needs the faction's name where the row holds its id. The id
        // itself was already read for the card's name and emblem.
        Value values = row;
        values["faction"] = text(faction_name(content_, faction));
        words->add(UiKit::title(faction_name(content_, faction), UiKit::TITLE,
                                first ? UiKit::EDGE : UiKit::TEXT, true));
        words->add(UiKit::label(UiKit::t("RECORDS_ROW", values), UiKit::SMALL, UiKit::TEXT, true));
        // A value of 0 or less means there is no fastest win to show, and the line is left out.
        if (Val::get_int(row, "fastest") > 0)
            words->add(keyed(
                UiKit::label(UiKit::t("RECORDS_FASTEST", values), UiKit::FINE, UiKit::DIM, true),
                QStringLiteral("RECORDS_FASTEST")));
        col->add(card);
    }
    const Value recent = Records::recent(entries, preset);
    if (!recent.empty()) {
        col->add(
            keyed(UiKit::section(UiKit::t("RECORDS_RECENT")), QStringLiteral("RECORDS_RECENT")));
        for (const Value& entry : recent) {
            // The line is told from the view of the first human seat; with several people at one
            // device the later ones are not looked at. Without a human seat the faction is "?" and
            // place and points are 0.
            const Value* mine = nullptr;
            for (const Value& seat : Val::get_list(entry, "seats"))
                if (!mine && Val::get_bool(seat, "human")) mine = &seat;
            const Value values = {
                {"faction",
                 mine ? text(faction_name(content_, Val::get_text(*mine, "faction"))) : "?"},
                {"preset", text(preset_name(Val::get_text(entry, "preset"), "_SHORT"))},
                {"place", mine ? Val::get_int(*mine, "place") : 0},
                {"seats", Val::size(Val::get_list(entry, "seats"))},
                {"vp", mine ? Val::get_int(*mine, "vp") : 0},
                {"rounds", Val::get_int(entry, "rounds")}};
            const char* key = mine && Val::get_bool(*mine, "won") ? "RECORDS_WON" : "RECORDS_LOST";
            col->add(keyed(UiKit::label(UiKit::t(key, values), UiKit::FINE, UiKit::TEXT, true),
                           QString::fromLatin1(key) + QLatin1Char('/') +
                               QString::fromStdString(Val::get_text(entry, "id"))));
        }
    }
    _back_row(sheet);
}

// --- the splash's helpers -------------------------------------------------------------------

QWidget* HomeScreen::crest(double size) {
    const QString path = UiKit::packaged_path(QStringLiteral("assets/ui/crest.png"));
    // A missing file and one that cannot be decoded both end as a null image, and the drawn mark
    // takes over, so the caller always gets a widget of the asked size.
    const QImage image = QFileInfo::exists(path) ? QImage(path) : QImage();
    QWidget* w = image.isNull()
                     ? static_cast<QWidget*>(new UiIcon(QStringLiteral("army"), UiKit::EDGE, size))
                     : new Crest(image, size);
    // Set for both kinds, so touches on the crest reach what lies beneath it.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setObjectName(QStringLiteral("crest"));
    return w;
}

KitLabel* HomeScreen::centred(KitLabel* label) {
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The alignment works only within the label's own width, so the label must be allowed to fill
    // the row. Its vertical policy is kept, as wrapped text may depend on it.
    label->setSizePolicy(QSizePolicy::Expanding, label->sizePolicy().verticalPolicy());
    return label;
}
