#pragma once
// Property tweens on controls. A tween is a sequence of steps on one property of one control:
// timed moves to a value with an easing, waits and calls. Starting a tween on a property that
// already has one replaces the old one (it stops where it is). A freed control's tweens end
// silently. Plain code: the owner steps them with the frame time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/app/lifetime.h"
#include "platform/ui/control.h"

namespace zb::ui {

enum class Ease { Linear, BackOut, QuadIn, QuartOut };
float ease(Ease e, float t);  // t in 0..1
constexpr float BACK_OVERSHOOT = 1.70158f;

enum class Prop { Scale, Position, Rotation, Modulate, ModulateAlpha, SelfModulate, Custom };

class Tweens;

class Tween {
public:
    // A move of the property to v (components used by the property: scale and position x, y;
    // rotation and alpha x; colours all four) in d seconds.
    Tween& to(glm::vec4 v, float d, Ease e = Ease::Linear);
    Tween& to(float v, float d, Ease e = Ease::Linear) { return to(glm::vec4(v, v, v, v), d, e); }
    Tween& wait(float d);
    Tween& call(std::function<void()> fn);
    bool done() const { return step_ >= steps_.size(); }

private:
    friend class Tweens;
    struct Step {
        enum { Move, Wait, Call } kind;
        glm::vec4 value{0};
        float duration = 0;
        Ease ease = Ease::Linear;
        std::function<void()> fn;
    };
    Control* target_ = nullptr;
    LifeHandle alive_;
    Prop prop_ = Prop::Scale;
    std::string key_;
    std::function<void(float)> setter_;  // Custom
    float custom_value_ = 0;
    std::vector<Step> steps_;
    size_t step_ = 0;
    float t_ = 0;
    glm::vec4 from_{0};
    bool started_ = false;
    bool killed_ = false;
};

class Tweens {
public:
    // The process' runner for interface animations, stepped once per displayed frame.
    static Tweens& main();

    // A new tween on (target, property); any tween already running there ends first.
    Tween& tween(Control* target, Prop p);
    // A tween of a number the caller owns, identified by (owner, key), written through set.
    Tween& tween_value(Control* owner, const std::string& key, float from, std::function<void(float)> set);
    void kill(Control* target, Prop p);
    void kill_all(Control* target);
    void step(float dt);
    size_t running() const;
    void clear() { list_.clear(); }

    static glm::vec4 read(const Control& c, Prop p);
    static void write(Control& c, Prop p, glm::vec4 v);

private:
    std::vector<std::unique_ptr<Tween>> list_;
};

}  // namespace zb::ui
