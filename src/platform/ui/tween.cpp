/*
 * Animates control properties and free values over time, as lists of move, wait and call steps
 * that run one after another. Tweens owns the tweens; step() is meant to be called once per frame
 * with the elapsed time and carries unused time from one step into the next. Killing a tween
 * merely marks it, and the end of step() removes marked and finished ones, so callbacks can start
 * or kill tweens while the list is being walked.
 */
#include "platform/ui/tween.h"

#include <algorithm>
#include <cmath>

namespace zb::ui {

// Maps progress 0 to 1 onto 0 to 1, with input outside that range clamped. At t = 0.5 QuadIn gives
// 0.25 and QuartOut 0.9375. BackOut may rise above 1 on the way but ends on exactly 1, so callers
// must accept values past the target.
float ease(Ease e, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::QuadIn: return t * t;
        case Ease::QuartOut: {
            float u = 1 - t;
            return 1 - u * u * u * u;
        }
        case Ease::BackOut: {
            const float c = BACK_OVERSHOOT;
            float u = t - 1;
            return 1 + (c + 1) * u * u * u + c * u * u;
        }
    }
    return t;
}

// A negative duration becomes 0, and a move of duration 0 jumps to its value when reached.
Tween& Tween::to(glm::vec4 v, float d, Ease e) {
    Step s{Step::Move, v, std::max(0.f, d), e, nullptr};
    steps_.push_back(std::move(s));
    return *this;
}
Tween& Tween::wait(float d) {
    steps_.push_back(Step{Step::Wait, glm::vec4(0), std::max(0.f, d), Ease::Linear, nullptr});
    return *this;
}
Tween& Tween::call(std::function<void()> fn) {
    steps_.push_back(Step{Step::Call, glm::vec4(0), 0, Ease::Linear, std::move(fn)});
    return *this;
}

Tweens& Tweens::main() {
    static Tweens t;
    return t;
}

// Single numbers are copied into all four components, and write() uses x alone for them. Custom
// has nothing to read here: step() takes its start from custom_value_.
glm::vec4 Tweens::read(const Control& c, Prop p) {
    switch (p) {
        case Prop::Scale: return {c.scale.x, c.scale.y, 0, 0};
        case Prop::Position: return {c.offset[0], c.offset[1], 0, 0};
        case Prop::Rotation: return glm::vec4(c.rotation);
        case Prop::Modulate: return c.modulate;
        case Prop::ModulateAlpha: return glm::vec4(c.modulate.a);
        case Prop::SelfModulate: return c.self_modulate;
        case Prop::Custom: return glm::vec4(0);
    }
    return glm::vec4(0);
}

// Moving offsets (10, 20, 110, 60) to position (30, 20) gives dx = 20 and dy = 0, hence (30, 20,
// 130, 60).
void Tweens::write(Control& c, Prop p, glm::vec4 v) {
    switch (p) {
        case Prop::Scale: c.scale = {v.x, v.y}; break;
        case Prop::Position: {
            // Moves the control keeping its size: both offsets of each axis shift together.
            float dx = v.x - c.offset[0], dy = v.y - c.offset[1];
            c.offset[0] += dx;
            c.offset[2] += dx;
            c.offset[1] += dy;
            c.offset[3] += dy;
            break;
        }
        case Prop::Rotation: c.rotation = v.x; break;
        case Prop::Modulate: c.modulate = v; break;
        case Prop::ModulateAlpha: c.modulate.a = v.x; break;
        case Prop::SelfModulate: c.self_modulate = v; break;
        case Prop::Custom: break;
    }
}

// Replaces any tween of the same property on the same control, so two do not write it at once. The
// reference stays valid while the list grows, because the list holds pointers, but it dies when
// step() removes the tween.
Tween& Tweens::tween(Control* target, Prop p) {
    kill(target, p);
    auto t = std::make_unique<Tween>();
    t->target_ = target;
    t->alive_ = target ? target->handle() : LifeHandle{};
    t->prop_ = p;
    list_.push_back(std::move(t));
    return *list_.back();
}

