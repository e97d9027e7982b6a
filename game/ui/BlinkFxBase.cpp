/*
 * Runs the clock of a blink and leaves the looks to subclasses. Trigger records, applies the blink
 * look and stamps the start; Tick lets StepBlinkTimeline change phases and finish; Kill ends
 * early.
 */
#include "game/ui/BlinkFxBase.h"

#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "game/ui/BlinkPhase.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_METHOD(static_cast<void (BlinkFxBase::*)()>(&BlinkFxBase::Trigger),
                   "BlinkFxBase.Trigger");
RB_REGISTER_METHOD(static_cast<void (BlinkFxBase::*)(float)>(&BlinkFxBase::Trigger),
                   "BlinkFxBase.TriggerWithDuration");
RB_REGISTER_METHOD(&BlinkFxBase::Kill, "BlinkFxBase.Kill");

void BlinkFxBase::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("target", target);
    v.Field("duration", duration);
}

void BlinkFxBase::Trigger() {
    // Must come before SetAsBlink and while `active` still tells of the previous blink: Init
    // implementations use it to avoid recording the blink look as standard.
    Init();
    currentLoop = 0;
    totalDuration = duration;
    // With a duration of 0.1 and 4 loops the blink lasts 0.4 seconds.
    if (looping) totalDuration = duration * static_cast<float>(loops);
    SetAsBlink();
    startTime = engine::Time::TimeSinceStart();
    active = true;
}

void BlinkFxBase::Trigger(float newDuration) {
    duration = newDuration;
    Trigger();
}

void BlinkFxBase::Trigger(float newDuration, int newLoops) {
    duration = newDuration;
    loops = newLoops;
    looping = true;
    Trigger();
}

void BlinkFxBase::Kill() {
    active = false;
    SetAsStandard();
}

void BlinkFxBase::Tick() {
    StepBlinkTimeline([this] { SetAsStandard(); }, [this] { SetAsBlink(); },
                      engine::Time::TimeSinceStart(), startTime, duration, totalDuration, looping,
                      currentLoop, active);
}

}  // namespace Kelvo::Rankbrawl
