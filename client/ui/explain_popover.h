// Long-press explanations: a `Trigger` watches an element for a held press, and the popover
// shows the element's title and body in a card beside it, over a dimmed view.
#pragma once

#include <cstdint>

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

class KitLabel;
class KitPanel;

class ExplainPopover : public QWidget {
    Q_OBJECT
  public:
    static constexpr double HOLD_SECONDS = 0.45;
    static constexpr double MAX_DRAG = 16;
    static constexpr double EDGE_PAD = 16;
    static constexpr double ANCHOR_GAP = 12;
    static constexpr double MAX_WIDTH = 520;
    static constexpr double MIN_WIDTH = 300;
    // The dynamic property that marks a widget as a 2D layer: popovers open on the nearest.
    static constexpr const char* LAYER_PROPERTY = "ui_layer";

    // Watches one element for a held press, without consuming its input.
    class Trigger : public QObject {
      public:
        Trigger(QWidget* element, const QString& title, const QString& body);
        ~Trigger() override;
        void set_texts(const QString& title, const QString& body);
        const QString& title() const { return title_; }
        const QString& body() const { return body_; }
        bool holding() const { return holding_; }
        // Cancels a pending hold and opens the popover now, if the element still exists.
        ExplainPopover* trigger_now();

      protected:
        bool eventFilter(QObject* watched, QEvent* event) override;

      private:
        void begin(QPointF global);
        void cancel();
        void fire();

        QPointer<QWidget> element_;
        QString title_;
        QString body_;
        uint64_t timer_ = 0;
        bool holding_ = false;
        QPointF start_;  // global pixels, so a press passed on to the parent still compares
    };

    static Trigger* attach(QWidget* control, const QString& title, const QString& body);
    static ExplainPopover* show_for(QWidget* anchor, const QString& title, const QString& body);
    // Where the card goes, in design units: below the anchor, else above, else as close below
    // as the view allows; always 16 from the view's edges.
    static QRectF compute_rect(QRectF anchor, QSizeF card, QSizeF view);
    // The popover now open on the layer, if any.
    static ExplainPopover* active_on(const QWidget* host);

    void dismiss();
    bool closing() const { return closing_; }
    KitPanel* card() const { return card_; }
    QWidget* close_button() const { return close_; }

  Q_SIGNALS:
    void dismissed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit ExplainPopover(QWidget* host);
    void present(QRectF anchor, const QString& title, const QString& body);
    void place();

    KitPanel* card_ = nullptr;
    KitLabel* title_ = nullptr;
    KitLabel* body_ = nullptr;
    QWidget* close_ = nullptr;
    QRectF anchor_;  // design units, in the host's coordinates
    bool closing_ = false;
};
