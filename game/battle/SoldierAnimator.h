#pragma once

#include <cstdint>

#include "engine/animation/Animator.h"
#include "engine/data/EnumNames.h"
#include "engine/events/Event.h"
#include "engine/scene/Component.h"

namespace Kelvo::Rankbrawl {

/// Relays the events of a soldier's animation clips to code. Sits on the object of the animator
/// whose clips raise them.
class SoldierAnimator : public engine::Component {
public:
    enum class AnimEvent : std::int32_t {
        Attack = 0,  ///< the moment of a blow or of releasing an arrow
    };

    engine::Event<AnimEvent> onAnimTrigger;
    engine::Ref<engine::Animator> animator;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;

    /// Called by clip events.
    void OnAnimTrigger(AnimEvent animEvent);
    /// The controller the fighting behaviours send their triggers to.
    engine::Animator* Animator() const { return animator.Get(); }
};

}  // namespace Kelvo::Rankbrawl

template <>
struct engine::EnumNames<Kelvo::Rankbrawl::SoldierAnimator::AnimEvent> {
    using AnimEvent = Kelvo::Rankbrawl::SoldierAnimator::AnimEvent;
    static constexpr engine::EnumName<AnimEvent> values[] = {{"Attack", AnimEvent::Attack}};
};
