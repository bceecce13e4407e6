// The battle replay: one battle of the last round played back step by step on two facing grids
// of squad cards, with the dice of every charge, attack and morale test, pause, step, speed and
// skip. It only reads the round's events.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <QColor>
#include <QPointer>

#include "client/match/replay_model.h"
#include "client/ui/kit_panel.h"
#include "rules/base/value.h"

class KitButton;
class KitLabel;
class QLabel;
class QWidget;
class SquadCard;

class BattleReplay : public KitPanel {
    Q_OBJECT
  public:
    static constexpr double STEP_SECONDS = 1.8;
    static constexpr std::array<int64_t, 3> SPEEDS{1, 2, 4};
    static constexpr double MARGIN = 16;
    static constexpr double WIDE_READ_WIDTH = 1500;
    static constexpr double GAP = 12;
    static constexpr double CARD_HEIGHT_UPRIGHT = 116;
    static constexpr double CARD_HEIGHT_WIDE = 96;
    static constexpr double ICON_UPRIGHT = 26;
    static constexpr double ICON_WIDE = 22;
    static constexpr double HEALTH_HEIGHT = 8;
    static constexpr double MARK_BORDER = 3;
    static constexpr double PLAIN_BORDER = 2;
    static constexpr double TARGET_TINT = 0.22;
    // Widths of the foe, the middle panel and mine in the wide layout.
    static constexpr std::array<int, 3> WIDE_RATIO{125, 95, 125};
    // Slots in reading order: both front ranks (slots 0 to 2) face the middle panel.
    static constexpr std::array<int, 6> MINE_UPRIGHT{0, 1, 2, 3, 4, 5};
    static constexpr std::array<int, 6> FOE_UPRIGHT{3, 4, 5, 0, 1, 2};
    static constexpr std::array<int, 6> MINE_WIDE{0, 3, 1, 4, 2, 5};
    static constexpr std::array<int, 6> FOE_WIDE{3, 0, 4, 1, 5, 2};
    // Colours of the detail text.
    static constexpr const char* DIE_LIT = "#c9a45c";
    static constexpr const char* DIE_DIM = "#77726a";
    static constexpr const char* DETAIL_GOOD = "#7fc97f";
    static constexpr const char* DETAIL_BAD = "#e0705a";
    static constexpr int64_t MORALE_NEED = 7;  // no morale die is lit

    explicit BattleReplay(QWidget* parent = nullptr);
    ~BattleReplay() override;

    // Builds the replay of the battle on `cell` for the view's seat and shows its first step.
    void play(const Value& events, int64_t cell, const Value& view, const Value& content,
              std::array<double, 2> pad);
    int64_t current_speed() const;
    static QColor health_color(double ratio);

    // What is shown, for the match screen's tests and this one's.
    const ReplayModel* model() const { return model_.get(); }
    bool playing() const { return playing_; }
    QString heading() const;
    QString detail() const;
    QString side_name(int side) const;
    // The card of a slot of a side (0 "a", 1 "d"), or null.
    SquadCard* card(int side, int slot) const;

  Q_SIGNALS:
    void closed();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void _build_page();
    QWidget* _build_side(int side);
    void _redraw();
    void _redraw_sides();
    void _redraw_controls();
    void _next();
    void _show_step();
    void _show_result();
    void _schedule();
    void _cancel();
    void _toggle_play();
    void _step();
    void _speed();
    void _skip();
    QString _squad_name(int side, int64_t squad) const;
    QString _step_heading(const Value& step) const;
    QString _step_detail(const Value& step) const;
    const Value& _unit(const Value& squad) const;
    QString _squad_explain_body(const Value& squad) const;

    Value events_ = Value::array();
    Value content_ = Value::object();
    int64_t cell_ = -1;
    int64_t me_ = -1;
    QString title_;
    std::array<double, 2> pad_{0, 0};
    std::unique_ptr<ReplayModel> model_;
    size_t speed_index_ = 0;
    bool playing_ = false;
    uint64_t timer_ = 0;
    bool wide_ = false;
    double scale_ = 0;
    QString heading_;
    QString detail_;
    QPointer<KitLabel> heading_label_;
    QPointer<QLabel> detail_label_;
    std::array<std::array<QPointer<SquadCard>, 6>, 2> cards_;
    std::array<QPointer<KitLabel>, 2> names_;
    QPointer<KitButton> play_button_;
    QPointer<KitButton> step_button_;
    QPointer<KitButton> speed_button_;
    QPointer<KitButton> skip_button_;
    QPointer<KitButton> close_button_;
};
