// The tools sheet of the home screen: the world preview, the style proof, the three sound
// switches and the determinism check, which plays the reference bot match on the spot.
#pragma once

#include <array>
#include <functional>

#include <QString>
#include <QWidget>

#include "rules/base/value.h"

class QScrollArea;

class ToolsSheet : public QWidget {
    Q_OBJECT
  public:
    // Plays the reference match and gives its RunSummary.
    using Runner = std::function<Value()>;

    // Whether the world preview's button is live (the preview screen exists).
    static constexpr bool PREVIEW_READY = true;

    // `content` is not owned and outlives the sheet; a null `runner` plays the reference match
    // of `MatchRunner` on it.
    explicit ToolsSheet(const Value& content, Runner runner = {}, QWidget* parent = nullptr);

    // Draws the sheet inside the safe-area padding [top, bottom], showing `check_text` (the
    // owner's last result line, "" for none).
    void open(std::array<double, 2> padding, const QString& check_text = {});

    const QString& check_text() const { return check_text_; }
    bool running() const { return running_; }

  Q_SIGNALS:
    void preview_chosen();
    void proof_chosen();
    void closed();
    // The result line changed: the owner keeps it for the next time the sheet opens.
    void check_changed(const QString& text);

  private:
    void _draw();
    void _start_check();
    void _finish_check();
    void _set_check_text(const QString& text);
    void _reveal(QScrollArea* area, QWidget* line);

    const Value& content_;
    Runner runner_;
    std::array<double, 2> padding_{0, 0};
    QString check_text_;
    bool running_ = false;
    bool reveal_ = false;
};
