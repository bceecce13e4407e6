// The first whole screen and the one every match, preview and proof page returns to: the main
// menu over the backdrop and, inside itself, one sheet or child screen at a time (new match,
// faction and lord, stored matches, adoption, records, settings).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QString>

#include "client/app/screen.h"
#include "rules/base/value.h"

class ChatClient;
class KitBox;
class KitLabel;
class LocalSession;
class PlayClient;
class QShowEvent;
class SaveIndex;
class ToolsSheet;
class Updater;
struct NetPorts;

// What the home screen is given rather than takes: the ports, the held listing of saves and
// the two online clients (not owned; they outlive the screen), and the maker of its 3D backdrop.
struct HomeServices {
    const NetPorts* ports = nullptr;
    SaveIndex* saves = nullptr;
    ChatClient* chat = nullptr;
    PlayClient* play = nullptr;
    // Makes the backdrop under the menu as a child of the given parent; null gives a plain
    // solid layer. The screen asks it for its room through an invokable `set_room(double)`.
    std::function<QWidget*(const Value& content, QWidget* parent)> backdrop;
    // The update servers' base addresses, asked in order; empty: the shipped ones.
    std::vector<std::string> update_servers;
    // Plays the reference match for the tools sheet's check; null: the real one on the content.
    std::function<Value()> run_reference;
};

class HomeScreen : public Screen {
    Q_OBJECT
  public:
    // Modes.
    static constexpr std::string_view MENU = "menu";
    static constexpr std::string_view NEW = "new";
    static constexpr std::string_view FACTIONS = "factions";
    static constexpr std::string_view MATCHES = "matches";
    static constexpr std::string_view ADOPT = "adopt";
    static constexpr std::string_view RECORDS = "records";
    static constexpr std::string_view MORE = "more";
    static constexpr std::string_view SETTINGS = "settings";
    static constexpr std::string_view MULTIPLAYER = "multiplayer";
    static constexpr std::string_view CHAT = "chat";

    static constexpr double MENU_COLUMN = 640.0;
    static constexpr std::array<int, 5> OPPONENT_CHOICES{1, 2, 3, 5, 7};
    static constexpr std::array<std::string_view, 3> PRESETS{"skirmish", "standard", "campaign"};
    static constexpr int DEFAULT_LEVEL = 2;

    // The new-match choices; a fresh home screen starts from these defaults.
    struct Choices {
        int faction = 0;    // index into the content's "faction_ids"
        QString lord;       // "" for the faction's default lord
        int opponents = 0;  // index into OPPONENT_CHOICES
        int humans = 1;
        int preset = 0;  // index into PRESETS
        int level = DEFAULT_LEVEL;
    };

    // The content must outlive the screen.
    HomeScreen(const Value& content, const HomeServices& services, QWidget* parent = nullptr);
    ~HomeScreen() override;

    void rebuild() override;

    const QString& mode() const { return mode_; }
    // Sets the mode and draws at once.
    void set_mode(std::string_view mode);
    void set_mode(const QString& mode);
    const Choices& choices() const { return choices_; }
    const QString& adopt_id() const { return adopt_id_; }
    int records_filter() const { return records_filter_; }
    bool built() const { return started_; }
    // The notice line shown on the current sheet ("" for none), already translated.
    const QString& notice() const { return notice_; }
    // The widget of the mode's child screen (settings, lobby, chat room), null in the other
    // modes.
    QWidget* child_screen() const { return child_; }
    // The tools sheet while the mode is "more", else null.
    ToolsSheet* tools_sheet() const;
    // The last self-check line, kept for as long as the screen ("" until a check ran).
    const QString& check_text() const { return check_text_; }
    // Null when the screen was given no ports.
    Updater* updater() const { return updater_; }

    // {"factions", "human", "preset", "level", "lords"} for `create` of LocalSession.
    static Value start_plan(const Value& content, const Choices& choices, bool tutorial);
    // {faction, seats, round, cap, ruleset, current} of a SavedMatchEntry.
    static Value match_values(const Value& content, const Value& entry);
    // The key of a stored match's row.
    static QString row_key(const Value& entry);
    // The newest playable unfinished entry of a listing, null when none.
    static Value continue_entry(const Value& entries);
    // The crest image square at `size` design units, or the drawn army mark without art.
    static QWidget* crest(double size);
    static KitLabel* centred(KitLabel* label);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void _start();
    // Draws the mode whole; a redraw disarms a pending delete unless it is the arming one.
    void _draw(bool keep_armed = false);
    void _layout_layers();
    // Wraps a press: ignored once the screen has left; any other press disarms a delete.
    std::function<void()> _act(std::function<void()> action, bool keeps_armed = false);
    void _leave(std::shared_ptr<LocalSession> session);

    // Sheets.
    KitBox* _frame(const QString& title_key);
    KitBox* _back_row(KitBox* column, std::string_view target = MENU, QWidget* second = nullptr);
    void _notice_line(KitBox* column);
    void _build_menu();
    void _build_version_line(KitBox* column);
    void _build_new();
    void _build_factions();
    void _build_matches();
    void _build_adopt();
    void _build_records();
    void _build_settings();
    void _build_more();
    void _build_multiplayer();
    void _build_chat();
    // Emits a screen-leaving signal of the tools sheet once.
    void _leave_by(void (Screen::*signal)());

    // Actions.
    void _start_match(bool tutorial);
    void _open(const QString& match_id);
    void _adopt();
    void _delete(const QString& match_id);
    void _cycle_opponents();
    void _cycle_humans();

    QString _faction_id() const;
    Value _saves() const;

    const Value& content_;
    HomeServices services_;
    QString mode_ = QString::fromLatin1(MENU.data(), MENU.size());
    Choices choices_;
    int records_filter_ = -1;
    bool backfilled_ = false;
    QString adopt_id_;
    QString armed_delete_;  // the match id whose delete waits for a second press
    QString notice_;
    QString check_text_;
    bool wide_ = false;
    bool started_ = false;
    bool left_ = false;  // a signal went out: no further press counts
    uint64_t chat_changed_ = 0;
    QPointer<QWidget> backdrop_;
    QWidget* root_ = nullptr;
    QPointer<QWidget> child_;
    QPointer<QWidget> tools_;
    Updater* updater_ = nullptr;
};
