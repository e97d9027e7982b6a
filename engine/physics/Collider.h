#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderEntry;
struct Access;
}  // namespace physics_detail

/// The data that makes a collider's shape, before the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size;
    float radius = 0;
    float height = 0;
    int direction = 1;

    bool operator==(const ColliderShape&) const = default;
};

/// A solid or trigger volume on the object's layer, scaled by the object's lossy scale. It
/// belongs to the nearest enabled Rigidbody on its object or an ancestor (found when either is
/// enabled), else it is static. Disabling the component ("enabled") takes it out of the world.
class Collider : public Component {
public:
    /// Triggers report OnTriggerEnter/Exit and never push anything.
    bool isTrigger = false;

    /// The body this collider moves with, or nullptr for a static one (or one not in a world).
    Rigidbody* AttachedRigidbody() const;
    virtual ColliderShape Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& visitor) override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Access;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderEntry* entry_ = nullptr;
};

/// A box of `size` (negative sizes count as their magnitude) around `center`, both local.
class BoxCollider final : public Collider {
public:
    Vector3 center;
    Vector3 size = Vector3::One();

    ColliderShape Shape() const override;
    void Fields(FieldVisitor& visitor) override;
};

class SphereCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    ColliderShape Shape() const override;
    void Fields(FieldVisitor& visitor) override;
};

/// A cylinder with half-sphere ends; `height` includes the ends (a height below twice the
/// radius gives a sphere). `direction` is its axis: 0 = x, 1 = y, 2 = z.
class CapsuleCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    ColliderShape Shape() const override;
    void Fields(FieldVisitor& visitor) override;
};

}  // namespace engine
