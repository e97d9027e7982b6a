#pragma once

#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;

/// Whether a query finds triggers; UseGlobal follows the world's queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

template <>
struct EnumNames<QueryTriggerInteraction> {
    static constexpr EnumName<QueryTriggerInteraction> values[] = {
        {"UseGlobal", QueryTriggerInteraction::UseGlobal},
        {"Ignore", QueryTriggerInteraction::Ignore},
        {"Collide", QueryTriggerInteraction::Collide}};
};

struct RaycastHit {
    Vector3 point;
    /// The surface normal at the hit, facing the query.
    Vector3 normal;
    /// Along the (normalised) direction, from the origin.
    float distance = 0;
    Collider* collider = nullptr;
    /// The body the collider moves with; nullptr for a static collider.
    Rigidbody* rigidbody = nullptr;
};

/// Queries of the current engine's physics world. Layer masks have a bit per layer.
///
/// Results: the first-hit forms give the closest hit; the All forms are sorted by distance;
/// the NonAlloc forms fill the closest first, up to the capacity, and return the count. A query
/// that starts inside a collider reports it at distance 0, at the origin (the cast shape's
/// centre), with the normal opposite to the direction. A direction of zero length hits
/// nothing. Colliders moved by code are found at once, without waiting for a step, and on the
/// layer their object is on when the query runs. The first-hit and NonAlloc forms allocate
/// nothing once warm.
class Physics {
public:
    static constexpr int AllLayers = ~0;

    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
        int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = Mathf::Infinity, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int RaycastNonAlloc(
        Vector3 origin, Vector3 direction, RaycastHit* results, int capacity,
        float maxDistance = Mathf::Infinity, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int RaycastNonAlloc(
        const Ray& ray, RaycastHit* results, int capacity, float maxDistance = Mathf::Infinity,
        int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Sweeps a sphere of `radius` centred on origin; hit.point is where it touches.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, int layerMask = AllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(
        Vector3 origin, float radius, Vector3 direction, float maxDistance = Mathf::Infinity,
        int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int SphereCastNonAlloc(
        Vector3 origin, float radius, Vector3 direction, RaycastHit* results, int capacity,
        float maxDistance = Mathf::Infinity, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Sweeps an oriented box of halfExtents centred on center.
    static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                        Quaternion orientation = Quaternion::Identity(),
                        float maxDistance = Mathf::Infinity, int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> BoxCastAll(
        Vector3 center, Vector3 halfExtents, Vector3 direction,
        Quaternion orientation = Quaternion::Identity(), float maxDistance = Mathf::Infinity,
        int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int BoxCastNonAlloc(
        Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit* results, int capacity,
        Quaternion orientation = Quaternion::Identity(), float maxDistance = Mathf::Infinity,
        int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// True when the oriented box overlaps (or touches) a collider; exact, not by bounds.
    static bool CheckBox(Vector3 center, Vector3 halfExtents,
                         Quaternion orientation = Quaternion::Identity(), int layerMask = AllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Each overlapping collider once, in no particular order.
    static std::vector<Collider*> OverlapBox(
        Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::Identity(),
        int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapBoxNonAlloc(
        Vector3 center, Vector3 halfExtents, Collider** results, int capacity,
        Quaternion orientation = Quaternion::Identity(), int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
