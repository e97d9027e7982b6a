#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Kelvo::Rankbrawl {

/// A short flash of the renderers under `target`: the blink look from a trigger for
/// `duration` seconds of game time, then the standard look again. A looping blink runs `loops`
/// phases of `duration` each, even phases in the blink look and odd ones in the standard look,
/// and ends in the standard look. Subclasses own the looks; this class owns the timing.
class BlinkFxBase : public engine::Component {
public:
    void Fields(engine::FieldVisitor& v) override;
    void Tick() override;

protected:
    /// Records the standard look of the target's renderers; keeps what a running blink recorded.
    virtual void Init() = 0;

public:
    /// Starts the blink, or restarts it if one is under way (the standard look recorded before
    /// stays).
    virtual void Trigger();
    void Trigger(float duration);
    /// Sets the blink looping for good, with `loops` phases (not on-off pairs).
    void Trigger(float duration, int loops);
    /// Ends the blink and applies the recorded standard look, also when none was under way.
    void Kill();

    float Duration() const { return duration; }
    bool Active() const { return active; }

protected:
    virtual void SetAsBlink() = 0;
    virtual void SetAsStandard() = 0;

    /// Root of the hierarchy whose renderers blink; without one nothing blinks.
    engine::Ref<engine::SceneObject> target;
    /// Seconds of one phase.
    float duration = 0.1f;

private:
    /// Game time at which the current blink started.
    float startTime = 0;
    float totalDuration = 0;
    /// The phase whose look was applied last.
    int currentLoop = 0;
    int loops = 0;
    bool looping = false;

protected:
    bool active = false;
};

}  // namespace Kelvo::Rankbrawl
