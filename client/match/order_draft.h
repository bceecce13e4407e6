// The one editing interface over a seat's drafted Orders: the queries the screens ask of the draft
// and every edit, each announced once by `changed`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <QObject>

#include "rules/base/value.h"
#include "rules/map/cell_index.h"

class OrderDraft : public QObject {
    Q_OBJECT

  public:
    // `data` is the session's own Orders map, edited in place; a null pointer gets a fresh map.
    OrderDraft(std::shared_ptr<Value> data, const Value& content, QObject* parent = nullptr);

    const std::shared_ptr<Value>& data() const { return data_; }

    // Queries.
    Value order_of(const Value& army) const;
    bool has_order(int64_t army_id) const;
    Value recruit_of(const Value& army) const;
    std::string raise_lord_of(const Value& hold) const;
    int64_t raise_lords_count(int64_t except = -1) const;
    bool ready_lord_used(std::string_view lord_key, int64_t except = -1) const;
    Value raise_lords_cost(const Value& view, int64_t except = -1) const;
    Value work_of(const Value& hold) const;
    int64_t works_cost(const Value& view, int64_t except = -1) const;
    int64_t command_spent() const;
    // The Command the drafted breaks cost: "break_command" per seat named that has a treaty with
    // this seat in the view; a seat named twice pays once, as the rules charge it.
    int64_t break_cost(const Value& view) const;
    int64_t marches_left(const Value& player) const;
    std::string skill_of(int64_t army_id, std::string_view kind) const;
    int64_t unspent_skill_points(const Value& army) const;
    int64_t verdict() const;
    Value whispers() const;
    bool has_whisper(int64_t to, std::string_view kind) const;
    // Creates the empty DiplomacyOrders when absent, without a signal.
    Value diplomacy();
    Value offer_to(int64_t seat) const;
    // The ArmyOrder a tap on `target` gives the army, or an empty record when there is no path.
    static Value route(const Value& view, const CellIndex& index, const Value& content,
                       const Value& army, int64_t target, bool march, std::string_view kind = "");

    // Edits.
    void set_order(const Value& army, Value order);
    void clear_order(int64_t army_id);
    void order_hold(const Value& army);
    void order_found(const Value& army);
    void order_overwatch(const Value& army);
    void order_bombard(const Value& army, int64_t target_cell);
    void toggle_stance(const Value& army);
    void set_stratagem(const Value& army, std::string_view stratagem);
    void set_recruit(const Value& army, Value queue);
    bool recruit_add(const Value& army, std::string_view unit_id);
    void recruit_remove(const Value& army, int64_t at);
    void set_skill(int64_t army_id, std::string_view kind, std::string_view skill_id);
    void clear_skill(int64_t army_id, std::string_view kind);
    void set_raise_lord(const Value& hold, std::string_view lord_key);
    void clear_raise_lord(const Value& hold);
    void set_work(const Value& hold, Value order);
    void clear_work(const Value& hold);
    void toggle_verdict(int64_t army_id);
    void toggle_whisper(int64_t to, std::string_view kind);
    void toggle_offer(int64_t seat, std::string_view kind, std::string_view term = "");
    void set_offer_term(int64_t seat, std::string_view term);
    void toggle_diplomacy(std::string_view list, int64_t seat);

  Q_SIGNALS:
    void changed();

  private:
    // The map under `key`, put in place of an absent key or one of another shape.
    Value& _map(std::string_view key);
    Value& _diplomacy();
    // The order that `toggle_stance` and `set_stratagem` edit.
    Value _editable(const Value& army) const;

    std::shared_ptr<Value> data_;
    const Value& content_;
};
