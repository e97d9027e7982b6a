/*
 * Collects pairs of bodies and colliders once in OnCreate, then switches or pushes all those
 * bodies together. Both setters change the kinematic state and collision detection as a pair and
 * update the flag to match. Parts whose body reference is empty are skipped.
 */
#include "framework/core/RagdollController.h"

#include "engine/data/TypeRegistry.h"

RB_REGISTER_COMPONENT(RagdollController, "RagdollController");
RB_REGISTER_METHOD(&RagdollController::SetAsAnimated, "RagdollController.SetAsAnimated");
RB_REGISTER_METHOD(&RagdollController::SetAsRagdoll, "RagdollController.SetAsRagdoll");

void RagdollController::OnCreate() {
    parts.clear();
    // Resets only the flag; the bodies keep their own physics settings until one of the setters
    // runs.
    isRagdoll = false;
    for (engine::Collider* collider : Owner().GetAllInChildren<engine::Collider>()) {
        // A collider whose body sits on a parent object is left out.
        if (engine::Rigidbody* body = collider->Owner().Get<engine::Rigidbody>()) {
            parts.emplace_back(body, collider);
        }
    }
}

void RagdollController::SetAsAnimated() {
    for (const RagdollPart& part : parts) {
        if (engine::Rigidbody* body = part.body.Get()) {
            body->SetKinematic(true);
            body->detectCollisions = false;
        }
    }
    isRagdoll = false;
}

void RagdollController::SetAsRagdoll() {
    for (const RagdollPart& part : parts) {
        if (engine::Rigidbody* body = part.body.Get()) {
            body->SetKinematic(false);
            body->detectCollisions = true;
        }
    }
    isRagdoll = true;
}

void RagdollController::AddForce(engine::Vector3 force, engine::ForceMode forceMode) {
    for (const RagdollPart& part : parts) {
        if (engine::Rigidbody* body = part.body.Get()) body->AddForce(force, forceMode);
    }
}
