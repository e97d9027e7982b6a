/*
 * Moves live particles and emits new ones. Each Tick clears the previous hits, runs Step, tells
 * the listeners and applies the stop action. Step advances existing particles through gravity,
 * attractors and collisions, then spends its time on the start delay and emission cycles, where
 * RunCycle handles the rate and FireBursts the bursts, both ending in Emit. playing_ outlasts
 * emitting_ until the last particle is gone. Particles are stored in simulation space and
 * converted to world space for attractors and raycasts.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleAttractor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RangedField.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

namespace engine {

RB_REGISTER_COMPONENT(ParticleSystem, "ParticleSystem");

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();
constexpr float kGravity = -9.81f;
constexpr float kShortestCycle = 0.001f;
constexpr float kLongestSimulateStep = 1.0f / 30.0f;
// A rate's share of a particle this close to whole counts as whole: sums of frame times miss
// round numbers by a few ulps, and 10 per second over 2 s must make 20, not 19.
constexpr double kWholeEnough = 1e-4;
// A bounced particle is put this far off the surface, so that its next ray does not start on
// (or in) the collider it just left.
constexpr float kSkin = 1e-3f;

std::uint64_t Words(std::uint32_t high, std::uint32_t low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Reads the global generator without advancing it: the game's draws must not depend on how
// many effects started. The creation order keeps effects started together apart.
std::uint64_t SeedFromGlobal(std::uint64_t creationOrder) {
    const Random::State state = Random::GetState();
    return Words(state[0], state[1]) ^ (Words(state[2], state[3]) * 0x9E3779B97F4A7C15ull) ^
           (creationOrder * 0xD1B54A32D192ED03ull);
}

}  // namespace

void ParticleSystem::Fields(FieldVisitor& v) {
    Component::Fields(v);
    RangedField(v, "duration", duration, kShortestCycle, kLargest, "a duration of 0.001 s or more");
    v.Field("looping", looping);
    v.Field("playOnAwake", playOnAwake);
    RangedField(v, "startDelay", startDelay, 0.0f, kLargest, "a delay of 0 or more");
    RangedField(v, "startLifetime", startLifetime, 0.0f, kLargest, "a lifetime of 0 or more");
    v.Field("startSpeed", startSpeed);
    RangedField(v, "startSize", startSize, 0.0f, kLargest, "a size of 0 or more");
    v.Field("startColor", startColor);
    v.Field("startRotation", startRotation);
    v.Field("gravityModifier", gravityModifier);
    v.Field("simulationSpace", simulationSpace);
    RangedField(v, "maxParticles", maxParticles, 0, std::numeric_limits<int>::max(),
                "a count of 0 or more");
    v.Field("randomSeed", randomSeed);
    v.Field("stopAction", stopAction);
    v.Field("emission", emission);
    v.Field("shape", shape);
    v.Field("collision", collision);
    v.Field("externalForces", externalForces);
}

void ParticleSystem::OnCreate() {
    // Reserving the full capacity up front keeps emission from reallocating the array during play.
    particles_.reserve(static_cast<std::size_t>(Capacity()));
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) PlayOne();
}

void ParticleSystem::OnDisable() {
    StopOne(StopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Tick() {
    // Hits stay readable through GetCollisionEvents until the next Tick or Simulate clears them
    // here.
    hits_.clear();
    receivers_.clear();
    Step(Time::DeltaTime());
    TellListeners();
    // Runs last because it may deactivate or destroy the owner, which the listeners' callbacks
    // still need.
    ApplyStopAction();
}

void ParticleSystem::Simulate(float seconds) {
    hits_.clear();
    receivers_.clear();
    // Long spans are cut into steps of at most 1/30 s so that motion and collisions stay
    // fine-grained. Hits from all the steps pile up, and each listener is told once afterwards.
    while (seconds > 0) {
        const float dt = std::min(seconds, kLongestSimulateStep);
        Step(dt);
        seconds -= dt;
    }
    TellListeners();
    ApplyStopAction();
}

// Calls f for each ParticleSystem in the owner's hierarchy, including several on one object.
template <class F>
void ParticleSystem::ForEachInTree(F&& f) const {
    Owner().ForEachInHierarchy([&f](SceneObject& object) {
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            if (auto* system = dynamic_cast<ParticleSystem*>(&object.ComponentAt(i))) f(*system);
        }
    });
}

void ParticleSystem::Play(bool withChildren) {
    if (!withChildren) return PlayOne();
    ForEachInTree([](ParticleSystem& system) { system.PlayOne(); });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    if (!withChildren) return StopOne(behavior);
    ForEachInTree([behavior](ParticleSystem& system) { system.StopOne(behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
    if (!withChildren) {
        particles_.clear();
        return;
    }
    ForEachInTree([](ParticleSystem& system) { system.particles_.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (!withChildren) return playing_ || !particles_.empty();
    bool alive = false;
    ForEachInTree([&alive](ParticleSystem& system) {
        alive = alive || system.playing_ || !system.particles_.empty();
    });
    return alive;
}

void ParticleSystem::PlayOne() {
    // Playing a system that is already playing changes nothing, so its clock and delay are not
    // restarted. After a Stop that left particles alive, Play starts a new run alongside them.
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    playedOut_ = false;
    time_ = 0;
    delayed_ = 0;
    rateCarry_ = 0;
    // A nonzero randomSeed is applied again at each start, so the draws repeat; with 0 the
    // existing sequence continues.
    SeedRandom(true);
}

void ParticleSystem::StopOne(StopBehavior behavior) {
    playing_ = false;
    emitting_ = false;
    // Stopping by hand cancels a pending stop action. Particles left alive still age and move, as
    // Step does not look at playing_ before advancing them.
    playedOut_ = false;
    if (behavior == StopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::SeedRandom(bool restart) {
    if (randomSeed != 0) {
        // The 32-bit cast keeps a negative seed from being sign-extended to 64 bits: -1 becomes
        // 4294967295.
        if (restart || !seeded_) random_.Seed(static_cast<std::uint32_t>(randomSeed));
    } else if (!seeded_) {
        random_.Seed(SeedFromGlobal(CreationOrder()));
    }
    seeded_ = true;
}

void ParticleSystem::ApplyStopAction() {
    if (!playedOut_) return;
    // Cleared before acting, so that one finished run triggers the action once.
    playedOut_ = false;
    switch (stopAction) {
        case ParticleStopAction::None:
            return;
        case ParticleStopAction::Disable:
            Owner().SetActive(false);
            return;
        case ParticleStopAction::Destroy:
            Destroy(Owner());
            return;
    }
}

int ParticleSystem::Capacity() const {
    return std::max(maxParticles, 0);
}

double ParticleSystem::CycleLength() const {
    // The floor keeps Step's loop finite: with a cycle of length 0, a looping system would never
    // use up its remaining time.
    return std::max(duration, kShortestCycle);
}

Matrix4x4 ParticleSystem::SimulationToWorld() const {
    return simulationSpace == ParticleSimulationSpace::Local ? GetTransform().LocalToWorldMatrix()
                                                             : Matrix4x4::Identity();
}

void ParticleSystem::Emit(int count) {
    const int capacity = Capacity();
    if (particles_.capacity() < static_cast<std::size_t>(capacity)) {
        particles_.reserve(static_cast<std::size_t>(capacity));  // maxParticles grew
    }
    const int room = capacity - ParticleCount();
    // Particles beyond the room are dropped, not postponed: with a capacity of 1000 and 990 alive,
    // a burst of 30 adds 10.
    count = std::min(count, room);
    if (count <= 0) return;
    // Covers emission before any Play has seeded the generator.
    if (!seeded_) SeedRandom(false);
    const bool world = simulationSpace == ParticleSimulationSpace::World;
    const Transform& transform = GetTransform();
    const Matrix4x4 toWorld = world ? transform.LocalToWorldMatrix() : Matrix4x4::Identity();
    // In World space only the rotation is applied to the direction, so the object's scale moves
    // the start points but does not change the speed.
    const Quaternion rotation = world ? transform.Rotation() : Quaternion::Identity();
    for (int i = 0; i < count; ++i) {
        Vector3 position;
        Vector3 direction;
        shape.Sample(random_, position, direction);
        Particle& particle = particles_.emplace_back();
        particle.position = world ? toWorld.MultiplyPoint3x4(position) : position;
        particle.velocity = (world ? rotation * direction : direction) * startSpeed;
        particle.size = startSize;
        particle.color = startColor;
        particle.rotation = startRotation;
        particle.age = 0;
        particle.lifetime = startLifetime;
    }
}

void ParticleSystem::Step(float dt) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0)) return;
    // Existing particles advance before new ones are emitted, so a newborn keeps age 0 and its
    // start position until the next step.
    if (!particles_.empty()) {
        GatherAttractions();
        const bool local = simulationSpace == ParticleSimulationSpace::Local;
        // World-space simulation needs no conversion, and a local one without collisions, gravity
        // or attractors skips the matrix inverse.
        const bool needWorld =
            local && (collision.enabled || gravityModifier != 0 || !attractions_.empty());
        const Matrix4x4 toWorld = needWorld ? SimulationToWorld() : Matrix4x4::Identity();
        const Matrix4x4 fromWorld = needWorld ? toWorld.Inverse() : Matrix4x4::Identity();
        Advance(dt, toWorld, fromWorld);
    }
    if (emitting_) {
        double left = dt;
        if (delayed_ < startDelay) {
            // Only the time beyond the delay reaches emission: with a delay of 0.5 s, 0.49 s
            // already waited and a step of 0.02 s, 0.01 s finishes the delay and 0.01 s is left to
            // emit.
            const double waited = std::min(left, static_cast<double>(startDelay) - delayed_);
            delayed_ += waited;
            left -= waited;
        }
        const double cycle = CycleLength();
        time_ = std::min(time_, cycle);  // the duration may have been shortened meanwhile
        // A step may cross one or more cycle ends. With a duration of 1 s, time_ at 0.95 and 0.1 s
        // left, a looping system runs 0.95 to 1, then restarts and runs 0 to 0.05.
        while (left > 0 && emitting_) {
            const double to = time_ + left;
            if (to < cycle) {
                RunCycle(time_, to);
                time_ = to;
                break;
            }
            RunCycle(time_, cycle);
            left = to - cycle;
            if (looping) {
                time_ = 0;
            } else {
                time_ = cycle;
                emitting_ = false;
            }
        }
    }
    // The run ends only when emission is over and nothing is alive. Stop clears playing_ itself,
    // so it never gets here and leaves no stop action pending.
    if (playing_ && !emitting_ && particles_.empty()) {
        playing_ = false;
        playedOut_ = !looping;
    }
}

void ParticleSystem::Advance(float dt, const Matrix4x4& toWorld, const Matrix4x4& fromWorld) {
    // World gravity turned into simulation space and already multiplied by dt, so each particle
    // just adds it.
    const Vector3 gravity = fromWorld.MultiplyVector({0, kGravity * gravityModifier, 0}) * dt;
    std::size_t i = 0;
    while (i < particles_.size()) {
        Particle& particle = particles_[i];
        particle.age += dt;
        bool dead = particle.age >= particle.lifetime;
        if (!dead) {
            particle.velocity += gravity;
            if (!attractions_.empty()) Attract(particle, dt, toWorld, fromWorld);
            const Vector3 from = particle.position;
            // Uses the velocity just updated by gravity and attractors, not the one the step began
            // with.
            particle.position += particle.velocity * dt;
            if (collision.enabled) Collide(particle, from, toWorld, fromWorld, dead);
        }
        if (dead) {
            // Order does not matter to the renderer, so the last one fills the gap.
            particle = particles_.back();
            particles_.pop_back();
        } else {
            // Only a survivor moves the index on. After a removal, slot i holds the former last
            // particle, which has not been advanced yet.
            ++i;
        }
    }
}

void ParticleSystem::GatherAttractions() {
    // Rebuilt each step, so moved, disabled or retuned attractors take effect at once; all
    // particles of the step then share the same world-space values.
    attractions_.clear();
    if (!externalForces.enabled) return;
    for (const ParticleAttractor* attractor : ParticleAttractor::AllAttractors()) {
        if ((externalForces.influenceMask & (1 << attractor->Owner().Layer())) == 0) continue;
        attractions_.push_back({attractor->GetTransform().Position(), attractor->strength,
                                std::max(attractor->drag, 0.0f),
                                attractor->range * attractor->range});
    }
}

void ParticleSystem::Attract(Particle& particle, float dt, const Matrix4x4& toWorld,
                             const Matrix4x4& fromWorld) const {
    const Vector3 at = toWorld.MultiplyPoint3x4(particle.position);
    Vector3 pull;
    float drag = 0;
    for (const Attraction& attraction : attractions_) {
        const Vector3 offset = attraction.position - at;
        // A squared range of 0 means no limit; comparing squares avoids a square root per particle
        // and attractor.
        if (attraction.rangeSqr > 0 && offset.SqrMagnitude() > attraction.rangeSqr) continue;
        pull += offset * attraction.strength;
        // Drags are summed because decaying by the sum equals applying each decay in turn. A total
        // drag of 2 over 0.5 s leaves exp(-1), about 37% of the velocity.
        drag += attraction.drag;
    }
    // The exponential keeps a strong drag from reversing the velocity in a long step.
    particle.velocity =
        (particle.velocity + fromWorld.MultiplyVector(pull * dt)) * std::exp(-drag * dt);
}

void ParticleSystem::Collide(Particle& particle, Vector3 from, const Matrix4x4& toWorld,
                             const Matrix4x4& fromWorld, bool& dead) {
    const Vector3 start = toWorld.MultiplyPoint3x4(from);
    const Vector3 path = toWorld.MultiplyPoint3x4(particle.position) - start;
    const float length = path.Magnitude();
    // A particle that barely moved has no reliable direction, and dividing by its length would
    // spoil the ray.
    if (!(length > 1e-7f)) return;
    RaycastHit hit;
    if (!Physics::Raycast(start, path / length, hit, length, collision.collidesWith,
                          QueryTriggerInteraction::Ignore) ||
        !hit.collider) {
        return;
    }
    const Vector3 velocity = toWorld.MultiplyVector(particle.velocity);
    Hit& record = hits_.emplace_back();
    // Stores the velocity in world space before the bounce below changes it.
    record.event = {hit.point, hit.normal, velocity, Ref<Collider>(hit.collider)};
    record.object = hit.collider->Owner().Handle();
    record.body = hit.rigidbody ? hit.rigidbody->Owner().Handle() : ObjectHandle{};
    // Both the collider's object and its body's object are notified; AddReceiver drops duplicates,
    // so an object that is both, or is hit often, is called once.
    AddReceiver(record.object);
    if (hit.rigidbody) AddReceiver(record.body);

    // Splits the velocity into parts across and along the surface. With velocity (3, -4, 0) and
    // normal (0, 1, 0), into is (0, -4, 0) and along is (3, 0, 0); a bounce of 0.5 without
    // dampening gives (3, 2, 0).
    const Vector3 into = hit.normal * Vector3::Dot(velocity, hit.normal);
    const Vector3 along = velocity - into;
    const Vector3 bounced = (along - into * collision.bounce) * (1.0f - collision.dampen);
    // The particle ends this step at the surface; whatever path remained past the hit is
    // discarded.
    particle.position = fromWorld.MultiplyPoint3x4(hit.point + hit.normal * kSkin);
    particle.velocity = fromWorld.MultiplyVector(bounced);
    // The loss is taken as added age: a lifetime of 4 s and a loss of 0.25 age the particle by 1
    // s, which may kill it at once.
    particle.age += collision.lifetimeLoss * particle.lifetime;
    dead = particle.age >= particle.lifetime;
}

void ParticleSystem::AddReceiver(ObjectHandle object) {
    if (std::find(receivers_.begin(), receivers_.end(), object) == receivers_.end()) {
        receivers_.push_back(object);
    }
}

void ParticleSystem::RunCycle(double from, double to) {
    // Fractions add up across calls: 10 per second at 1/60 s adds about 0.167 a frame, so one
    // particle appears every sixth frame.
    rateCarry_ += static_cast<double>(emission.rateOverTime) * (to - from);
    const double whole = std::floor(rateCarry_ + kWholeEnough);
    if (whole >= 1) {
        // Rounding up a nearly whole sum leaves the carry slightly below 0, which the following
        // frames pay back.
        rateCarry_ -= whole;
        // Limiting to the capacity first keeps a huge count from overflowing the int conversion.
        Emit(static_cast<int>(std::min(whole, static_cast<double>(Capacity()))));
    }
    // Bursts come second, so near the capacity the rate's particles take the free room first.
    FireBursts(from, to);
}

void ParticleSystem::FireBursts(double from, double to) {
    const double cycle = CycleLength();
    for (const ParticleBurst& burst : emission.bursts) {
        if (burst.count <= 0) continue;
        const double first = burst.time;
        const double interval = std::max(static_cast<double>(burst.interval), 1e-4);
        // Each repeat's instant is worked out the same way in every frame, so two frames that
        // meet at it neither both fire it nor both miss it.
        long long repeat = from > first ? static_cast<long long>((from - first) / interval) : 0;
        // Starts at the last repeat not after `from`, instead of counting from 0. With time 0,
        // interval 0.25 and from 0.3 it begins at repeat 1, skips 0.25 as already past, and tries
        // 0.5 next.
        for (;; ++repeat) {
            if (burst.cycles > 0 && repeat >= burst.cycles) break;
            const double at = first + static_cast<double>(repeat) * interval;
            // The window includes `from` but not `to`, so an instant exactly on `to` belongs to
            // the next call.
            if (at >= to || at >= cycle) break;
            if (at >= from) Emit(burst.count);
        }
    }
}

void ParticleSystem::TellListeners() {
    // Turning messages off silences the callbacks only; the hits remain available to
    // GetCollisionEvents.
    if (!collision.sendCollisionMessages) return;
    for (std::size_t r = 0; r < receivers_.size(); ++r) {
        auto* object = dynamic_cast<SceneObject*>(Object::Resolve(receivers_[r]));
        // The stored handle may no longer lead to a scene object, in which case nobody is told.
        if (!object) continue;
        for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
            Component& component = object->ComponentAt(i);
            if (!component.IsActiveAndEnabled()) continue;
            if (auto* listener = dynamic_cast<ParticleCollisionListener*>(&component)) {
                listener->OnParticleCollision(*this);
            }
        }
    }
}

int ParticleSystem::GetCollisionEvents(const SceneObject& other,
                                       std::vector<ParticleCollisionEvent>& out) const {
    out.clear();
    const ObjectHandle wanted = other.Handle();
    for (const Hit& hit : hits_) {
        // A hit on a body's child collider is found through either the child or the body's object,
        // and is added once even when both are the same.
        if (hit.object == wanted || hit.body == wanted) out.push_back(hit.event);
    }
    return static_cast<int>(out.size());
}

int ParticleSystem::CollisionEventCount(const SceneObject& other) const {
    const ObjectHandle wanted = other.Handle();
    return static_cast<int>(std::count_if(hits_.begin(), hits_.end(), [wanted](const Hit& hit) {
        // Must stay the same test as in GetCollisionEvents, so that the count matches the number
        // of events returned there.
        return hit.object == wanted || hit.body == wanted;
    }));
}

}  // namespace engine
