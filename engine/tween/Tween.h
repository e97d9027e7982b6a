#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/Object.h"

namespace engine {

/// Names a delayed call of the current engine's TweenRunner. Empty (and inactive) by default;
/// stays inactive once the call ran, was killed, or its engine is gone.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::uint64_t id) : id_(id) {}

    /// Cancels the call if it has not run yet; harmless otherwise.
    void Kill();
    bool IsActive() const;
    std::uint64_t Id() const { return id_; }

private:
    std::uint64_t id_ = 0;
};

/// Shortcuts to the current engine's TweenRunner.
class Tween {
public:
    /// Calls `call` once `seconds` have passed: unscaled time by default, so that it also runs
    /// while the game is frozen at time scale 0. With an owner it dies with the owner.
    static TweenHandle DelayedCall(float seconds, std::function<void()> call, bool unscaled = true,
                                   const Object* owner = nullptr);
    /// Cancels every waiting call of this owner.
    static void KillAll(const Object& owner);
};

}  // namespace engine
