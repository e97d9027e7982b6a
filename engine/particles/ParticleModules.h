#pragma once

#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/math/Vector3.h"

namespace engine {

class FieldVisitor;
class ParticleRandom;

/// Local: particles live in the object's space and move with it. World: once emitted they
/// stay where the world puts them.
enum class ParticleSimulationSpace { Local, World };

template <>
struct EnumNames<ParticleSimulationSpace> {
    static constexpr EnumName<ParticleSimulationSpace> values[] = {
        {"Local", ParticleSimulationSpace::Local}, {"World", ParticleSimulationSpace::World}};
};

enum class ParticleShapeType { Sphere, Cone, None };

template <>
struct EnumNames<ParticleShapeType> {
    static constexpr EnumName<ParticleShapeType> values[] = {{"Sphere", ParticleShapeType::Sphere},
                                                             {"Cone", ParticleShapeType::Cone},
                                                             {"None", ParticleShapeType::None}};
};

/// What a non-looping system does to its own object once it has stopped emitting and its last
/// particle is gone: nothing, deactivate the object, or destroy it.
enum class ParticleStopAction { None, Disable, Destroy };

template <>
struct EnumNames<ParticleStopAction> {
    static constexpr EnumName<ParticleStopAction> values[] = {
        {"None", ParticleStopAction::None},
        {"Disable", ParticleStopAction::Disable},
        {"Destroy", ParticleStopAction::Destroy}};
};

/// `count` particles at `time` seconds into each cycle, repeated `cycles` times `interval`
/// seconds apart (cycles 0: repeated until the cycle ends). Repeats at or past the system's
/// duration are dropped.
struct ParticleBurst {
    float time = 0;
    int count = 30;
    int cycles = 1;
    float interval = 0.01f;

    void Fields(FieldVisitor& v);
};

struct EmissionModule {
    /// Particles per second, carried between frames so that no fraction is lost.
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;

    void Fields(FieldVisitor& v);
};

/// Where particles start and which way they fly, in the object's local space.
///  Sphere: inside a ball of `radius`, flying outward from its centre.
///  Cone: on a disc of `radius` across the object's +z, flying out along +z tilted away from
///  the axis by up to `angle` degrees (more tilt further out on the disc).
///  None: at the object's origin, flying along +z.
/// randomDirection: any direction, wherever it starts.
struct ShapeModule {
    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float radius = 1;
    float angle = 25;
    bool randomDirection = false;

    void Fields(FieldVisitor& v);
    /// Draws a start position and a unit direction from the system's generator.
    void Sample(ParticleRandom& random, Vector3& position, Vector3& direction) const;
};

/// Particles that meet a collider on a layer of `collidesWith` stop at the surface and bounce.
struct CollisionModule {
    bool enabled = false;
    /// A bit per layer.
    int collidesWith = ~0;
    /// The share of speed lost at each hit, 0..1.
    float dampen = 0;
    /// The share of the speed into the surface kept as speed away from it, 0..1.
    float bounce = 0;
    /// The share of its lifetime a particle loses at each hit, 0..1 (1 kills it).
    float lifetimeLoss = 0;
    /// Tells the ParticleCollisionListeners of what was hit.
    bool sendCollisionMessages = true;

    void Fields(FieldVisitor& v);
};

/// Lets ParticleAttractors pull the particles: those whose object is on a layer of
/// `influenceMask`.
struct ExternalForcesModule {
    bool enabled = false;
    /// A bit per layer.
    int influenceMask = ~0;

    void Fields(FieldVisitor& v);
};

}  // namespace engine
