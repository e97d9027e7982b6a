/*
 * Describes the particle modules' settings to a FieldVisitor, with the permitted range of each
 * bounded number, and draws start positions and directions for the emission shapes. Sample works
 * in the object's local space and takes its randomness from the generator passed in, so the same
 * generator state and settings give the same result.
 */
#include "engine/particles/ParticleModules.h"

#include <cmath>
#include <limits>

#include "engine/data/FieldVisitor.h"
#include "engine/math/Mathf.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/physics/RangedField.h"

namespace engine {
namespace {

constexpr float kLargest = std::numeric_limits<float>::max();
constexpr int kMostParticles = std::numeric_limits<int>::max();

}  // namespace

void ParticleBurst::Fields(FieldVisitor& v) {
    RangedField(v, "time", time, 0.0f, kLargest, "a time of 0 or more");
    RangedField(v, "count", count, 0, kMostParticles, "a count of 0 or more");
    RangedField(v, "cycles", cycles, 0, kMostParticles, "0 (until the cycle ends) or more");
    RangedField(v, "interval", interval, 0.0001f, kLargest, "an interval of 0.0001 s or more");
}

void EmissionModule::Fields(FieldVisitor& v) {
    RangedField(v, "rateOverTime", rateOverTime, 0.0f, kLargest, "a rate of 0 or more");
    v.Field("bursts", bursts);
}

void ShapeModule::Fields(FieldVisitor& v) {
    v.Field("shapeType", shapeType);
    RangedField(v, "radius", radius, 0.0f, kLargest, "a radius of 0 or more");
    RangedField(v, "angle", angle, 0.0f, 90.0f, "an angle of 0 to 90 degrees");
    v.Field("randomDirection", randomDirection);
}

void ShapeModule::Sample(ParticleRandom& random, Vector3& position, Vector3& direction) const {
    switch (shapeType) {
        case ParticleShapeType::Sphere: {
            const Vector3 inside = random.InsideUnitSphere();
            position = inside * radius;
            const float length = inside.Magnitude();
            // A point almost at the centre has no usable outward direction and dividing by its
            // length would blow up, so a random direction is drawn instead.
            direction = length > 1e-6f ? inside / length : random.OnUnitSphere();
            break;
        }
        case ParticleShapeType::Cone: {
            const float around = random.Range(0.0f, 2.0f * Mathf::PI);
            // The square root spreads starts evenly over the disc's area.
            const float out = std::sqrt(random.Value());
            // The same share `out` sets distance and tilt, so paths fan out from the axis. With
            // radius 1, angle 25 and a drawn value of 0.25, out is 0.5: the particle starts 0.5
            // from the axis and tilts 12.5 degrees.
            const float tilt = angle * Mathf::Deg2Rad * out;
            const float c = std::cos(around);
            const float s = std::sin(around);
            position = Vector3(c, s, 0) * (radius * out);
            // Already of unit length, since c and s are the cosine and sine of one angle.
            direction = Vector3(std::sin(tilt) * c, std::sin(tilt) * s, std::cos(tilt));
            break;
        }
        case ParticleShapeType::None:
            position = Vector3::Zero();
            direction = Vector3::Forward();
            break;
    }
    // Must follow the switch, because it replaces the shape's direction while keeping its
    // position.
    if (randomDirection) direction = random.OnUnitSphere();
}

void CollisionModule::Fields(FieldVisitor& v) {
    v.Field("enabled", enabled);
    v.Field("collidesWith", collidesWith);
    RangedField(v, "dampen", dampen, 0.0f, 1.0f, "a share from 0 to 1");
    RangedField(v, "bounce", bounce, 0.0f, 1.0f, "a share from 0 to 1");
    RangedField(v, "lifetimeLoss", lifetimeLoss, 0.0f, 1.0f, "a share from 0 to 1");
    v.Field("sendCollisionMessages", sendCollisionMessages);
}

void ExternalForcesModule::Fields(FieldVisitor& v) {
    v.Field("enabled", enabled);
    v.Field("influenceMask", influenceMask);
}

}  // namespace engine
