#pragma once

#include <functional>
#include <memory>

#include "engine/events/Event.h"
#include "engine/touch/Finger.h"

namespace engine {

/// One handler on a finger event (Fingers::OnFingerDown or OnFingerUp) for as long as the
/// subscription lasts: Reset, assigning another over it or destroying it takes the handler off,
/// and is harmless once the event is gone with its engine. Move-only.
///
/// Data cannot bind finger events, since a Finger is not an object; a component that reacts to
/// fingers keeps one of these, subscribes in OnEnable and resets it in OnDisable:
///   void OnEnable() override {
///       fingerDown_ = Fingers::SubscribeDown([this](Finger& f) { OnFingerDown(f); });
///   }
///   void OnDisable() override { fingerDown_.Reset(); }
class FingerSubscription {
public:
    using Handler = std::function<void(Finger&)>;

    FingerSubscription() = default;
    /// An empty handler subscribes nothing.
    FingerSubscription(Event<Finger&>& event, Handler handler);
    FingerSubscription(FingerSubscription&& other) noexcept;
    FingerSubscription& operator=(FingerSubscription&& other) noexcept;
    FingerSubscription(const FingerSubscription&) = delete;
    FingerSubscription& operator=(const FingerSubscription&) = delete;
    ~FingerSubscription() { Reset(); }

    /// Whether the handler is on an event that still exists.
    bool IsSubscribed() const { return id_ && !lifetime_.expired(); }
    void Reset();

private:
    Event<Finger&>* event_ = nullptr;
    std::weak_ptr<const void> lifetime_;
    ListenerId id_;
};

}  // namespace engine
