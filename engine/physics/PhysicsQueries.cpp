/*
 * Answers ray, sphere and box casts and overlap tests against the Bullet world. Each public query
 * first syncs the transforms, then builds a filter and sizes a probe shape kept in WorldState. A
 * cast tests for colliders around its origin before it sweeps, and Bullet reports candidates back
 * through RayQuery, SweepQuery and OverlapQuery, which map them to collider entries and filter
 * them again. The probe, the query objects and the result lists are shared and reused, so a
 * returned list holds only until the next call of the same method.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldState.h"
#include "engine/scene/SceneObject.h"

namespace engine {

using namespace physics_detail;

namespace {

// A cast counts as starting inside a collider when it overlaps it deeper than this; a ray
// probes its origin with a sphere of the same radius.
constexpr float kInsideDepth = 1e-4f;
// Query boxes keep their corners: Bullet rounds a box by its margin.
constexpr float kProbeBoxMargin = 0.001f;

Rigidbody* BodyOf(const ColliderEntry& entry) {
    return entry.body ? entry.body->body : nullptr;
}

// A zero normal is left as it is, since normalizing it would divide by zero. For direction (1, 0,
// 0) a normal of (0.6, 0.8, 0) has a dot product of 0.6 and comes back as (-0.6, -0.8, 0).
btVector3 FacingQuery(btVector3 normal, const btVector3& direction) {
    if (normal.length2() > 0) normal.normalize();
    // Bullet's sweeps report the normal either way round; a surface met faces the query.
    return normal.dot(direction) > 0 ? -normal : normal;
}

// The layers of the colliders behind a Bullet object as they are now, not as the last sync took
// them: a query sees a layer change at once.
std::uint32_t LiveLayers(const ProxyInfo& info) {
    if (info.collider) return 1u << info.collider->collider->Owner().Layer();
    // A body's object stands for all its colliders, so their layers are joined: layers 0 and 3
    // give binary 1001.
    std::uint32_t layers = 0;
    if (info.body) {
        for (const ColliderEntry* entry : info.body->colliders)
            layers |= 1u << entry->collider->Owner().Layer();
    }
    return layers;
}

bool Filtered(const QueryFilter& filter, const btBroadphaseProxy* proxy) {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

}  // namespace

namespace physics_detail {

// The coarse test for a whole object: a compound passes if one of its colliders is on a wanted
// layer. Its other colliders are turned away later by the entry overload, once the child that was
// hit is known. Objects without a ProxyInfo never match.
bool QueryFilter::Accepts(const btCollisionObject* object) const {
    const auto* info = static_cast<const ProxyInfo*>(object->getUserPointer());
    if (!info || (!hitTriggers && (info->flags & kTrigger))) return false;
    return (LiveLayers(*info) & mask) != 0;
}

bool QueryFilter::Accepts(const ColliderEntry& entry) const {
    // The live layer: it may have changed since the last sync.
    return (mask >> entry.collider->Owner().Layer()) & 1u;
}

// Fraction 1 is the end of the cast, so a hit on the way is nearer. The filter, the all flag and
// the hits pointer are not touched here; Sweep sets them.
void RayQuery::Reset() {
    m_closestHitFraction = 1;
    m_collisionObject = nullptr;
    best = RawHit{};
}

bool RayQuery::needsCollision(btBroadphaseProxy* proxy) const {
    return Filtered(filter, proxy);
}

btScalar RayQuery::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) {
    // For a compound Bullet passes the child's index as the triangle index; -1 stands for no shape
    // info.
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* entry = EntryOf(result.m_collisionObject, child);
    // Returning the unchanged fraction lets the cast go on as if this hit had not happened.
    if (!entry || !filter.Accepts(*entry)) return m_closestHitFraction;
    const btVector3 normal =
        normalInWorld
            ? result.m_hitNormalLocal
            : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // Bullet gives a ray hit no point; Sweep later replaces the zero with one worked out from the
    // fraction.
    RawHit hit{entry, result.m_hitFraction, btVector3(0, 0, 0), normal};
    // Leaving the fraction at 1 keeps Bullet from cutting the ray short, so hits behind the first
    // are reported as well.
    if (all) {
        hits->push_back(hit);
        return m_closestHitFraction;
    }
    if (result.m_hitFraction < m_closestHitFraction) {
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        best = hit;
    }
    return m_closestHitFraction;
}

void SweepQuery::Reset() {
    m_closestHitFraction = 1;
    best = RawHit{};
}

bool SweepQuery::needsCollision(btBroadphaseProxy* proxy) const {
    return Filtered(filter, proxy);
}

btScalar SweepQuery::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                     bool normalInWorld) {
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* entry = EntryOf(result.m_hitCollisionObject, child);
    if (!entry || !filter.Accepts(*entry)) return m_closestHitFraction;
    const btVector3 normal =
        normalInWorld
            ? result.m_hitNormalLocal
            : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    RawHit hit{entry, result.m_hitFraction, result.m_hitPointLocal, normal};
    if (all) {
        hits->push_back(hit);
        return m_closestHitFraction;
    }
    if (result.m_hitFraction < m_closestHitFraction) {
        m_closestHitFraction = result.m_hitFraction;
        best = hit;
    }
    return m_closestHitFraction;
}

bool OverlapQuery::needsCollision(btBroadphaseProxy* proxy) const {
    // Once something is found the remaining objects are skipped; the one being tested can still
    // add further entries.
    if (firstOnly && !found->empty()) return false;
    return Filtered(filter, proxy);
}

btScalar OverlapQuery::addSingleResult(btManifoldPoint& point,
                                       const btCollisionObjectWrapper* wrapper0, int, int index0,
                                       const btCollisionObjectWrapper* wrapper1, int, int index1) {
    // Separation is negative in an overlap. Casts pass -0.0001, so a touch of -0.00005 is ignored;
    // Overlap passes 0, so mere contact counts.
    if (point.getDistance() > maxSeparation) return 0;
    const bool probeFirst = wrapper0->getCollisionObject() == probe;
    ColliderEntry* entry = probeFirst ? EntryOf(wrapper1, index1) : EntryOf(wrapper0, index0);
    if (!entry || !filter.Accepts(*entry)) return 0;
    if (std::find(found->begin(), found->end(), entry) == found->end()) found->push_back(entry);
    return 0;
}

}  // namespace physics_detail

namespace {

// A layer mask of -1 becomes all 32 bits set. Triggers are hit on Collide, follow the world's
// setting on UseGlobal and are left out for other values.
QueryFilter MakeFilter(bool queriesHitTriggers, int layerMask, QueryTriggerInteraction triggers) {
    QueryFilter filter;
    filter.mask = static_cast<std::uint32_t>(layerMask);
    filter.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                         (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    return filter;
}

// When valid is false the other members are not to be read. Otherwise direction has unit length
// and length is zero or more.
struct Prepared {
    bool valid = false;
    btVector3 direction;
    float length = 0;
    QueryFilter filter;
};

Prepared Prepare(WorldState& state, bool queriesHitTriggers, Vector3 origin, Vector3 direction,
                 float maxDistance, float reach, int layerMask, QueryTriggerInteraction triggers) {
    Prepared prepared;
    const float magnitude = direction.Magnitude();
    // Written as a negated test so that a NaN magnitude is refused too.
    if (!(magnitude > 1e-6f) || std::isnan(maxDistance)) return prepared;
    prepared.valid = true;
    prepared.direction = ToBt(direction / magnitude);
    prepared.filter = MakeFilter(queriesHitTriggers, layerMask, triggers);
    float length = std::max(0.0f, maxDistance);
    if (std::isinf(length)) {
        // An endless cast ends past the farthest corner of everything there is.
        btVector3 low, high;
        state.broadphase->getBroadphaseAabb(low, high);
        const btVector3 from = ToBt(origin);
        float farthest = 0;
        // The bits of corner choose low or high per axis: 5, binary 101, takes high x, low y and
        // high z.
        for (int corner = 0; corner < 8; ++corner) {
            const btVector3 point((corner & 1) ? high.x() : low.x(),
                                  (corner & 2) ? high.y() : low.y(),
                                  (corner & 4) ? high.z() : low.z());
            farthest = std::max(farthest, (point - from).length());
        }
        // With the farthest corner 50 away and a sphere of radius 2 the cast is 53 long.
        length = farthest + reach + 1.0f;
    }
    prepared.length = length;
    return prepared;
}

// The returned shape belongs to state and is resized by the next call, so only one probe per kind
// is usable at a time. Tiny lower limits keep flat boxes and zero radii from degenerating.
btConvexShape& ProbeShape(WorldState& state, const PhysicsWorld::CastShape& shape) {
    if (shape.kind == PhysicsWorld::CastShape::Kind::Box) {
        btVector3 half(std::max(std::fabs(shape.halfExtents.x), 1e-4f),
                       std::max(std::fabs(shape.halfExtents.y), 1e-4f),
                       std::max(std::fabs(shape.halfExtents.z), 1e-4f));
        state.probeBox.setLocalScaling(half);
        // A thin box gets a smaller margin: a least half extent of 0.002 gives 0.0004, not 0.001.
        state.probeBox.setMargin(
            std::min(kProbeBoxMargin, 0.2f * std::min({half.x(), half.y(), half.z()})));
        return state.probeBox;
    }
    const float radius =
        shape.kind == PhysicsWorld::CastShape::Kind::Ray ? kInsideDepth : std::fabs(shape.radius);
    state.probeSphere.setUnscaledRadius(std::max(radius, 1e-5f));
    return state.probeSphere;
}

// Leaves the accepted entries in state.found, dropping those of the run before. The query must be
// fully set before contactTest, which calls back into it.
void RunOverlap(WorldState& state, btConvexShape& shape, Vector3 center, Quaternion rotation,
                const QueryFilter& filter, float maxSeparation, bool firstOnly) {
    state.found.clear();
    state.probe.setCollisionShape(&shape);
    state.probe.setWorldTransform(btTransform(ToBt(rotation), ToBt(center)));
    OverlapQuery& query = state.overlapQuery;
    query.filter = filter;
    query.probe = &state.probe;
    query.maxSeparation = maxSeparation;
    query.firstOnly = firstOnly;
    query.found = &state.found;
    state.world->contactTest(&state.probe, query);
}

// How far the shape extends from its centre; for a box the half diagonal, which no rotation can
// exceed: half extents (1, 2, 2) give 3.
float Reach(const PhysicsWorld::CastShape& shape) {
    switch (shape.kind) {
        case PhysicsWorld::CastShape::Kind::Ray:
            return 0;
        case PhysicsWorld::CastShape::Kind::Sphere:
            return std::fabs(shape.radius);
        case PhysicsWorld::CastShape::Kind::Box:
            return shape.halfExtents.Magnitude();
    }
    return 0;
}

// Casts from origin over the prepared length: the closest hit in query.best, or every hit in
// state.rawHits with `all`.
void Sweep(WorldState& state, const PhysicsWorld::CastShape& shape, btConvexShape& probe,
           Vector3 origin, const Prepared& prepared, bool all) {
    const btVector3 from = ToBt(origin);
    const btVector3 to = from + prepared.direction * prepared.length;
    if (shape.kind == PhysicsWorld::CastShape::Kind::Ray) {
        RayQuery& query = state.rayQuery;
        query.Reset();
        query.filter = prepared.filter;
        query.all = all;
        // Sweep does not empty rawHits; the caller has to.
        query.hits = &state.rawHits;
        state.world->rayTest(from, to, query);
        if (query.best.entry) query.best.point = from.lerp(to, query.best.fraction);
        for (RawHit& hit : state.rawHits)
            hit.point = from.lerp(to, hit.fraction);
        return;
    }
    const btQuaternion rotation = shape.kind == PhysicsWorld::CastShape::Kind::Box
                                      ? ToBt(shape.orientation)
                                      : btQuaternion::getIdentity();
    SweepQuery& query = state.sweepQuery;
    query.Reset();
    query.filter = prepared.filter;
    query.all = all;
    query.hits = &state.rawHits;
    state.world->convexSweepTest(&probe, btTransform(rotation, from), btTransform(rotation, to),
                                 query, 0);
}

RaycastHit ToHit(const RawHit& raw, const Prepared& prepared) {
    RaycastHit hit;
    hit.point = FromBt(raw.point);
    hit.normal = FromBt(FacingQuery(raw.normal, prepared.direction));
    // A fraction of 0.25 on a cast of 8 is a distance of 2.
    hit.distance = raw.fraction * prepared.length;
    hit.collider = raw.entry->collider;
    hit.rigidbody = BodyOf(*raw.entry);
    return hit;
}

// No surface was met on the way, so the hit takes the origin, distance 0 and a normal straight
// back along the cast.
RaycastHit InsideHit(const ColliderEntry& entry, Vector3 origin, const Prepared& prepared) {
    RaycastHit hit;
    hit.point = origin;
    hit.normal = -FromBt(prepared.direction);
    hit.distance = 0;
    hit.collider = entry.collider;
    hit.rigidbody = BodyOf(entry);
    return hit;
}

Quaternion ProbeRotation(const PhysicsWorld::CastShape& shape) {
    return shape.kind == PhysicsWorld::CastShape::Kind::Box ? shape.orientation
                                                            : Quaternion::Identity();
}

}  // namespace

bool PhysicsWorld::CastClosest(const CastShape& shape, Vector3 origin, Vector3 direction,
                               float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                               RaycastHit& hit) {
    SyncTransforms();
    WorldState& state = *state_;
    const Prepared prepared = Prepare(state, queriesHitTriggers, origin, direction, maxDistance,
                                      Reach(shape), layerMask, triggers);
    if (!prepared.valid) return false;
    btConvexShape& probe = ProbeShape(state, shape);
    // Tested first, because a collider around the origin beats whatever lies ahead. A ray's probe
    // has radius 0.0001 and must sink in that far, so its origin has to reach the surface.
    RunOverlap(state, probe, origin, ProbeRotation(shape), prepared.filter, -kInsideDepth, true);
    if (!state.found.empty()) {
        hit = InsideHit(*state.found.front(), origin, prepared);
        return true;
    }
    if (prepared.length <= 0) return false;
    state.rawHits.clear();
    Sweep(state, shape, probe, origin, prepared, false);
    const RawHit& best =
        shape.kind == CastShape::Kind::Ray ? state.rayQuery.best : state.sweepQuery.best;
    if (!best.entry) return false;
    hit = ToHit(best, prepared);
    return true;
}

const std::vector<RaycastHit>& PhysicsWorld::CastAll(const CastShape& shape, Vector3 origin,
                                                     Vector3 direction, float maxDistance,
                                                     int layerMask,
                                                     QueryTriggerInteraction triggers) {
    SyncTransforms();
    WorldState& state = *state_;
    // Cleared before the arguments are judged, so an invalid cast returns an empty list.
    state.hits.clear();
    const Prepared prepared = Prepare(state, queriesHitTriggers, origin, direction, maxDistance,
                                      Reach(shape), layerMask, triggers);
    if (!prepared.valid) return state.hits;
    btConvexShape& probe = ProbeShape(state, shape);
    RunOverlap(state, probe, origin, ProbeRotation(shape), prepared.filter, -kInsideDepth, false);
    for (const ColliderEntry* entry : state.found) {
        state.hits.push_back(InsideHit(*entry, origin, prepared));
    }
    state.rawHits.clear();
    if (prepared.length > 0) Sweep(state, shape, probe, origin, prepared, true);
    for (const RawHit& raw : state.rawHits) {
        // Colliders around the origin are already in the list at distance 0; the sweep's hit on
        // them is dropped.
        if (std::find(state.found.begin(), state.found.end(), raw.entry) != state.found.end()) {
            continue;
        }
        const RaycastHit hit = ToHit(raw, prepared);
        // A collider can be reported several times; its nearest hit is kept.
        auto same = std::find_if(state.hits.begin(), state.hits.end(),
                                 [&](const RaycastHit& h) { return h.collider == hit.collider; });
        if (same == state.hits.end()) {
            state.hits.push_back(hit);
        } else if (hit.distance < same->distance) {
            *same = hit;
        }
    }
    // Stable, so the hits around the origin, entered first at distance 0, stay in front.
    std::stable_sort(
        state.hits.begin(), state.hits.end(),
        [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return state.hits;
}

const std::vector<Collider*>& PhysicsWorld::Overlap(const CastShape& shape, Vector3 center,
                                                    int layerMask, QueryTriggerInteraction triggers,
                                                    bool firstOnly) {
    SyncTransforms();
    WorldState& state = *state_;
    btConvexShape& probe = ProbeShape(state, shape);
    RunOverlap(state, probe, center, ProbeRotation(shape),
               MakeFilter(queriesHitTriggers, layerMask, triggers), 0, firstOnly);
    state.overlaps.clear();
    for (const ColliderEntry* entry : state.found)
        state.overlaps.push_back(entry->collider);
    return state.overlaps;
}

}  // namespace engine
