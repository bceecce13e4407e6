// The round animation: a seat's round events turned into beats (moves, clashes, retreats,
// captures) and played on the table with pieces sliding in waves, pulse rings, camera turns,
// sounds and a skip button, in at most 3.2 seconds.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include <QColor>
#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QVector3D>

#include "rules/base/value.h"

struct CellIndex;
class HexMapView;
class KitButton;
class QWidget;
class SceneNode;
class TableCamera;

class MapAnimator : public QObject {
    Q_OBJECT

  public:
    // Times of one beat, in seconds.
    static constexpr double STEP_NORMAL = 0.28;
    static constexpr double STEP_FAST = 0.14;
    static constexpr double LEAD_IN_NORMAL = 0.12;
    static constexpr double LEAD_IN_FAST = 0.05;
    static constexpr double SETTLE_NORMAL = 0.18;
    static constexpr double SETTLE_FAST = 0.08;
    static constexpr double CLASH_NORMAL = 0.42;
    static constexpr double CLASH_FAST = 0.2;
    static constexpr double CAPTURE_NORMAL = 0.36;
    static constexpr double CAPTURE_FAST = 0.18;
    static constexpr double MAX_TOTAL_SECONDS = 3.2;
    static constexpr int64_t MAX_INFERRED_STEPS = 8;
    // Inferred routes show a plausible way; this is not the content's drafting penalty.
    static constexpr int64_t INFERRED_RIVER_PENALTY = 2;

    // Playback.
    static constexpr double GLIDE_LIFT = 0.05;
    static constexpr double RING_SCALE_FROM = 0.65;
    static constexpr double RING_SCALE_TO = 1.55;
    static constexpr double RING_HEIGHT = 0.25;
    static constexpr double SLIDE_PITCH_MIN = 0.88;
    static constexpr double SLIDE_PITCH_MAX = 1.18;
    static constexpr double SLIDE_PITCH_SECONDS = 0.68;
    static constexpr double SLIDE_MIN_SECONDS = 0.2;
    static constexpr double CLOSE_CELL = 0.55;
    static constexpr double CLOSE_ROUTE_MAX = 0.9;
    static constexpr double CLOSE_ROUTE_SPAN = 0.9;
    static constexpr double SKIP_WIDTH = 160;
    static constexpr double SKIP_MARGIN = 20;
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    explicit MapAnimator(QObject* parent = nullptr);
    ~MapAnimator() override;

    // The seat's MapBeats of a round in playing order; `index` is the view's map index (may be
    // null). Reads only its arguments.
    static Value extract_beats(const Value& events,
                               const std::map<int64_t, int64_t>& previous_cells = {},
                               const Value& view = Val::empty_map(),
                               const CellIndex* index = nullptr);
    // Seconds a playback of the beats lasts before scaling; 0 for speed mode 0 or no beats.
    static double raw_duration(const Value& beats, int64_t speed_mode);

    void play(HexMapView* view, TableCamera* camera, QWidget* layer, const Value& beats,
              int64_t speed, std::array<double, 2> margins = {0, 0}, bool without_display = false,
              int64_t viewer = -1, const std::map<int64_t, QVector3D>& previous_positions = {});
    void skip();
    void stop_silent();

    bool active() const { return active_; }
    KitButton* skip_button() const;

  Q_SIGNALS:
    void finished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // One leg of a piece's slide: to a point over a time, on a curve.
    struct Leg {
        QVector3D to;
        double seconds = 0;
        QEasingCurve::Type easing = QEasingCurve::Linear;
    };
    // A side timeline: one piece through its legs from where it stood when it began.
    struct Track {
        int64_t army = -1;
        double start = 0;
        QVector3D from;
        std::vector<Leg> legs;
    };
    struct Ring {
        QPointer<SceneNode> node;
        double start = 0;
        double seconds = 0;
        QColor color;
    };
    enum class Cue { Wave, Clash, Retreat, Capture, Finish };
    // A call on the main timeline at a moment; `first`..`last` are beat positions.
    struct Moment {
        double at = 0;
        Cue cue = Cue::Finish;
        int64_t first = 0;
        int64_t last = 0;
    };

    bool _has_piece(const Value& beat) const;
    void _place_starts(const std::map<int64_t, QVector3D>& previous_positions);
    void _show_routes(int64_t viewer);
    void _turn_camera(int64_t viewer);
    void _show_skip_button(std::array<double, 2> margins);
    void _place_skip_button();
    void _build_timeline();
    void _start_wave(const Moment& m);
    void _start_retreat(const Moment& m);
    void _clash_effect(int64_t cell, double at);
    void _pulse_ring(int64_t cell, const QColor& color, double seconds, const QString& sound,
                     double at);
    void _slide_sound(int64_t steps);
    bool _is_last_beat(int64_t army, int64_t beat) const;
    QVector3D _target(int64_t army, int64_t beat, int64_t cell) const;

    void _request_frame();
    void _on_frame();
    void _advance(double t);
    void _sample_sides(double t);
    double _seconds_now() const;
    void _clean_up();
    void _finish();

    bool active_ = false;
    QPointer<KitButton> skip_button_;
    QPointer<HexMapView> view_;
    QPointer<TableCamera> camera_;
    QPointer<QWidget> layer_;
    std::array<double, 2> margins_{0, 0};
    Value beats_ = Value::array();
    bool fast_ = false;
    double step_ = 0, lead_in_ = 0, settle_ = 0, clash_ = 0, capture_ = 0;
    std::map<int64_t, QVector3D> rest_;
    std::map<int64_t, int64_t> last_beat_;  // army -> position of its last move or retreat
    std::vector<bool> with_piece_;          // per beat: its army has a piece (moves, retreats)
    std::vector<Moment> timeline_;
    size_t next_ = 0;
    std::vector<Track> tracks_;
    std::vector<Ring> rings_;
    bool waiting_start_ = false;  // the one-frame start delay
    int64_t start_msec_ = 0;
    uint64_t frame_id_ = 0;
};
