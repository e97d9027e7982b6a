#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"

namespace Kelvo::Rankbrawl {

/// Blinks the UI images under `target` with `color`, timed as BlinkFxBase times its blinks.
class BlinkFxUi : public engine::Component {
public:
    void Fields(engine::FieldVisitor& v) override;
    void Tick() override;

    /// Starts the blink, or restarts it if one is under way (the colours recorded before stay).
    void Trigger();
    void Trigger(float duration);
    /// Blinks the scene object of `target`; a new object forgets the colours recorded for the
    /// old one. Nothing for none.
    void TriggerOn(engine::Component* target);
    /// TriggerOn for `target` itself: data names objects, not components.
    void TriggerOn(engine::SceneObject* target);
    /// Sets the blink looping for good, with `loops` phases (not on-off pairs), and TriggerOn.
    void TriggerOnWithLoops(engine::Component* target, int loops);
    /// Ends the blink and restores the recorded colours, also when none was under way.
    void Kill();

    float Duration() const { return duration; }
    bool Active() const { return active; }

private:
    struct StdColor {
        engine::Ref<engine::ui::Image> image;
        engine::Color color;
    };

    void SetAsBlink();
    void SetAsStandard();

    /// Root of the hierarchy whose images blink; without one nothing blinks.
    engine::Ref<engine::SceneObject> target;
    /// The blink tint.
    engine::Color color = engine::Color::White();
    /// Seconds of one phase.
    float duration = 0.1f;
    /// The colour each image had when it was first recorded, in hierarchy order; emptied when
    /// the target changes. Entries of destroyed images stay and are skipped.
    std::vector<StdColor> stdColors;
    /// Game time at which the current blink started.
    float startTime = 0;
    bool active = false;
    float totalDuration = 0;
    /// The phase whose look was applied last.
    int currentLoop = 0;
    int loops = 0;
    bool looping = false;
};

}  // namespace Kelvo::Rankbrawl
