#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"

/// Switches the bodies of a hierarchy between following their animation (kinematic, no
/// collisions) and falling as a ragdoll.
class RagdollController : public engine::Component {
public:
    struct RagdollPart {
        engine::Ref<engine::Rigidbody> body;
        engine::Ref<engine::Collider> collider;

        RagdollPart() = default;
        RagdollPart(engine::Rigidbody* body, engine::Collider* collider)
            : body(body), collider(collider) {}
    };

    /// Set by SetAsRagdoll and SetAsAnimated; false when created.
    bool isRagdoll = false;
    /// Each collider of the object and its active descendants, in hierarchy order, whose own
    /// object has a body; fixed when created.
    std::vector<RagdollPart> parts;

    void OnCreate() override;

    bool IsRagdoll() const { return isRagdoll; }
    void SetAsAnimated();
    void SetAsRagdoll();
    void AddForce(engine::Vector3 force, engine::ForceMode forceMode);
};
