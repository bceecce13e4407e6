// A small signal of plain callbacks, for notifying the layers above without Qt.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <typename... Args>
class Signal {
  public:
    using Slot = std::function<void(const Args&...)>;
    using Id = uint64_t;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // The id to disconnect with; never 0.
    Id connect(Slot slot) {
        const Id id = ++state_->last_id;
        state_->slots.push_back({id, std::make_shared<Slot>(std::move(slot))});
        return id;
    }

    void disconnect(Id id) {
        auto& slots = state_->slots;
        slots.erase(
            std::remove_if(slots.begin(), slots.end(), [id](const Entry& e) { return e.id == id; }),
            slots.end());
    }

    void disconnect_all() { state_->slots.clear(); }

    // Calls the slots connected when the emit starts, in connection order, skipping any that a
    // slot disconnects meanwhile. A slot may drop the emitter's last owner: the slot list
    // stays alive until the emit returns.
    void emit(const Args&... args) const {
        const std::shared_ptr<State> state = state_;
        const std::vector<Entry> snapshot = state->slots;
        for (const Entry& entry : snapshot) {
            if (!state->connected(entry.id)) continue;
            (*entry.slot)(args...);
        }
    }

    size_t size() const { return state_->slots.size(); }

  private:
    struct Entry {
        Id id;
        std::shared_ptr<Slot> slot;
    };
    struct State {
        Id last_id = 0;
        std::vector<Entry> slots;
        bool connected(Id id) const {
            return std::any_of(slots.begin(), slots.end(),
                               [id](const Entry& e) { return e.id == id; });
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
