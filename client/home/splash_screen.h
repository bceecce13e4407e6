// The title card shown once at start-up over the live home screen: it holds for a moment, fades
// out and frees itself, or goes sooner when tapped; while up it takes every touch and click.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <QWidget>

class QGraphicsOpacityEffect;

class SplashScreen : public QWidget {
    Q_OBJECT
  public:
    static constexpr double HOLD = 2.6;
    static constexpr double FADE_OUT = 0.55;
    static constexpr double TAP_FADE = 0.2;
    static constexpr std::array<std::string_view, 4> EMBLEMS = {"assize", "host", "kiln", "gale"};

    explicit SplashScreen(QWidget* parent = nullptr);
    ~SplashScreen() override;

    double opacity() const { return opacity_; }
    bool dismissed() const { return dismissed_; }
    bool wide() const { return wide_; }
    bool fading() const { return fade_msec_ > 0; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void _draw();
    void _start_sequence();
    void _after_frame(int left);
    void _fade(double seconds);
    void _fade_step();
    void _tap();
    void _remove();
    void _set_opacity(double opacity);

    bool entered_ = false;
    bool dismissed_ = false;
    bool wide_ = false;
    double drawn_scale_ = 0;
    double opacity_ = 1.0;
    uint64_t hold_timer_ = 0;
    uint64_t fade_timer_ = 0;
    double fade_from_ = 1.0;
    int64_t fade_start_ = 0;
    int64_t fade_msec_ = 0;
    QGraphicsOpacityEffect* effect_ = nullptr;
};
