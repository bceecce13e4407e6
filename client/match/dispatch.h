// The round report: one seat's full-screen account of the round just resolved, with its
// headline, end reason, battles to watch, news and the victory-point race.
#pragma once

#include <array>
#include <cstdint>

#include <QSizeF>
#include <QWidget>

#include "rules/base/value.h"

class KitBox;
class KitPanel;

class Dispatch : public QWidget {
    Q_OBJECT
  public:
    static constexpr double BACKDROP_OPACITY = 0.42;
    static constexpr int FADE_MSEC = 160;

    explicit Dispatch(QWidget* parent = nullptr);
    ~Dispatch() override;

    // Empties the overlay and builds the report of the view's seat; may be called again.
    void show_round(const Value& view, const Value& events, const Value& content,
                    std::array<double, 2> pad);

    // The card's size in design units for a view of `view` design units, the safe-area insets
    // [top, bottom] and sides [left, right].
    static QSizeF card_size(QSizeF view, std::array<double, 2> pad, std::array<double, 2> sides);
    // The round the title names: one before the view's, except in a finished match.
    static int64_t shown_round(const Value& view);

    KitPanel* card() const { return card_; }
    bool can_close() const { return can_close_; }

  Q_SIGNALS:
    void closed();
    void watch_requested(int64_t cell);
    void home_requested();
    void finish_requested();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void _build_header(KitPanel* card, const Value& view, const Value& events, bool first);
    void _build_battles(KitBox* body, const Value& events, int64_t me, int64_t width);
    void _build_news(KitBox* body, const Value& events, int64_t me, int64_t width);
    void _build_race(KitBox* body, const Value& view, const Value& content, int64_t me);
    void _place_card();
    void _fade_in();
    void _fade_step();
    bool _inside_card(QPointF at) const;

    KitPanel* card_ = nullptr;
    std::array<double, 2> pad_{0, 0};
    bool can_close_ = false;
    bool pressed_outside_ = false;  // a close needs the press and the release outside the card
    uint64_t fade_timer_ = 0;
    int64_t fade_start_ = 0;
};
