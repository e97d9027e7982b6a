/*
 * Declares the box queries and, above all, their defaults: unlimited distance, a layer mask and
 * the global trigger setting. Each query has a Box form and a collider form that take the same
 * optional arguments in the same order. Casts and CheckBox start from DefaultRaycastLayers, while
 * the overlap queries start from AllLayers, so the two groups can disagree on the same box when
 * the mask is left out. The defaults are filled in at the call site, and the definitions pass
 * every argument on explicitly.
 */
#pragma once

#include <span>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/helpers/Box.h"

namespace Kelvo::Base {

/// Box-shaped physics queries of the current world, from a Box or from a box collider's world
/// box. Arguments go to the engine unchanged and its results come back unchanged.
struct PhysicsHelper {
    /// Every layer but Ignore_Raycast (2).
    static constexpr int DefaultRaycastLayers = -5;
    // -1 has all 32 bits set, one for each layer, so no layer is masked out.
    static constexpr int AllLayers = -1;

    using Box = Runtime::Math::Box;
    using Triggers = engine::QueryTriggerInteraction;

    // maxDistance comes before layerMask and an int converts silently to float: a call whose last
    // argument is 8, right after hitInfo, limits the distance to 8 and leaves the mask at its
    // default.
    static bool BoxCast(const Box& box, engine::Vector3 direction, engine::RaycastHit& hitInfo,
                        float maxDistance = engine::Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        Triggers queryTriggerInteraction = Triggers::UseGlobal);
    // Keep these defaults equal to those of the Box overload; they are written out separately, and
    // a difference would make the same query depend on which form was called.
    static bool BoxCast(const engine::BoxCollider& collider, engine::Vector3 direction,
                        engine::RaycastHit& hitInfo, float maxDistance = engine::Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        Triggers queryTriggerInteraction = Triggers::UseGlobal);

    static std::vector<engine::RaycastHit> BoxCastAll(
        const Box& box, engine::Vector3 direction, float maxDistance = engine::Mathf::Infinity,
        int layerMask = DefaultRaycastLayers,
        Triggers queryTriggerInteraction = Triggers::UseGlobal);
    static std::vector<engine::RaycastHit> BoxCastAll(
        const engine::BoxCollider& collider, engine::Vector3 direction,
        float maxDistance = engine::Mathf::Infinity, int layerMask = DefaultRaycastLayers,
        Triggers queryTriggerInteraction = Triggers::UseGlobal);

    /// Fills results closest first and returns how many it stored.
    static int BoxCastNonAlloc(const Box& box, engine::Vector3 direction,
                               std::span<engine::RaycastHit> results,
                               float maxDistance = engine::Mathf::Infinity,
                               int layerMask = DefaultRaycastLayers,
                               Triggers queryTriggerInteraction = Triggers::UseGlobal);
    static int BoxCastNonAlloc(const engine::BoxCollider& collider, engine::Vector3 direction,
                               std::span<engine::RaycastHit> results,
                               float maxDistance = engine::Mathf::Infinity,
                               int layerMask = DefaultRaycastLayers,
                               Triggers queryTriggerInteraction = Triggers::UseGlobal);

    /// True when any collider overlaps the box.
    static bool CheckBox(const Box& box, int layermask = DefaultRaycastLayers,
                         Triggers queryTriggerInteraction = Triggers::UseGlobal);
    static bool CheckBox(const engine::BoxCollider& collider, int layermask = DefaultRaycastLayers,
                         Triggers queryTriggerInteraction = Triggers::UseGlobal);

    // The wider default mask matters when swapping with CheckBox: a collider on layer 2 can appear
    // here while CheckBox with its default mask returns false.
    static std::vector<engine::Collider*> OverlapBox(
        const Box& box, int layerMask = AllLayers,
        Triggers queryTriggerInteraction = Triggers::UseGlobal);
    static std::vector<engine::Collider*> OverlapBox(
        const engine::BoxCollider& collider, int layerMask = AllLayers,
        Triggers queryTriggerInteraction = Triggers::UseGlobal);

    /// Fills results and returns how many it stored.
    static int OverlapBoxNonAlloc(const Box& box, std::span<engine::Collider*> results,
                                  int layerMask = AllLayers,
                                  Triggers queryTriggerInteraction = Triggers::UseGlobal);
    static int OverlapBoxNonAlloc(const engine::BoxCollider& collider,
                                  std::span<engine::Collider*> results, int layerMask = AllLayers,
                                  Triggers queryTriggerInteraction = Triggers::UseGlobal);
};

}  // namespace Kelvo::Base
