#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionListener.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine::fixtures {

inline constexpr int kSoldierLayer = 10;
inline constexpr int kTouchLayer = 20;

/// Counts what a collider's object hears.
class ContactCounter : public Component, public CollisionListener {
public:
    int collisionEnters = 0;
    int collisionExits = 0;
    int triggerEnters = 0;
    int triggerExits = 0;
    Collision lastEnter;
    Collider* lastTrigger = nullptr;

    void OnCollisionEnter(const Collision& collision) override {
        ++collisionEnters;
        lastEnter = collision;
    }
    void OnCollisionExit(const Collision&) override { ++collisionExits; }
    void OnTriggerEnter(Collider& other) override {
        ++triggerEnters;
        lastTrigger = &other;
    }
    void OnTriggerExit(Collider&) override { ++triggerExits; }
};

/// An engine with a few ways to put colliders and bodies into its world.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsWorld& World() { return engine.Service<PhysicsWorld>(); }

    SceneObject& Object(const std::string& name, Vector3 position, int layer = 0,
                        SceneObject* parent = nullptr) {
        SceneObject& object = SceneObject::Create(name, parent);
        object.SetLayer(layer);
        object.GetTransform().SetPosition(position);
        return object;
    }
    BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size, int layer = 0) {
        BoxCollider& box = Object(name, position, layer).Add<BoxCollider>();
        box.size = size;
        return box;
    }
    SphereCollider& Sphere(const std::string& name, Vector3 position, float radius, int layer = 0) {
        SphereCollider& sphere = Object(name, position, layer).Add<SphereCollider>();
        sphere.radius = radius;
        return sphere;
    }
    /// Runs frames until `steps` physics steps have run (a 1/60 s frame runs at most one).
    void StepPhysics(int steps) {
        while (steps > 0) {
            engine.Step();
            steps -= static_cast<int>(engine.PhysicsStepsLastFrame());
        }
    }
    /// A 20 x 1 x 20 box whose top is at y = 0.
    BoxCollider& Ground() { return Box("Ground", {0, -0.5f, 0}, {20, 1, 20}); }

    Engine engine;
};

}  // namespace engine::fixtures
