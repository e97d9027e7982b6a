#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/scene/Component.h"

namespace engine {

/// Runs the routines hosted by components: resumes each on the frame its wait ends, and drops
/// it for good when its host stops being active and enabled.
class RoutineScheduler {
public:
    RoutineId Start(Component& host, Routine routine);
    void Stop(Component& host, RoutineId id);
    void StopAll(Component& host);
    /// Resumes every routine whose wait has ended; routines started meanwhile wait for a later
    /// frame.
    void Update();
    void Clear();
    std::size_t Count() const;

private:
    struct Entry {
        Routine routine;
        ObjectHandle host;
        std::uint64_t id = 0;
        std::uint64_t suspendedFrame = 0;
        double resumeAt = 0;
        bool running = false;
        bool stopped = false;
    };

    /// Runs one step of an entry; false when the entry is finished or stopped.
    bool Advance(Entry& entry);
    void Release(Entry& entry);
    bool Ready(Entry& entry) const;

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    bool dirty_ = false;
};

}  // namespace engine
