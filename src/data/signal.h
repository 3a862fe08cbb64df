#pragma once
// A small event: listeners subscribe, the owner emits. Listeners that may outlive what they
// touch pass the LifeHandle of their owner and are skipped (and dropped) once it is gone.
#include <functional>
#include <vector>

#include "platform/app/lifetime.h"

namespace zb {

template <typename... A>
class Signal {
public:
    using Fn = std::function<void(A...)>;

    int connect(Fn fn, LifeHandle owner = {}) {
        int id = next_id_++;
        slots_.push_back(Slot{id, std::move(fn), std::move(owner)});
        return id;
    }
    void disconnect(int id) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it)
            if (it->id == id) {
                slots_.erase(it);
                return;
            }
    }
    void clear() { slots_.clear(); }
    size_t size() const { return slots_.size(); }

    // Listeners may connect or disconnect while it runs: it walks a copy.
    void emit(A... args) {
        std::vector<Slot> now = slots_;
        bool dead = false;
        for (auto& s : now) {
            if (!s.owner.ok()) {
                dead = true;
                continue;
            }
            s.fn(args...);
        }
        if (dead) std::erase_if(slots_, [](const Slot& s) { return !s.owner.ok(); });
    }

private:
    struct Slot {
        int id;
        Fn fn;
        LifeHandle owner;
    };
    std::vector<Slot> slots_;
    int next_id_ = 1;
};

}  // namespace zb
