#pragma once

#include <utility>

#include "engine/events/Delegate.h"
#include "engine/events/EventBus.h"
#include "framework/core/IEvent.h"

namespace Kelvo::Events {

/// The application-wide bus for IEvent records. Handlers of one record type run in descending
/// priority, equal priorities in subscription order; a raise from inside a handler is queued
/// and runs after the outermost dispatch; a throwing handler is logged and the rest still run.
class CentralBus {
public:
    CentralBus() = delete;

    /// Creates the bus; the app calls it once at start, before the first scene loads. Any use
    /// before that creates the bus too, and later calls keep the bus that exists.
    static void InitOnLoad();

    template <EventRecord T>
    static void Raise(T event) {
        Bus().Raise<T>(std::move(event));
    }

    /// `handler` runs for every raised T, bound to its target object.
    template <EventRecord T>
    static void Subscribe(engine::Delegate<void(T&)> handler, float priority = 0) {
        Bus().Subscribe<T>(handler, priority);
    }

    /// Removes every subscription of `handler` for T, whatever priority it was given.
    template <EventRecord T>
    static void Unsubscribe(engine::Delegate<void(T&)> handler, float priority = 0) {
        (void)priority;
        Bus().Unsubscribe<T>(handler);
    }

    /// The one bus, for what the facade does not forward (consuming the current event,
    /// counting subscribers).
    static engine::EventBus& Bus();

private:
    // Never destroyed: handlers may still unsubscribe while static objects are torn down.
    static engine::EventBus* eventBus;
};

}  // namespace Kelvo::Events
