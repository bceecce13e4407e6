// The command screen: one full-screen sheet for the orders that concern the whole faction,
// research, doctrine and agendas, and diplomacy and whispers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QString>

#include "client/match/order_draft.h"
#include "client/ui/kit_panel.h"
#include "rules/base/value.h"

class KitBox;
class QScrollArea;

class CommandScreen : public KitPanel {
    Q_OBJECT

  public:
    // The shared tech branches shown, in this order; faction techs get a row of their own.
    static constexpr std::array<std::string_view, 3> BRANCHES = {"war", "industry", "command"};
    // The branch name of the faction row in `tech_rows`.
    static constexpr std::string_view FACTION_ROW = "faction";

    struct TechButton {
        std::string id;
        std::string state;  // "TECH_STATE_KNOWN", "_NOW", "_OPEN" or "_LOCKED"
        bool enabled = false;
        bool active = false;
    };
    struct TechRow {
        std::string branch;  // a branch of BRANCHES, or FACTION_ROW
        std::vector<TechButton> techs;
    };
    struct WhisperBudget {
        int64_t cost = 0;
        int64_t used = 0;
        int64_t max = 0;
        int64_t left = 0;
    };

    explicit CommandScreen(QWidget* parent = nullptr);
    ~CommandScreen() override;

    // `view` and `draft` are the turn's own; the draft is edited in place. A section other than
    // "research" and "doctrine" opens the diplomacy section.
    void open(const Value& view, std::shared_ptr<Value> draft, const Value& content,
              std::array<double, 2> pad, const QString& section);

    const QString& section() const { return section_; }

    // The texts and states of the sheet, for tests without widgets.
    static std::vector<TechRow> tech_rows(const Value& view, const Value& draft,
                                          const Value& content);
    static void tap_agenda(Value& draft, std::string_view agenda_id, const Value& content);
    static std::vector<std::string> offer_types(const Value& view, int64_t seat);
    // The offer from `seat` to the view's seat that an acceptance takes, or null.
    static const Value* incoming_offer(const Value& view, int64_t seat);
    static WhisperBudget whisper_budget(const Value& view, const Value& draft,
                                        const Value& content);

  Q_SIGNALS:
    void changed();
    void closed();

  protected:
    // Rebuilds when the window turns between upright and sideways.
    void resizeEvent(QResizeEvent* event) override;

  private:
    void _rebuild();
    // One edit: the change, `changed`, then the whole sheet again.
    void _edit(const std::function<void()>& change);

    void _research(KitBox* body);
    void _tech_row(KitBox* body, const TechRow& row);
    void _doctrine(KitBox* body);
    void _agendas(KitBox* body);
    void _diplomacy(KitBox* body);
    void _treaty_card(KitBox* body, const Value& summary, int64_t seat);
    void _whispers(KitBox* body);
    void _whisper_card(KitBox* body, const Value& summary, int64_t seat,
                       const WhisperBudget& budget);
    void _intelligence(KitBox* card, const Value& summary, int64_t seat);

    const Value& _me() const;
    int64_t _seat() const;

    // Names as the sheet shows them; an id the content lacks shows as itself.
    static QString _tech_name(const Value& content, std::string_view tech_id);
    static QString _agenda_name(const Value& content, std::string_view agenda_id);
    static QString _seat_header(const Value& content, const Value& summary, int64_t seat);
    static QString _type_name(std::string_view type);
    static QString _term_name(std::string_view term);

    Value view_ = Value::object();
    std::shared_ptr<Value> draft_;
    const Value* content_ = nullptr;
    std::array<double, 2> pad_{0, 0};
    QString section_;
    std::unique_ptr<OrderDraft> orders_;
    // The body's scroll position, carried over a rebuild.
    QPointer<QScrollArea> scroll_;
    int scroll_keep_ = -1;
    bool wide_ = false;
};
