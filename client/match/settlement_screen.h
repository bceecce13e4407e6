// The sheet through which a seat manages one stronghold: its keep and building plots with the one
// work it may draft this round, and the lords it may raise there; read-only for another seat's
// stronghold. Also the naming of strongholds, levels, buildings and lords that the cards share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <QString>

#include "client/ui/kit_panel.h"
#include "rules/base/value.h"

class KitBox;
class OrderDraft;

class SettlementScreen : public KitPanel {
    Q_OBJECT

  public:
    // The demolish button's width; a slot card's button is this plus 60.
    static constexpr double SIDE_BUTTON = 170;
    // How many settlement names there are.
    static constexpr int64_t NAMES = 16;
    // The reading width of the wide layout.
    static constexpr double WIDE_WIDTH = 1500;

    // One plot as the sheet shows it, worked out afresh at every rebuild.
    struct PlotState {
        std::string kind;   // "built", "rising", "ordered", "empty" or "locked"
        std::string id;     // the building, for "built", "rising" and "ordered"
        int64_t needs = 0;  // for "locked": the settlement level, from 1, that opens it
    };

    explicit SettlementScreen(QWidget* parent = nullptr);

    // Naming.
    static QString hold_name(const Value& view, const Value& hold);
    static QString level_name(int64_t level);
    static QString building_name(std::string_view id, const Value& content);
    static QString level_text(const Value& record);
    static QString unlock_text(const Value& record, std::string_view faction, const Value& content);
    static QString why_text(std::string_view code, int64_t level);
    static QString lord_label(const Value& player, std::string_view key, const Value& content);

    // What the sheet works out, for the cards and for tests without widgets.
    static int64_t plot_count(const Value& hold, const Value& content);
    static PlotState plot_state(const Value& hold, int64_t index, const Value& drafted_work,
                                bool own, const Value& content);
    // The materiel every build here is tested against: the seat's materiel less the builds
    // drafted at its other strongholds.
    static int64_t works_purse(const Value& view, const OrderDraft& draft, const Value& hold);
    // {"materiel", "command"} a lord drafted here may still cost.
    static Value lords_purse(const Value& view, const OrderDraft& draft, const Value& hold);
    // "" or why the lord of `key` cannot be drafted here: "unknown", "cap", "crowded", "used",
    // "cost". The key already drafted here has no reason.
    static std::string lord_reason(const Value& view, const OrderDraft& draft, const Value& hold,
                                   std::string_view key, const Value& content);

    void open(const Value& view, OrderDraft* draft, const Value& content, std::array<double, 2> pad,
              int64_t id);
    void show_tab(const QString& tab);
    void open_plot(int64_t index);
    void open_keep();
    void close_plot();

    const QString& tab() const { return tab_; }
    const QString& detail() const { return open_; }
    int64_t plot() const { return plot_; }
    bool wide() const { return wide_; }

  Q_SIGNALS:
    void closed();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    const Value* _hold() const;
    bool _own(const Value& hold) const;
    void _header(KitBox* into, const Value& hold);
    void _overview(KitBox* into, const Value& hold);
    QWidget* _keep_tile(const Value& hold, int64_t purse);
    QWidget* _plot_tile(const Value& hold, int64_t index, int64_t purse);
    void _detail(KitBox* into, const Value& hold);
    void _building_card(KitBox* into, const Value& hold, std::string_view id, int64_t purse);
    void _settlement_card(KitBox* into, const Value& hold, int64_t purse);
    void _picker(KitBox* into, const Value& hold, int64_t purse);
    void _requirements(KitBox* into, const Value& hold, std::string_view id, const Value& record);
    QString _gives(const Value& record, const Value& hold, const QString& lead = {}) const;
    void _draft_work(const Value& hold, Value order);
    void _cancel_work(const Value& hold);
    // The lords half.
    void _lords(KitBox* into, const Value& hold);
    void _lord_card(KitBox* into, const Value& hold, const std::string& key, std::string_view unit,
                    const QString& personal, int64_t level, bool recovered);

    Value view_ = Value::object();
    OrderDraft* draft_ = nullptr;
    const Value* content_ = nullptr;
    std::array<double, 2> pad_{0, 0};
    int64_t id_ = -1;
    QString open_;
    int64_t plot_ = 0;
    QString tab_ = QStringLiteral("buildings");
    bool wide_ = false;
};
