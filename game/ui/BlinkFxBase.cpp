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
    Init();
    currentLoop = 0;
    totalDuration = duration;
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
    if (!active) return;
    const float now = engine::Time::TimeSinceStart();
    if (looping) {
        const int phase = BlinkPhaseIndex(now - startTime, duration);
        if (phase != currentLoop) {
            if (IsStandardPhase(phase)) {
                SetAsStandard();
            } else {
                SetAsBlink();
            }
            currentLoop = phase;
        }
    }
    if (active && now > startTime + totalDuration) {
        active = false;
        SetAsStandard();
    }
}

}  // namespace Kelvo::Rankbrawl
