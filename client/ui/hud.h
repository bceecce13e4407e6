// The world preview's overlay: a translucent band at the top with the title, the frame rate and
// the map's facts, and one at the bottom with an info panel and five silent buttons. Between the
// bands touches pass through to the table.
#pragma once

#include <cstdint>
#include <functional>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "rules/base/value.h"

class KitLabel;
class KitPanel;
class QAbstractButton;

class Hud : public QWidget {
    Q_OBJECT
  public:
    static constexpr double FPS_SECONDS = 0.5;
    static constexpr int HASH_SHOWN = 12;
    static constexpr double PANEL_OPACITY = 0.82;

    explicit Hud(QWidget* parent = nullptr);
    ~Hud() override;

    // Where the frame-rate label reads from (frames per second).
    void set_frame_rate(std::function<double()> source);
    void show_map(const Value& map, const QString& hash);
    void show_hint();
    void show_hex(const Value& map, const Value& content, int64_t cell);
    void show_error(const QString& heading, const QStringList& lines);
    // Builds the panels again at the current scale, keeping their texts.
    void rebuild();

    // What is shown, for tests.
    QString map_line() const { return map_line_; }
    QString hash_line() const { return hash_line_; }
    QString info_title() const { return info_title_; }
    QString info_body() const { return info_body_; }
    QString fps_text() const { return fps_text_; }
    QAbstractButton* button(const QString& key) const;
    QRect top_band() const;
    QRect bottom_band() const;

  Q_SIGNALS:
    void new_map_pressed();
    void recenter_pressed();
    void seats_pressed();
    void size_pressed();
    void back_pressed();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void _build();
    void _place();
    void _refresh_texts();
    void _tick();

    QPointer<KitPanel> top_;
    QPointer<KitPanel> bottom_;
    QPointer<KitLabel> fps_label_;
    QPointer<KitLabel> map_label_;
    QPointer<KitLabel> hash_label_;
    QPointer<KitLabel> info_title_label_;
    QPointer<KitLabel> info_body_label_;
    std::vector<std::pair<QString, QPointer<QAbstractButton>>> buttons_;
    QString map_line_;
    QString hash_line_;
    QString info_title_;
    QString info_body_;
    QString fps_text_;
    QString seats_text_;
    QString size_text_;
    std::function<double()> frame_rate_;
    uint64_t tick_ = 0;
};
