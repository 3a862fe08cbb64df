#pragma once
// A one-shot gate one thread waits at and another opens: the cheapest hand-over there is on
// Linux, one futex wake when the waiter sleeps and none when it has not got there yet. The
// server makes hundreds of these a commit (every write waits for its group's), where a
// promise's allocation, mutex and condition variable cost more than the wait itself.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace zb::server {

class Gate {
public:
    // Returns once open() was called, however often the thread is woken before.
    void wait() {
        uint32_t v = state_.load(std::memory_order_acquire);
        for (;;) {
            if (v == OPEN) return;
            // Say that someone sleeps here, then sleep unless it opened meanwhile.
            if (v == SHUT && !state_.compare_exchange_weak(v, SLEEPER, std::memory_order_acquire)) continue;
            futex(FUTEX_WAIT_PRIVATE, SLEEPER);
            v = state_.load(std::memory_order_acquire);
        }
    }
    // The waiter may leave (and the gate be gone) as soon as the state says open: the wake that
    // may follow names only an address, and a sleeper there rechecks what it waits for.
    void open() {
        if (state_.exchange(OPEN, std::memory_order_release) == SLEEPER) futex(FUTEX_WAKE_PRIVATE, 1);
    }
    bool is_open() const { return state_.load(std::memory_order_acquire) == OPEN; }

private:
    static constexpr uint32_t SHUT = 0, OPEN = 1, SLEEPER = 2;
    void futex(int op, uint32_t val) {
        ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&state_), op, val, nullptr, nullptr, 0);
    }
    std::atomic<uint32_t> state_{SHUT};
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
};

// A wake-up one thread sleeps on, over and over, and others post to: a post with nobody asleep is
// kept for the next wait. A route thread waits on its own for its next request, so each request
// wakes exactly the thread that takes it.
class Signal {
public:
    void wait() {
        uint32_t v = state_.load(std::memory_order_acquire);
        for (;;) {
            if (v == POSTED) {
                if (state_.compare_exchange_weak(v, NONE, std::memory_order_acquire)) return;
                continue;
            }
            if (v == NONE && !state_.compare_exchange_weak(v, SLEEPER, std::memory_order_acquire)) continue;
            ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&state_), FUTEX_WAIT_PRIVATE, SLEEPER, nullptr, nullptr, 0);
            v = state_.load(std::memory_order_acquire);
        }
    }
    void post() {
        if (state_.exchange(POSTED, std::memory_order_release) == SLEEPER)
            ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&state_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }

private:
    static constexpr uint32_t NONE = 0, POSTED = 1, SLEEPER = 2;
    std::atomic<uint32_t> state_{NONE};
};

}  // namespace zb::server
