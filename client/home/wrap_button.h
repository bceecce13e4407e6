// A kit button whose text wraps over several lines, in a chosen colour, growing to fit it: the
// home screen's match rows and lord buttons, whose texts outgrow one line.
#pragma once

#include <functional>

#include <QColor>

#include "client/ui/kit_button.h"

class KitLabel;

class WrapButton : public KitButton {
    Q_OBJECT
  public:
    // `size` is the type size and `min_height` the least height, in design units; the text is
    // in `color`, or in ink on the active look.
    WrapButton(const QString& text, double size, const QColor& color, double min_height,
               std::function<void()> on_press, bool active = false, QWidget* parent = nullptr);

    KitLabel* label() const { return label_; }
    QString shown_text() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    KitLabel* label_;
    QColor color_;
    double min_height_;
};
