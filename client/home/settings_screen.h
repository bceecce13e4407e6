// The full-window sheet of the user's settings: music, effects and voice, the map animation
// and replay speeds, the camera's sensitivity, and a reset. It keeps no values of its own:
// every control goes through GameSettings, which saves at once.
#pragma once

#include <array>
#include <functional>

#include <QWidget>

class KitBox;

class SettingsScreen : public QWidget {
    Q_OBJECT
  public:
    static constexpr double WIDE_WIDTH = 1480;
    static constexpr double VOL_STEP = 0.1;
    static constexpr double SENS_STEP = 0.1;

    explicit SettingsScreen(QWidget* parent = nullptr);

    // Keeps the safe-area padding [top, bottom] and the tools action (none: no tools button)
    // and draws the sheet.
    void open(std::array<double, 2> padding, std::function<void()> tools = {});
    // Draws again at the current scale, with the same values.
    void rebuild();
    bool wide() const { return wide_; }

  Q_SIGNALS:
    void closed();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool _wide_now() const;
    void _draw();
    void _audio(KitBox* column);
    void _gameplay(KitBox* column);
    // Runs a setter, then draws the whole sheet again.
    std::function<void()> _change(std::function<void()> setter);

    std::array<double, 2> padding_{0, 0};
    std::function<void()> tools_;
    bool opened_ = false;
    bool wide_ = false;
};
