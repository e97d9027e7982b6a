/*
 * Runs queued dispatches from the front of a queue, and keeps the state of the event being
 * dispatched so that a handler can mark it consumed.
 */
#include "engine/events/EventBus.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

EventBus::EventBus() = default;

EventBus::~EventBus() = default;

EventBus::DispatchScope::DispatchScope(EventBus& bus) : bus_(bus) {
    bus_.dispatching_ = true;
}

EventBus::DispatchScope::~DispatchScope() {
    // Runs during exception unwinding too, so no current event or consumed mark carries over.
    bus_.dispatching_ = false;
    bus_.current_ = nullptr;
    bus_.consumed_ = false;
}

void EventBus::ConsumeCurrent() {
    if (current_ == nullptr) {
        Log::Warning("EventBus: ConsumeCurrent called outside an event handler");
        return;
    }
    consumed_ = true;
}

void EventBus::DrainQueue() {
    // Rechecked after each dispatch, so events queued by handlers run in this same drain.
    while (!queue_.empty()) {
        // Moved out first: its handlers append to the queue while it runs.
        std::function<void()> dispatch = std::move(queue_.front());
        queue_.pop_front();
        dispatch();
    }
}

void EventBus::ReportFailure(std::string_view eventType, const char* what) {
    std::string message = "EventBus: a handler of ";
    message += eventType;
    if (what != nullptr) {
        message += " threw: ";
        message += what;
    } else {
        message += " threw an exception that is not a std::exception";
    }
    Log::Error(message);
}

}  // namespace engine
