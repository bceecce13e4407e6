// Small pieces the lobby and chat screens share: a tap on release, server text made safe to
// wrap, and the one-time "left the display" hook.
#pragma once

#include <functional>

#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>

namespace ScreenParts {

// Calls `action` when a touch or the left mouse button is released over the watched widget
// (touches reach widgets as synthesized mouse events).
class TapOnRelease : public QObject {
  public:
    TapOnRelease(QWidget* watched, std::function<void()> action);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> action_;
};

// Lets every descendant of `root` pass mouse input through to it.
void pass_input_through(QWidget* root);

// Server text with a break chance (U+200B) inside runs without blanks longer than a card is
// wide, so a long word wraps in its card instead of widening it; shorter runs stay as sent.
QString breakable(const QString& text);

// The translation of a key, or a server's own message unchanged (it has no translation).
QString notice_text(const std::string& notice);

}  // namespace ScreenParts
