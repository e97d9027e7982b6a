/*
 * Turns the manifolds Bullet holds into enter and exit events and tells the components on both
 * sides. CollectContacts builds a sorted list of touching pairs, merges it with the list of the
 * call before and leaves the difference in state.events; ReportContacts then passes each event to
 * Deliver once per side. The lists live in WorldState, so state.previous carries the pairs from
 * one call to the next. Objects are held by handle and resolved again before use, because
 * listeners may destroy them midway.
 */
#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/WorldState.h"
#include "engine/scene/SceneObject.h"

namespace engine::physics_detail {
namespace {

// A pair starts touching within this separation and stays touching within the second
// (Bullet keeps contact points up to its breaking threshold): resting contacts do not flicker.
constexpr float kEnterSeparation = 0.001f;
constexpr float kStaySeparation = 0.02f;

// The index sits in the upper 32 bits, so keys order by index first, and the same index with a new
// generation counts as a different collider: index 3, generation 2 gives 0x0000000300000002.
std::uint64_t Key(ObjectHandle handle) {
    return (static_cast<std::uint64_t>(handle.index) << 32) | handle.generation;
}

Vector3 PreStepVelocity(const ColliderEntry& entry) {
    return entry.body ? entry.body->preStepVelocity : Vector3::Zero();
}

void CollectContacts(WorldState& state) {
    state.current.clear();
    btCollisionDispatcher& dispatcher = *state.dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int count = manifold->getNumContacts();
        if (count == 0) continue;
        const btManifoldPoint& first = manifold->getContactPoint(0);
        ColliderEntry* entry0 = EntryOf(manifold->getBody0(), first.m_index0);
        ColliderEntry* entry1 = EntryOf(manifold->getBody1(), first.m_index1);
        if (!entry0 || !entry1 || entry0 == entry1) continue;
        float closest = first.getDistance();
        for (int p = 1; p < count; ++p) {
            closest = std::min(closest, manifold->getContactPoint(p).getDistance());
        }
        ContactRecord record;
        const ObjectHandle handle0 = entry0->collider->Handle();
        const ObjectHandle handle1 = entry1->collider->Handle();
        // Bullet may name the two bodies in either order; putting the lower key first gives a pair
        // the same identity and the same sides a and b in each step.
        const bool swapped = Key(handle1) < Key(handle0);
        record.lowKey = std::min(Key(handle0), Key(handle1));
        record.highKey = std::max(Key(handle0), Key(handle1));
        // The binary search relies on state.previous being sorted by lowKey, then highKey, as the
        // sort below left it in the last call.
        const auto before = std::lower_bound(
            state.previous.begin(), state.previous.end(), record,
            [](const ContactRecord& a, const ContactRecord& b) {
                return a.lowKey != b.lowKey ? a.lowKey < b.lowKey : a.highKey < b.highKey;
            });
        const bool wasTouching = before != state.previous.end() &&
                                 before->lowKey == record.lowKey &&
                                 before->highKey == record.highKey;
        // At a separation of 0.01 a new pair is skipped, since 0.01 > 0.001, while a pair from the
        // last call stays, since 0.01 <= 0.02.
        if (closest > (wasTouching ? kStaySeparation : kEnterSeparation)) continue;
        record.a = swapped ? handle1 : handle0;
        record.b = swapped ? handle0 : handle1;
        record.trigger = entry0->trigger || entry1->trigger;
        record.velocityA = PreStepVelocity(swapped ? *entry1 : *entry0);
        record.velocityB = PreStepVelocity(swapped ? *entry0 : *entry1);
        // Bullet's normal points from body 1 to body 0.
        const float toA = swapped ? -1.0f : 1.0f;
        for (int p = 0; p < count && record.count < 4; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            ContactPoint& out = record.points[static_cast<std::size_t>(record.count++)];
            out.point = FromBt(point.getPositionWorldOnB());
            // Stored normals point towards side a, whichever order Bullet used.
            out.normal = FromBt(point.m_normalWorldOnB) * toA;
            out.separation = point.getDistance();
        }
        state.current.push_back(record);
    }
    auto less = [](const ContactRecord& a, const ContactRecord& b) {
        return a.lowKey != b.lowKey ? a.lowKey < b.lowKey : a.highKey < b.highKey;
    };
    auto same = [](const ContactRecord& a, const ContactRecord& b) {
        return a.lowKey == b.lowKey && a.highKey == b.highKey;
    };
    std::sort(state.current.begin(), state.current.end(), less);
    // Two colliders can share several manifolds; one record per pair must remain, or the merge
    // below would report a pair more than once.
    state.current.erase(std::unique(state.current.begin(), state.current.end(), same),
                        state.current.end());