// Here the owner and key together identify the tween, so one control can run several values side
// by side. The setter is not called with the starting value right away; it first runs when step()
// reaches a move.
Tween& Tweens::tween_value(Control* owner, const std::string& key, float from, std::function<void(float)> set) {
    for (auto& t : list_)
        if (t->target_ == owner && t->prop_ == Prop::Custom && t->key_ == key) t->killed_ = true;
    auto t = std::make_unique<Tween>();
    t->target_ = owner;
    t->alive_ = owner ? owner->handle() : LifeHandle{};
    t->prop_ = Prop::Custom;
    t->key_ = key;
    t->setter_ = std::move(set);
    t->custom_value_ = from;
    list_.push_back(std::move(t));
    return *list_.back();
}

// Custom is left out because tweens of that kind differ by key, which this call does not have.
// kill_all() does include them.
void Tweens::kill(Control* target, Prop p) {
    for (auto& t : list_)
        if (t->target_ == target && t->prop_ == p && p != Prop::Custom) t->killed_ = true;
}

void Tweens::kill_all(Control* target) {
    for (auto& t : list_)
        if (t->target_ == target) t->killed_ = true;
}

size_t Tweens::running() const {
    size_t n = 0;
    for (auto& t : list_)
        if (!t->killed_ && !t->done() && t->alive_.ok()) ++n;
    return n;
}

void Tweens::step(float dt) {
    // Tweens started by a call step join the list; they are stepped from the next frame on.
    const size_t n = list_.size();
    // Walked by index because a callback may push to list_ and move its storage, which would
    // invalidate iterators.
    for (size_t i = 0; i < n; ++i) {
        Tween* t = list_[i].get();
        float left = dt;
        // One pass per step reached. With steps of 0.1 and 0.3 and dt = 0.25, the first uses 0.1
        // and the second gets the remaining 0.15, half its length. killed_ is tested again on
        // every pass because a callback may have set it.
        while (!t->killed_ && !t->done()) {
            // The handle is checked before the target is touched. A missing target ends a property
            // tween, while a custom one does not need a target here.
            if (!t->alive_.ok() || (!t->target_ && t->prop_ != Prop::Custom)) {
                t->killed_ = true;
                break;
            }
            Tween::Step& s = t->steps_[t->step_];
            if (s.kind == Tween::Step::Call) {
                // Advanced before the call, so the step is already behind if the callback looks at
                // or steps the tweens again.
                ++t->step_;
                auto fn = s.fn;  // the call may start tweens (and grow the list)
                if (fn) fn();
                t = list_[i].get();
                continue;
            }
            if (!t->started_) {
                // The start is read when the step begins, not when the tween is built. Chained
                // moves therefore continue from where the last one ended, and a move after a wait
                // picks up changes made meanwhile.
                t->from_ = t->prop_ == Prop::Custom ? glm::vec4(t->custom_value_) : read(*t->target_, t->prop_);
                t->started_ = true;
                t->t_ = 0;
            }
            float room = s.duration - t->t_;
            float use = std::min(room, left);
            t->t_ += use;
            left -= use;
            if (s.kind == Tween::Step::Move) {
                // A zero duration would divide by zero, so it counts as complete.
                float k = s.duration > 0 ? ease(s.ease, t->t_ / s.duration) : 1.f;
                glm::vec4 v = t->from_ + (s.value - t->from_) * k;
                if (t->prop_ == Prop::Custom) {
                    t->custom_value_ = v.x;
                    if (t->setter_) t->setter_(v.x);
                } else {
                    write(*t->target_, t->prop_, v);
                }
            }
            if (t->t_ >= s.duration) {
                ++t->step_;
                t->started_ = false;
                if (s.kind == Tween::Step::Move && s.duration > 0 && t->t_ > s.duration) t->t_ = s.duration;
            } else {
                break;
            }
            // With the time used up, the loop goes on only for a call step, so a callback placed
            // after a move fires in the frame in which the move ends. A following move or wait
            // begins at the next step().
            if (left <= 0 && t->step_ < t->steps_.size() && t->steps_[t->step_].kind != Tween::Step::Call) break;
        }
    }
    // Removal waits until the walk is over, so the indices above stay valid. It also destroys the
    // tween's setter and callbacks, with whatever they captured.
    list_.erase(std::remove_if(list_.begin(), list_.end(),
                               [](const std::unique_ptr<Tween>& t) { return t->killed_ || t->done(); }),
                list_.end());
}

}  // namespace zb::ui
