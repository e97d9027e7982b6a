/*
 * Ties a listener's registration to an object's life. The event's address is used only while the
 * weak lifetime beside it has not expired, and moves empty the source so that one owner removes
 * the listener.
 */
#include "engine/touch/FingerSubscription.h"

#include <utility>

namespace engine {

FingerSubscription::FingerSubscription(Event<Finger&>& event, Handler handler) {
    id_ = event.AddListener(std::move(handler));
    // Without an id the members stay empty, and Reset has nothing to remove.
    if (!id_) return;
    event_ = &event;
    lifetime_ = event.Lifetime();
}

FingerSubscription::FingerSubscription(FingerSubscription&& other) noexcept
    : event_(std::exchange(other.event_, nullptr)),
      lifetime_(std::move(other.lifetime_)),
      id_(std::exchange(other.id_, {})) {}

FingerSubscription& FingerSubscription::operator=(FingerSubscription&& other) noexcept {
    if (this == &other) return *this;
    // The handler held so far comes off before its id is overwritten; afterwards it could not be
    // removed.
    Reset();
    event_ = std::exchange(other.event_, nullptr);
    lifetime_ = std::move(other.lifetime_);
    id_ = std::exchange(other.id_, {});
    return *this;
}

void FingerSubscription::Reset() {
    // The event's lifetime tells whether its address still holds it.
    if (id_ && !lifetime_.expired()) event_->RemoveListener(id_);
    event_ = nullptr;
    lifetime_.reset();
    id_ = {};
}

}  // namespace engine