    state.events.clear();
    std::size_t i = 0, j = 0;
    // Both lists are sorted, so one pass finds the differences. With previous {P, Q} and current
    // {Q, R}, P leaves, Q advances both sides without an event and R enters.
    while (i < state.previous.size() || j < state.current.size()) {
        if (j == state.current.size() ||
            (i < state.previous.size() && less(state.previous[i], state.current[j]))) {
            // The exit record is the last one made while touching, so it keeps that call's
            // velocities and trigger flag but no contact points.
            ContactRecord exit = state.previous[i++];
            exit.enter = false;
            exit.count = 0;
            state.events.push_back(exit);
        } else if (i == state.previous.size() || less(state.current[j], state.previous[i])) {
            ContactRecord enter = state.current[j++];
            enter.enter = true;
            state.events.push_back(enter);
        } else {
            ++i;
            ++j;
        }
    }
    std::swap(state.previous, state.current);
}

// An exception from one listener is logged with the hook and object name and goes no further, so
// the remaining listeners and events are still served.
template <class Call>
void CallListener(Component& component, const char* hook, Call call) {
    try {
        call();
    } catch (const std::exception& error) {
        Log::Error(std::string(hook) + " on '" + component.Owner().Name() +
                   "' failed: " + error.what());
    } catch (...) {
        Log::Error(std::string(hook) + " on '" + component.Owner().Name() + "' failed");
    }
}

// Handles are stored rather than pointers, so that Deliver can notice a component destroyed by an
// earlier listener.
void GatherListeners(const SceneObject& object, std::vector<ObjectHandle>& out) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& component = object.ComponentAt(i);
        if (dynamic_cast<CollisionListener*>(&component)) out.push_back(component.Handle());
    }
}

// Tells one side of a contact: the listeners on its collider's object and on its body's.
void Deliver(WorldState& state, const ContactRecord& event, bool sideA) {
    auto* self = static_cast<Collider*>(Object::Resolve(sideA ? event.a : event.b));
    auto* other = static_cast<Collider*>(Object::Resolve(sideA ? event.b : event.a));
    // Only the receiving collider has to be active; the other may be disabled and is still
    // reported.
    if (!self || !other || !self->IsActiveAndEnabled()) return;
    state.listeners.clear();
    GatherListeners(self->Owner(), state.listeners);
    // A body on another object than the collider is told too; the test keeps listeners on a shared
    // object from being called twice.
    if (Rigidbody* body = self->AttachedRigidbody(); body && &body->Owner() != &self->Owner()) {
        GatherListeners(body->Owner(), state.listeners);
    }
    Collision collision;
    if (!event.trigger) {
        collision.contactCount = event.count;
        // Normals are stored towards a, so side b gets them negated and each receiver sees normals
        // pointing at itself.
        const float flip = sideA ? 1.0f : -1.0f;
        for (int p = 0; p < event.count; ++p) {
            const auto index = static_cast<std::size_t>(p);
            collision.contacts[index] = event.points[index];
            collision.contacts[index].normal = event.points[index].normal * flip;
        }
        // Own velocity minus the other's: with a at (3, 0, 0) and b at rest, a is given (3, 0, 0)
        // and b (-3, 0, 0).
        collision.relativeVelocity =
            sideA ? event.velocityA - event.velocityB : event.velocityB - event.velocityA;
    }
    for (std::size_t i = 0; i < state.listeners.size(); ++i) {
        // Resolved and checked for each call, since the listener before may have destroyed or
        // disabled this component.
        auto* component = static_cast<Component*>(Object::Resolve(state.listeners[i]));
        if (!component || !component->IsActiveAndEnabled()) continue;
        // A listener may have destroyed either collider outright.
        other = static_cast<Collider*>(Object::Resolve(sideA ? event.b : event.a));
        if (!other) return;
        auto* listener = dynamic_cast<CollisionListener*>(component);
        if (event.trigger) {
            if (event.enter) {
                CallListener(*component, "OnTriggerEnter",
                             [&] { listener->OnTriggerEnter(*other); });
            } else {
                CallListener(*component, "OnTriggerExit", [&] { listener->OnTriggerExit(*other); });
            }
            continue;
        }
        collision.collider = other;
        collision.rigidbody = other->AttachedRigidbody();
        if (event.enter) {
            CallListener(*component, "OnCollisionEnter",
                         [&] { listener->OnCollisionEnter(collision); });
        } else {
            CallListener(*component, "OnCollisionExit",
                         [&] { listener->OnCollisionExit(collision); });
        }
    }
}

}  // namespace

void ReportContacts(WorldState& state) {
    CollectContacts(state);
    // Listeners may add and remove colliders, or run queries: each event is copied out first.
    for (std::size_t i = 0; i < state.events.size(); ++i) {
        const ContactRecord event = state.events[i];
        Deliver(state, event, true);
        Deliver(state, event, false);
    }
}

}  // namespace engine::physics_detail
