/*
 * Passes each event raised by an animation clip on to the listeners of onAnimTrigger, and looks up
 * the animator on its own object at creation so that fighting behaviours can reach it.
 */
#include "game/battle/SoldierAnimator.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::SoldierAnimator, "SoldierAnimator");
RB_REGISTER_METHOD(&Kelvo::Rankbrawl::SoldierAnimator::OnAnimTrigger,
                   "SoldierAnimator.OnAnimTrigger");

void SoldierAnimator::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("onAnimTrigger", onAnimTrigger);
}

void SoldierAnimator::OnCreate() {
    animator = Get<engine::Animator>();
}

void SoldierAnimator::OnAnimTrigger(AnimEvent animEvent) {
    onAnimTrigger.Invoke(animEvent);
}

}  // namespace Kelvo::Rankbrawl
