#pragma once

#include "engine/scene/Component.h"
#include "framework/core/IEvent.h"

namespace Kelvo::Events {

/// Raised while a soldier is dragged along the path.
struct SoldierSwapping : IEvent {
    /// The dragged soldier; the framework knows it only as a component, the game casts it.
    engine::Ref<engine::Component> soldier;

    SoldierSwapping() = default;
    explicit SoldierSwapping(engine::Ref<engine::Component> soldier) : soldier(soldier) {}
};

}  // namespace Kelvo::Events
