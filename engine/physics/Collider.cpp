/*
 * Ties colliders to the current engine's PhysicsWorld and describes their geometry to it. Enabling
 * registers the collider and keeps the world in world_, which AttachedRigidbody and OnDisable then
 * rely on. Shape() builds a fresh, unscaled ColliderShape from the fields as they are at the call,
 * and Fields() shows those same fields to a visitor, base class first.
 */
#include "engine/physics/Collider.h"

#include <limits>

#include "engine/core/Engine.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RangedField.h"

namespace engine {
namespace {

// The largest finite float, so the radius and height ranges have no practical upper limit but
// still exclude infinity.
constexpr float kLargest = std::numeric_limits<float>::max();

}  // namespace

void Collider::OnEnable() {
    world_ = &Engine::Current().Service<PhysicsWorld>();
    world_->AddCollider(*this);
}

void Collider::OnDisable() {
    // world_ is null before the first enable and after a disable, so a repeated call removes
    // nothing.
    if (world_) world_->RemoveCollider(*this);
    world_ = nullptr;
}

void Collider::Fields(FieldVisitor& visitor) {
    Component::Fields(visitor);
    visitor.Field("isTrigger", isTrigger);
}

Rigidbody* Collider::AttachedRigidbody() const {
    return world_ ? world_->AttachedBodyOf(*this) : nullptr;
}

ColliderShape BoxCollider::Shape() const {
    // Members a kind doesn't use keep their defaults, so the defaulted == on two boxes depends
    // only on center and size.
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.center = center;
    shape.size = size;
    return shape;
}

void BoxCollider::Fields(FieldVisitor& visitor) {
    Collider::Fields(visitor);
    visitor.Field("center", center);
    visitor.Field("size", size);
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.center = center;
    shape.radius = radius;
    return shape;
}

void SphereCollider::Fields(FieldVisitor& visitor) {
    Collider::Fields(visitor);
    visitor.Field("center", center);
    RangedField(visitor, "radius", radius, 0.0f, kLargest, "a radius of 0 or more");
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.center = center;
    shape.radius = radius;
    // The full height, ends included: the default 2 with radius 0.5 leaves a straight part of 2 -
    // 2 * 0.5 = 1.
    shape.height = height;
    shape.direction = direction;
    return shape;
}

void CapsuleCollider::Fields(FieldVisitor& visitor) {
    Collider::Fields(visitor);
    visitor.Field("center", center);
    RangedField(visitor, "radius", radius, 0.0f, kLargest, "a radius of 0 or more");
    RangedField(visitor, "height", height, 0.0f, kLargest, "a height of 0 or more");
    RangedField(visitor, "direction", direction, 0, 2, "an axis: 0 (x), 1 (y) or 2 (z)");
}

RB_REGISTER_COMPONENT(engine::BoxCollider, "BoxCollider");
RB_REGISTER_COMPONENT(engine::SphereCollider, "SphereCollider");
RB_REGISTER_COMPONENT(engine::CapsuleCollider, "CapsuleCollider");

}  // namespace engine
