// The touch button: glass or gold, a press that shrinks it slightly, and on each completed
// press the tap sound, a short vibration on phones, then its action.
#pragma once

#include <functional>

#include <QAbstractButton>

class QVariantAnimation;

class KitButton : public QAbstractButton {
    Q_OBJECT
  public:
    static constexpr double PRESSED_SCALE = 0.97;
    static constexpr int PRESS_MSEC = 80;
    static constexpr int VIBRATE_MSEC = 12;

    KitButton(const QString& text, std::function<void()> on_press, bool active = false,
              QWidget* parent = nullptr);
    ~KitButton() override;

    bool active() const { return active_; }
    void set_active(bool active);
    // The glyph or text face; the close button uses a larger one.
    void set_text_size(double size);
    double press_scale() const { return scale_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void animate_to(double scale);
    int lines_height(qsizetype lines) const;
    void pressed_through();

    std::function<void()> on_press_;
    bool active_;
    bool hovered_ = false;
    double scale_ = 1.0;
    QVariantAnimation* anim_;
};
