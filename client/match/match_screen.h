// The whole screen on which one match is played: the turn loop over a MatchSession (opening
// seat, hand-off, round report, commit, waiting and failure), the HUD rebuilt on every change,
// the single overlay slot, taps on the table and move mode.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QPointer>
#include <QString>
#include <QVector3D>

#include "client/app/screen.h"
#include "net/signal.h"
#include "rules/base/value.h"

class ChatClient;
class ChatStrip;
class ForcesBar;
class HexMapView;
class KitPanel;
class MapAnimator;
class MatchSelection;
class NavRail;
class QScrollArea;
class TableCamera;
class TurnBar;
class TurnState;

class MatchScreen : public Screen {
    Q_OBJECT

  public:
    static constexpr double EDGE_GAP = 8.0;
    static constexpr double DOCK_SHARE = 0.36;
    static constexpr double DOCK_MIN = 460.0;
    static constexpr double DOCK_MAX = 560.0;
    static constexpr double HOME_CLOSENESS = 0.55;
    static constexpr double PICK_CLOSENESS = 0.45;

    // The HUD parts that `MatchLayout` builds and places.
    struct Hud {
        KitPanel* dock = nullptr;
        KitPanel* top = nullptr;
        KitPanel* plate = nullptr;
        KitPanel* rail_plate = nullptr;
        KitPanel* card_plate = nullptr;
        QScrollArea* card_scroll = nullptr;
        QPointer<TurnBar> bar;
        QPointer<NavRail> rail;
        QPointer<ForcesBar> forces;
        QPointer<ChatStrip> strip;  // null without a chat client
        QPointer<QWidget> card;
    };

    // `chat` is the shared chat client (not owned); none leaves the match without chat.
    MatchScreen(std::shared_ptr<MatchSession> session, const Value& content,
                ChatClient* chat = nullptr, QWidget* parent = nullptr);
    ~MatchScreen() override;

    void rebuild() override;

    // What the screen shows, for the layout and for tests.
    int64_t me() const { return me_; }
    TurnState& turn() { return *turn_; }
    MatchSelection& selection() { return *selection_; }
    HexMapView* table() const { return table_; }
    TableCamera* camera() const { return camera_; }
    ChatClient* chat() const { return chat_; }
    // The chat strip is docked and open; the rail and forces bar give way to it.
    bool strip_open() const;
    QWidget* layer() const;
    QWidget* overlay() const { return overlay_; }
    Hud& hud() { return hud_; }
    bool wide() const { return wide_; }
    void set_wide(bool wide) { wide_ = wide; }
    MapAnimator* animator() const { return animator_; }
    // A round animation is playing: taps are ignored and the layout is held.
    bool animating() const;
    bool opened() const { return opened_; }
    const QString& note() const { return note_; }
    bool save_failed() const { return save_failed_; }
    std::array<double, 2> padding() const;
    // The last card state the camera was settled for; empty forces a new settling.
    Value& settled() { return settled_; }

  public Q_SLOTS:
    // The turn loop.
    void commit();
    void show_waiting();
    void show_dispatch();
    void show_replay(int64_t cell);
    void focus_home();
    void finish_with_bots();

    // The HUD and the overlay slot.
    void refresh();
    void set_overlay(QWidget* occupant);
    void close_overlay();
    void show_forces(const QString& tab = QStringLiteral("armies"));
    void show_command(const QString& section);
    void show_settlement();
    void show_army_recruit();
    void show_formation();
    void show_army_more();
    void show_character_skills();
    void show_menu();
    void show_settings();
    void show_help();
    void show_chat();

    // Taps, picks and the selected army's orders.
    void tap_cell(int64_t cell);
    void pick_army(int64_t id);
    void pick_hold(int64_t id);
    void next_item();
    void start_move();
    void cancel_move();
    void confirm_move();
    void toggle_march();
    void order_hold();
    void toggle_stance();
    void clear_order();
    void toggle_verdict();

  public:
    // The order shown for an army: the pending route of the moving army over its drafted order.
    Value order_of(const Value& army);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The turn loop.
    void _open();
    void _connect_session();
    void _begin_turn(int64_t seat, bool handoff, bool animate);
    void _refresh_view();
    void _present_round_start();
    void _snapshot_army_cells();
    int64_t _next_seat(bool resolved);
    void _on_back();
    void _on_failed(const std::string& code);
    void _save_draft();
    // One short read of new chat messages while the strip is collapsed.
    void _peek_chat();

    // The round animation.
    void _wire_animation();
    void _stop_playback();
    void _set_anim_hud(bool animating);
    void _on_animation_finished();

    // The HUD.
    void _fill_turn_bar();
    void _fill_rail();
    void _fill_card();
    void _apply(const std::function<void()>& change);
    void _announce_pick();
    const Value* _selected_army();
    const Value* _selected_hold();
    void _place_later();
    void _shape_changed();

    std::shared_ptr<MatchSession> session_;
    const Value& content_;
    ChatClient* chat_ = nullptr;
    TurnState* turn_;
    MatchSelection* selection_;
    HexMapView* table_ = nullptr;
    TableCamera* camera_ = nullptr;
    MapAnimator* animator_ = nullptr;
    Hud hud_;
    QPointer<QWidget> overlay_;
    int64_t me_ = 0;
    bool opened_ = false;
    bool wide_ = false;
    bool waiting_up_ = false;
    bool save_failed_ = false;
    bool place_asked_ = false;
    QString note_;
    int64_t next_at_ = 0;
    Value settled_ = Value::array();
    std::map<int64_t, bool> pending_animation_;
    std::map<int64_t, std::map<int64_t, int64_t>> prev_cells_by_seat_;
    std::map<int64_t, std::map<int64_t, QVector3D>> prev_pos_by_seat_;
    Signal<>::Id on_round_ = 0;
    Signal<>::Id on_waiting_ = 0;
    Signal<std::string>::Id on_failed_ = 0;
};
