#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/scene/Object.h"

namespace engine {

/// The engine's service for delayed calls: each runs once, after the routines of the first
/// frame at or after its end, on the scaled clock (stopped at time scale 0) or the unscaled one.
/// Reached through Engine::Current().Service<TweenRunner>(), or the Tween helpers.
class TweenRunner final : public EngineSystem {
public:
    /// Negative and NaN delays count as 0: the call runs on the next update. A call with an
    /// owner is dropped silently once the owner is destroyed (or marked for destruction).
    /// Returns the call's id, 0 for an empty call.
    std::uint64_t Add(float seconds, std::function<void()> call, bool unscaled,
                      const Object* owner);
    void Kill(std::uint64_t id);
    void KillAll(const Object& owner);
    void KillAll();
    bool IsActive(std::uint64_t id) const;
    /// Calls still waiting, counting those whose owner is gone until the next update.
    std::size_t ActiveCount() const;

    /// Runs the calls that are due, by how long ago each came due on its own clock (longest
    /// first), then in the order they were made. Calls made meanwhile wait for a later frame.
    void AfterRoutines() override;

private:
    struct Entry {
        std::uint64_t id = 0;
        double dueAt = 0;
        std::uint64_t madeOnFrame = 0;
        ObjectHandle owner;
        std::function<void()> call;
        bool unscaled = true;
        bool owned = false;
        bool dead = false;
    };
    struct Due {
        double lateBy;
        std::uint64_t id;
    };

    Entry* Find(std::uint64_t id);
    const Entry* Find(std::uint64_t id) const;

    std::vector<Entry> entries_;  // in id order
    std::vector<Due> due_;
    bool dirty_ = false;
};

}  // namespace engine
