#pragma once
// A one-shot gate one thread or fiber waits at and another thread opens. A fiber waiting gives
// its thread back and is made runnable by the opening; a plain thread sleeps on a futex, woken
// only if it got there first. The server makes hundreds of these a commit (every write waits
// for its group's), where a promise's allocation, mutex and condition variable cost more than
// the wait itself.
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "server/fiber.h"

namespace zb::server {

namespace detail {
inline void futex(std::atomic<uint32_t>& word, int op, uint32_t val) {
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), op, val, nullptr, nullptr, 0);
}
}  // namespace detail

class Gate {
public:
    // Returns once open() was called, however often the thread is woken before. On a fiber, the
    // fiber waits and its thread goes on with other work.
    void wait() {
        if (Fiber* f = fibers::current()) {
            if (is_open()) return;
            f->waiting_at = this;
            fibers::leave(*f);  // back once open() has made it runnable
            return;
        }
        uint32_t v = state_.load(std::memory_order_acquire);
        for (;;) {
            if (v == OPEN) return;
            // Say that someone sleeps here, then sleep unless it opened meanwhile.
            if (v == SHUT && !state_.compare_exchange_weak(v, SLEEPER, std::memory_order_acquire)) continue;
            detail::futex(state_, FUTEX_WAIT_PRIVATE, SLEEPER);
            v = state_.load(std::memory_order_acquire);
        }
    }
    // The waiter may leave (and the gate be gone) as soon as the state says open: the wake that
    // may follow names only an address, and a sleeper there rechecks what it waits for.
    void open() {
        const uint32_t was = state_.exchange(OPEN, std::memory_order_acq_rel);
        if (was == SLEEPER) {
            detail::futex(state_, FUTEX_WAKE_PRIVATE, 1);
        } else if (was == HELD) {
            Fiber* f = fiber_;  // read before it runs: it may leave, and the gate go, at once
            f->ready(*f);
        }
    }
    bool is_open() const { return state_.load(std::memory_order_acquire) == OPEN; }
    // By the thread a fiber left to wait here, once the fiber is off its stack: the gate keeps
    // the fiber until it opens. False when it opened meanwhile: the fiber goes on at once.
    bool hold(Fiber& f) {
        fiber_ = &f;
        uint32_t v = SHUT;
        return state_.compare_exchange_strong(v, HELD, std::memory_order_acq_rel);
    }

private:
    static constexpr uint32_t SHUT = 0, OPEN = 1, SLEEPER = 2, HELD = 3;
    Fiber* fiber_ = nullptr;
    std::atomic<uint32_t> state_{SHUT};
};

// A wake-up one thread sleeps on, over and over, and others post to: a post with nobody asleep is
// kept for the next wait. A thread that runs routes sleeps on its own when there is nothing to
// run, so new work wakes exactly one thread, and only when none is awake to take it.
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
            detail::futex(state_, FUTEX_WAIT_PRIVATE, SLEEPER);
            v = state_.load(std::memory_order_acquire);
        }
    }
    void post() {
        if (state_.exchange(POSTED, std::memory_order_release) == SLEEPER)
            detail::futex(state_, FUTEX_WAKE_PRIVATE, 1);
    }

private:
    static constexpr uint32_t NONE = 0, POSTED = 1, SLEEPER = 2;
    std::atomic<uint32_t> state_{NONE};
};

// A mutex for a short section every thread that runs routes passes through (the queue of routes
// to run): a thread that finds it taken spins a little before it sleeps, since the holder is
// running and lets go within a few hundred instructions.
class BusyMutex {
public:
    BusyMutex() {
        pthread_mutexattr_t a;
        pthread_mutexattr_init(&a);
#ifdef PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP
        pthread_mutexattr_settype(&a, PTHREAD_MUTEX_ADAPTIVE_NP);
#endif
        pthread_mutex_init(&m_, &a);
        pthread_mutexattr_destroy(&a);
    }
    ~BusyMutex() { pthread_mutex_destroy(&m_); }
    BusyMutex(const BusyMutex&) = delete;
    BusyMutex& operator=(const BusyMutex&) = delete;
    void lock() { pthread_mutex_lock(&m_); }
    bool try_lock() { return pthread_mutex_trylock(&m_) == 0; }
    void unlock() { pthread_mutex_unlock(&m_); }

private:
    pthread_mutex_t m_;
};

}  // namespace zb::server
