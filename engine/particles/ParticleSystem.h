#pragma once

#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/particles/Particle.h"
#include "engine/particles/ParticleCollision.h"
#include "engine/particles/ParticleModules.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/scene/Component.h"

namespace engine {

/// An emitter and its live particles. It steps in Tick, on scaled time, after the game's own
/// Ticks and the path followers (TickOrder 2000), so it starts particles where the object
/// ends up in the frame: first the live particles age, fall, move and collide, then the new
/// ones of the frame start, at age 0.
///
/// A cycle lasts `duration` seconds after `startDelay`; a looping system starts the next cycle
/// (and its bursts) at once, a non-looping one stops emitting at the end and stops playing
/// when its last particle dies. Particles are kept in a block of `maxParticles` made when the
/// system is created, so stepping allocates nothing; the collision buffers grow to the most
/// hits a frame has seen, and the list of attractors to the most that pulled it, and are then
/// reused. With externalForces enabled, the ParticleAttractors on its influenceMask pull the
/// live particles after gravity and before they move.
///
/// Deactivating the object stops the system and clears it; activating it plays it again when
/// playOnAwake. Once a non-looping system has played out by itself (not after Stop), its
/// stopAction deactivates or destroys its object.
///
/// Its draws come from a generator of its own, never from engine::Random: with randomSeed 0 it
/// is seeded when the system first plays or emits, from the global generator's state (which it
/// reads without drawing) and the system's creation order, so effects differ from one another
/// and the game's own draws stay as they are; with any other randomSeed it starts again from
/// that seed at every Play, and plays the same particles each time.
class ParticleSystem : public Component {
public:
    static constexpr int TickOrder = 2000;

    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    /// Seconds in a cycle.
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    /// Seconds between Play and the first emission.
    float startDelay = 0;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::White();
    /// Degrees.
    float startRotation = 0;
    /// Gravity is (0, -9.81, 0) times this.
    float gravityModifier = 0;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;
    /// 0: a seed of its own when it first starts (see above).
    int randomSeed = 0;
    ParticleStopAction stopAction = ParticleStopAction::None;
    EmissionModule emission;
    ShapeModule shape;
    CollisionModule collision;
    ExternalForcesModule externalForces;

    void Fields(FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Tick() override;

    /// Starts a stopped system from the start of its cycle (after startDelay); a playing one
    /// goes on. withChildren: also every ParticleSystem below this object.
    void Play(bool withChildren = true);
    /// Stops emitting; StopEmitting lets the live particles finish, StopEmittingAndClear
    /// removes them.
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    /// Removes the live particles.
    void Clear(bool withChildren = true);
    /// Starts `count` particles now, playing or not, as far as maxParticles leaves room.
    void Emit(int count);
    /// Runs the system `seconds` ahead now, in steps of at most 1/30 s; the collision events
    /// then hold every hit of the call, and the listeners hear of them as after a frame.
    void Simulate(float seconds);

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    /// Playing or with live particles.
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle; 0 during the start delay.
    float Time() const { return static_cast<float>(time_); }

    /// The live particles, for drawing: contiguous, in no particular order, valid until the
    /// system next changes.
    std::span<const Particle> Particles() const { return particles_; }
    /// From simulation space to world space (identity for World).
    Matrix4x4 SimulationToWorld() const;

    /// Fills `out` with this frame's hits of this emitter on `other`'s colliders (or on the
    /// colliders of the body on `other`) and returns how many.
    int GetCollisionEvents(const SceneObject& other,
                           std::vector<ParticleCollisionEvent>& out) const;
    /// The same count without copying the events.
    int CollisionEventCount(const SceneObject& other) const;

private:
    struct Hit {
        ParticleCollisionEvent event;
        ObjectHandle object;  // the collider's
        ObjectHandle body;    // the rigidbody's object, or none
    };

    /// An attractor's pull as this step sees it, in world space.
    struct Attraction {
        Vector3 position;
        float strength;
        float drag;
        float rangeSqr;  // 0: everywhere
    };

    template <class F>
    void ForEachInTree(F&& f) const;
    void Step(float dt);
    void Advance(float dt, const Matrix4x4& toWorld, const Matrix4x4& fromWorld);
    void RunCycle(double from, double to);
    void FireBursts(double from, double to);
    /// The attractors that pull this system now, into attractions_.
    void GatherAttractions();
    void Attract(Particle& particle, float dt, const Matrix4x4& toWorld,
                 const Matrix4x4& fromWorld) const;
    void Collide(Particle& particle, Vector3 from, const Matrix4x4& toWorld,
                 const Matrix4x4& fromWorld, bool& dead);
    void AddReceiver(ObjectHandle object);
    void TellListeners();
    void PlayOne();
    void StopOne(StopBehavior behavior);
    /// Seeds the generator if it never was; with restart, starts a fixed seed over.
    void SeedRandom(bool restart);
    void ApplyStopAction();
    int Capacity() const;
    double CycleLength() const;

    std::vector<Particle> particles_;
    std::vector<Hit> hits_;
    std::vector<ObjectHandle> receivers_;  // each object hit this frame, once
    std::vector<Attraction> attractions_;  // grows to the most attractors seen, then reused
    double time_ = 0;
    double delayed_ = 0;  // seconds of the start delay gone by since Play
    double rateCarry_ = 0;
    ParticleRandom random_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    bool playedOut_ = false;  // finished by itself since the stop action last ran
};

}  // namespace engine
