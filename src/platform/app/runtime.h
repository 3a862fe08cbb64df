#pragma once
// The main thread's async runtime: timers, next-frame waits, end-of-frame calls and sequences.
// Everything runs on the main thread from the frame loop; nothing is locked. Every callback may
// carry the LifeHandle of its owner and is dropped, never run, once that owner is gone.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/app/lifetime.h"

namespace zb {

using TimerId = uint64_t;

// Game timers follow the global time scale and stop while the game is paused; real-time timers
// ignore both (menus, notices, the slow-motion beat itself).
enum class TimeMode { Game, Real };

class Sequence;

class Runtime {
public:
    using Fn = std::function<void()>;

    // Called by the frame loop. real_dt is the frame's real time; scale and paused are the global
    // state this frame.
    void begin_frame();                                 // runs the next-frame waiters
    void advance(double real_dt, double scale, bool paused);  // fires due timers
    void end_frame();                                   // runs end-of-frame calls

    TimerId after(double seconds, Fn fn, TimeMode mode = TimeMode::Game, LifeHandle owner = {});
    bool cancel(TimerId id);
    void next_frame(Fn fn, LifeHandle owner = {});
    void at_end_of_frame(Fn fn, LifeHandle owner = {});

    // A sequence of waits and steps. guard is re-checked after every wait: when it turns false, or
    // the owner is gone, the rest of the sequence is dropped.
    std::shared_ptr<Sequence> sequence(LifeHandle owner = {}, std::function<bool()> guard = {});

    double game_time() const { return game_time_; }
    double real_time() const { return real_time_; }
    size_t pending_timers() const { return timers_.size(); }
    void clear();

    // The runtime the application's frame loop drives.
    static Runtime& main();

private:
    friend class Sequence;
    struct Timer {
        TimerId id;
        double due;
        TimeMode mode;
        Fn fn;
        LifeHandle owner;
    };
    struct Call {
        Fn fn;
        LifeHandle owner;
    };
    std::vector<Timer> timers_;
    std::vector<Call> next_frame_, end_frame_;
    double game_time_ = 0, real_time_ = 0;
    TimerId next_id_ = 1;
};

class Sequence : public std::enable_shared_from_this<Sequence> {
public:
    Sequence& wait(double seconds, TimeMode mode = TimeMode::Game);
    Sequence& wait_frame();
    // Waits until pred holds, checking every interval seconds (0: every frame).
    Sequence& wait_until(std::function<bool()> pred, double interval = 0, TimeMode mode = TimeMode::Real);
    Sequence& then(Runtime::Fn fn);
    // Begins running (steps up to the first wait run at once).
    void start();
    void stop() { stopped_ = true; }
    bool finished() const { return stopped_ || step_ >= steps_.size(); }

private:
    friend class Runtime;
    Sequence(Runtime* rt, LifeHandle owner, std::function<bool()> guard)
        : rt_(rt), owner_(std::move(owner)), guard_(std::move(guard)) {}
    enum class Kind { Wait, Frame, Until, Call };
    struct Step {
        Kind kind;
        double seconds = 0;
        TimeMode mode = TimeMode::Game;
        std::function<bool()> pred;
        Runtime::Fn fn;
    };
    bool still_valid() const;
    void run();
    Runtime* rt_;
    LifeHandle owner_;
    std::function<bool()> guard_;
    std::vector<Step> steps_;
    size_t step_ = 0;
    bool stopped_ = false;
};

}  // namespace zb
