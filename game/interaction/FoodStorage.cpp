/*
 * Gathers the pieces of the pile once, at creation, and then gives one up for each FoodUsed event
 * from the bus. The handler first drops pieces that are already gone, then finds the lowest of the
 * rest, forgets it and destroys it. Subscribing and unsubscribing build the same delegate through
 * one helper, so the two match.
 */
#include "game/interaction/FoodStorage.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "framework/core/CentralBus.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::FoodStorage, "FoodStorage");

namespace {

engine::Delegate<void(Kelvo::Events::FoodUsed&)> Handler(FoodStorage* storage) {
    return engine::Delegate<void(Kelvo::Events::FoodUsed&)>::Bind<&FoodStorage::FoodUsedHandler>(
        storage);
}

/// Whether a body sits under another body of the pile (it would be destroyed with that one).
bool UnderAnotherBody(const engine::Rigidbody& body, const engine::SceneObject& pile) {
    // The walk starts at the body's parent and stops before the pile, so plain grouping objects in
    // between do no harm. With pile > crate > apple, the apple is refused only if the crate has a
    // body.
    for (const engine::SceneObject* up = body.Owner().Parent(); up && up != &pile;
         up = up->Parent()) {
        if (up->Get<engine::Rigidbody>()) return true;
    }
    return false;
}

}  // namespace

void FoodStorage::OnCreate() {
    foods.clear();
    for (engine::Rigidbody* body : Owner().GetAllInChildren<engine::Rigidbody>()) {
        if (&body->Owner() == &Owner() || UnderAnotherBody(*body, Owner())) {
            engine::Log::Warning(
                "FoodStorage on '" + Owner().Name() + "': the body on '" + body->Owner().Name() +
                "' is not a piece of food (on the pile itself, or under another piece)");
            continue;
        }
        foods.emplace_back(body);
    }
    Kelvo::Events::CentralBus::Subscribe<Kelvo::Events::FoodUsed>(Handler(this));
}

void FoodStorage::OnDestroy() {
    Kelvo::Events::CentralBus::Unsubscribe<Kelvo::Events::FoodUsed>(Handler(this));
}

void FoodStorage::FoodUsedHandler(Kelvo::Events::FoodUsed&) {
    // Pieces destroyed by anything else are gone from the pile too.
    std::erase_if(foods, [](const engine::Ref<engine::Rigidbody>& piece) {
        // A piece already marked for destruction can still be reachable through its reference, so
        // both conditions are tested.
        return !piece || piece->Owner().IsDestroying();
    });
    auto lowest = foods.end();
    for (auto it = foods.begin(); it != foods.end(); ++it) {
        // The comparison is strict, so the earlier piece wins a tie: heights 2, 1, 1 choose the
        // second piece.
        if (lowest == foods.end() ||
            (*it)->GetTransform().Position().y < (*lowest)->GetTransform().Position().y) {
            lowest = it;
        }
    }
    if (lowest == foods.end()) return;
    // The object is fetched before the erase, which invalidates the iterator.
    engine::SceneObject& piece = (*lowest)->Owner();
    foods.erase(lowest);
    engine::Destroy(piece);
}

}  // namespace Kelvo::Rankbrawl
