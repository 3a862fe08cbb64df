/*
 * Keeps two clocks and the lists of callbacks that wait on them or on a frame's start or end, and
 * builds step-by-step sequences on top. begin_frame(), advance() and end_frame() drain those
 * lists, checking a callback's owner right before it would run. A Sequence has no list of its own:
 * run() works through its steps until one must wait, then leaves a timer or next-frame call that
 * resumes it.
 */
#include "platform/app/runtime.h"

#include <algorithm>

namespace zb {

Runtime& Runtime::main() {
    static Runtime rt;
    return rt;
}

// The clocks and next_id_ keep their values, so an old id can never match a timer made later.
void Runtime::clear() {
    timers_.clear();
    next_frame_.clear();
    end_frame_.clear();
}

TimerId Runtime::after(double seconds, Fn fn, TimeMode mode, LifeHandle owner) {
    TimerId id = next_id_++;
    // The due time is a point on the chosen clock, not a countdown. A negative delay counts as
    // zero and fires at the next advance().
    double now = mode == TimeMode::Game ? game_time_ : real_time_;
    timers_.push_back(Timer{id, now + std::max(0.0, seconds), mode, std::move(fn), std::move(owner)});
    return id;
}

// Also false for a timer that advance() has already taken out as due, even if its callback has not
// run yet.
bool Runtime::cancel(TimerId id) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

void Runtime::next_frame(Fn fn, LifeHandle owner) { next_frame_.push_back(Call{std::move(fn), std::move(owner)}); }
void Runtime::at_end_of_frame(Fn fn, LifeHandle owner) { end_frame_.push_back(Call{std::move(fn), std::move(owner)}); }

void Runtime::begin_frame() {
    // Calls queued while these run wait for the frame after.
    std::vector<Call> calls;
    calls.swap(next_frame_);
    for (auto& c : calls)
        if (c.owner.ok() && c.fn) c.fn();
}

// Both clocks move before any timer is looked at: real_dt 0.02 at scale 0.5 adds 0.02 to real time
// and 0.01 to game time.
void Runtime::advance(double real_dt, double scale, bool paused) {
    if (real_dt > 0) {
        real_time_ += real_dt;
        if (!paused) game_time_ += real_dt * scale;
    }
    // Take the due timers out first: a callback may add or cancel timers.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        double now = it->mode == TimeMode::Game ? game_time_ : real_time_;
        if (it->due <= now + 1e-12) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks fire by due time, and the stable sort keeps equal ones in the order they were
    // added.
    std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; });
    for (auto& t : due)
        if (t.owner.ok() && t.fn) t.fn();
}

void Runtime::end_frame() {
    // Calls added by end-of-frame calls run in this same pass.
    for (size_t i = 0; i < end_frame_.size(); ++i) {
        // Moved out first because the call may add to end_frame_ and reallocate it.
        Call c = std::move(end_frame_[i]);
        if (c.owner.ok() && c.fn) c.fn();
    }
    end_frame_.clear();
}

std::shared_ptr<Sequence> Runtime::sequence(LifeHandle owner, std::function<bool()> guard) {
    return std::shared_ptr<Sequence>(new Sequence(this, std::move(owner), std::move(guard)));
}

Sequence& Sequence::wait(double seconds, TimeMode mode) {
    steps_.push_back(Step{Kind::Wait, seconds, mode, {}, {}});
    return *this;
}
Sequence& Sequence::wait_frame() {
    steps_.push_back(Step{Kind::Frame, 0, TimeMode::Real, {}, {}});
    return *this;
}
Sequence& Sequence::wait_until(std::function<bool()> pred, double interval, TimeMode mode) {
    steps_.push_back(Step{Kind::Until, interval, mode, std::move(pred), {}});
    return *this;
}
Sequence& Sequence::then(Runtime::Fn fn) {
    steps_.push_back(Step{Kind::Call, 0, TimeMode::Real, {}, std::move(fn)});
    return *this;
}

// The owner is tested before the guard, so a guard that uses its owner is not called once that
// owner is gone.
bool Sequence::still_valid() const { return !stopped_ && owner_.ok() && (!guard_ || guard_()); }

void Sequence::start() {
    if (!still_valid()) {
        stopped_ = true;
        return;
    }
    run();
}

void Sequence::run() {
    // Holds the sequence alive even if a step drops the last outside reference to it.
    auto self = shared_from_this();
    while (step_ < steps_.size()) {
        if (stopped_ || !owner_.ok()) { stopped_ = true; return; }
        Step& s = steps_[step_];
        switch (s.kind) {
            case Kind::Call:
            {
                ++step_;
                Runtime::Fn fn = s.fn;  // a step may add steps and move the list
                if (fn) fn();
                break;
            }
            case Kind::Wait:
                ++step_;
                // The timer carries no owner handle, so it still fires after the owner is gone and
                // can set stopped_, which makes finished() true.
                rt_->after(s.seconds, [self] { if (self->still_valid()) self->run(); else self->stopped_ = true; }, s.mode);
                return;
            case Kind::Frame:
                ++step_;
                rt_->next_frame([self] { if (self->still_valid()) self->run(); else self->stopped_ = true; });
                return;
            case Kind::Until:
                // step_ stays put while the predicate is false, so the resumed run() tests the
                // same step again.
                if (s.pred && s.pred()) {
                    ++step_;
                    break;
                }
                if (s.seconds > 0)
                    rt_->after(s.seconds, [self] { if (self->still_valid()) self->run(); else self->stopped_ = true; }, s.mode);
                else
                    rt_->next_frame([self] { if (self->still_valid()) self->run(); else self->stopped_ = true; });
                return;
        }
    }
}

}  // namespace zb
