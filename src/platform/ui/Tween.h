#pragma once
#include "platform/engine/FrameTicker.h"
#include "platform/engine/Math.h"
#include "platform/ui/Curve.h"
#include "platform/ui/Listeners.h"

namespace ui {

// A tween lives on the object it moves, so it ends with that object. It runs after the timed
// routines each frame and disables itself when it arrives.
class Tween : public engine::FrameTicker {
public:
    double duration() const { return duration_; }
    Curve curve() const { return curve_; }
    bool finished() const { return !enabled(); }
    Listeners<> onFinished;  // once per arrival
    void Tick(double now) override;

protected:
    void Restart(double duration, Curve curve);
    virtual void Apply(float factor) = 0;

private:
    double start_ = 0;
    double duration_ = 0;
    Curve curve_ = Curve::Linear;
};

class TweenPosition : public Tween {
public:
    // Moves the local position from where it is now to `to`.
    static TweenPosition* Begin(engine::GameObject* object, double duration, engine::Vec3 to,
                                Curve curve = Curve::Linear);
    engine::Vec3 from, to;

protected:
    void Apply(float f) override;
};

class TweenScale : public Tween {
public:
    static TweenScale* Begin(engine::GameObject* object, double duration, engine::Vec3 to,
                             Curve curve = Curve::Linear);
    engine::Vec3 from, to;

protected:
    void Apply(float f) override;
};

// Fades the alpha of the object's widget.
class TweenAlpha : public Tween {
public:
    static TweenAlpha* Begin(engine::GameObject* object, double duration, float to,
                             Curve curve = Curve::Linear);
    float from = 1, to = 1;

protected:
    void Apply(float f) override;
};

}  // namespace ui
