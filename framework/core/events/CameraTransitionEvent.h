#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/data/EnumNames.h"
#include "engine/data/FieldVisitor.h"
#include "framework/core/IEvent.h"

namespace Kelvo::Events {

/// Switch the view to the registered camera named `camera`.
struct CameraTransitionEvent : IEvent {
    enum class Transition : std::int32_t {
        Blend = 0,  ///< move smoothly to the new camera
        Cut = 1,    ///< switch at once
    };

    std::string camera;
    Transition transition = Transition::Blend;

    CameraTransitionEvent() = default;
    CameraTransitionEvent(std::string camera, Transition transition)
        : camera(std::move(camera)), transition(transition) {}

    void Fields(engine::FieldVisitor& v);
};

}  // namespace Kelvo::Events

template <>
struct engine::EnumNames<Kelvo::Events::CameraTransitionEvent::Transition> {
    using Transition = Kelvo::Events::CameraTransitionEvent::Transition;
    static constexpr engine::EnumName<Transition> values[] = {{"Blend", Transition::Blend},
                                                              {"Cut", Transition::Cut}};
};

// Defined after the names so that reading `transition` from data sees them.
inline void Kelvo::Events::CameraTransitionEvent::Fields(engine::FieldVisitor& v) {
    v.Field("camera", camera);
    v.Field("transition", transition);
}
