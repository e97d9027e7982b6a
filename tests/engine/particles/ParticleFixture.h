#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine::fixtures {

/// Remembers each call it gets: the frame and how many hits the emitter had on its object.
class ParticleHitCounter : public Component, public ParticleCollisionListener {
public:
    struct Call {
        std::uint64_t frame;
        int events;
        int counted;
    };
    int coins = 0;
    std::vector<Call> calls;
    std::vector<ParticleCollisionEvent> lastEvents;

    void OnParticleCollision(ParticleSystem& emitter) override {
        const int events = emitter.GetCollisionEvents(Owner(), lastEvents);
        calls.push_back({Time::FrameCount(), events, emitter.CollisionEventCount(Owner())});
        coins += events;
    }
    void Fields(FieldVisitor& v) override {
        Component::Fields(v);
        v.Field("coins", coins);
    }
};

/// An engine with a seeded random generator and emitters that do only what a test sets:
/// nothing emits by itself until the test gives a rate or a burst.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override { Random::InitState(20240611); }
    void TearDown() override { Time::SetTimeScale(1); }

    ParticleSystem& Emitter(const std::string& name = "Emitter", SceneObject* parent = nullptr) {
        ParticleSystem& system = SceneObject::Create(name, parent).Add<ParticleSystem>();
        system.emission.rateOverTime = 0;
        system.startLifetime = 100;
        system.shape.shapeType = ParticleShapeType::None;
        return system;
    }
    BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size, int layer = 0) {
        SceneObject& object = SceneObject::Create(name);
        object.SetLayer(layer);
        object.GetTransform().SetPosition(position);
        BoxCollider& box = object.Add<BoxCollider>();
        box.size = size;
        return box;
    }
    /// Frames of 1/60 s.
    void Frames(int count) { engine.StepFrames(count); }

    Engine engine;
};

}  // namespace engine::fixtures
