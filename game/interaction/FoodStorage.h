#pragma once

#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "framework/core/events/FoodUsed.h"

namespace Kelvo::Rankbrawl {

/// The food pile: one piece goes, the lowest first, for each portion a soldier eats. Its pieces
/// are the rigid bodies on its descendants that are active when it is made; a body on the pile
/// object itself or nested under another piece is not a piece (it would go with its parent).
class FoodStorage : public engine::Component {
public:
    /// What is left, in hierarchy order.
    std::vector<engine::Ref<engine::Rigidbody>> foods;

    void OnCreate() override;
    void OnDestroy() override;

    void FoodUsedHandler(Kelvo::Events::FoodUsed& event);
};

}  // namespace Kelvo::Rankbrawl
