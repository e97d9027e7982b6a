/*
 * Tints UI images and later restores them, keeping its own timing state but sharing
 * StepBlinkTimeline with the renderer blinks. Every way of starting ends in Trigger(), which
 * records colours, applies the tint and stamps the start. Tick then advances the phases until the
 * time is up, and Kill cuts the blink short.
 */
#include "game/ui/BlinkFxUi.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "game/ui/BlinkFxExclude.h"
#include "game/ui/BlinkPhase.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::BlinkFxUi, "BlinkFxUi");
// The casts pick one overload by its signature, since the bare method name would be ambiguous.
RB_REGISTER_METHOD(static_cast<void (BlinkFxUi::*)()>(&BlinkFxUi::Trigger), "BlinkFxUi.Trigger");
RB_REGISTER_METHOD(static_cast<void (BlinkFxUi::*)(float)>(&BlinkFxUi::Trigger),
                   "BlinkFxUi.TriggerWithDuration");
RB_REGISTER_METHOD(static_cast<void (BlinkFxUi::*)(engine::SceneObject*)>(&BlinkFxUi::TriggerOn),
                   "BlinkFxUi.TriggerOn");
RB_REGISTER_METHOD(&BlinkFxUi::Kill, "BlinkFxUi.Kill");

void BlinkFxUi::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("target", target);
    v.Field("color", color);
    v.Field("duration", duration);
}

void BlinkFxUi::Trigger() {
    currentLoop = 0;
    totalDuration = duration;
    if (looping) totalDuration = duration * static_cast<float>(loops);
    // Recording comes before the tint is applied and is skipped during a blink, when the images
    // already show the tint.
    if (!active && target) {
        for (engine::ui::Image* image : GetAllBlinkable<engine::ui::Image>(*target)) {
            const engine::ObjectHandle handle = image->Handle();
            const bool known =
                std::any_of(stdColors.begin(), stdColors.end(),
                            [&](const StdColor& e) { return e.image.Handle() == handle; });
            if (!known) stdColors.push_back({image, image->color});
        }
    }
    SetAsBlink();
    startTime = engine::Time::TimeSinceStart();
    active = true;
}

void BlinkFxUi::Trigger(float newDuration) {
    duration = newDuration;
    Trigger();
}

void BlinkFxUi::TriggerOn(engine::Component* newTarget) {
    if (newTarget) TriggerOn(&newTarget->Owner());
}

void BlinkFxUi::TriggerOn(engine::SceneObject* newTarget) {
    if (!newTarget) return;
    // Blinking the same object again keeps its recorded colours.
    if (target.Get() != newTarget) stdColors.clear();
    target = newTarget;
    Trigger();
}

void BlinkFxUi::TriggerOnWithLoops(engine::Component* newTarget, int newLoops) {
    // Both loop fields must be set before TriggerOn, because Trigger computes the total duration
    // from them. They stay set even if `newTarget` is null.
    loops = newLoops;
    looping = true;
    TriggerOn(newTarget);
}

void BlinkFxUi::Kill() {
    active = false;
    SetAsStandard();
}

void BlinkFxUi::Tick() {
    // The timeline updates `currentLoop` and `active` by reference. With a start at 10, a duration
    // of 0.2 and 3 loops, time 10.3 falls in phase 1, the standard look, and the blink ends once
    // time passes 10.6.
    StepBlinkTimeline([this] { SetAsStandard(); }, [this] { SetAsBlink(); },
                      engine::Time::TimeSinceStart(), startTime, duration, totalDuration, looping,
                      currentLoop, active);
}

void BlinkFxUi::SetAsBlink() {
    for (const StdColor& entry : stdColors) {
        if (engine::ui::Image* image = entry.image.Get()) image->color = color;
    }
}

void BlinkFxUi::SetAsStandard() {
    for (const StdColor& entry : stdColors) {
        if (engine::ui::Image* image = entry.image.Get()) image->color = entry.color;
    }
}

}  // namespace Kelvo::Rankbrawl
