/*
 * Keeps a list of hosted routines and steps each one when its wait ends. Start takes the first
 * step at once; later steps come from Update, which asks Ready and then Advance, and releases what
 * has finished. Release gives up the host and the coroutine but leaves the entry in the list,
 * marked stopped, until Update sweeps it or Clear empties the list. Hosts are held by handle and
 * looked up again at each use, since a component may go away between steps or during one.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// The cast relies on Start, which fills the handle from a Component.
Component* Host(ObjectHandle handle) {
    return static_cast<Component*>(Object::Resolve(handle));
}

void LogFailure(const Component* host, const char* what) {
    std::string text = "routine on '";
    text += host ? host->Owner().Name() : std::string("?");
    text += "' failed: ";
    text += what;
    Log::Error(text);
}

}  // namespace

RoutineId RoutineScheduler::Start(Component& host, Routine routine) {
    if (!routine) return {};
    auto owned = std::make_unique<Entry>();
    // The entry lives on the heap, so this reference stays good when the first step starts more
    // routines and entries_ reallocates.
    Entry& entry = *owned;
    entry.routine = std::move(routine);
    entry.host = host.Handle();
    entry.id = nextId_++;
    entries_.push_back(std::move(owned));
    // Counted before the first step, so that the decrement in Release balances even if the routine
    // ends right here.
    ++host.routineCount_;
    RoutineId id{entry.id};
    if (!Advance(entry)) Release(entry);
    return id;
}

bool RoutineScheduler::Advance(Entry& entry) {
    Component* host = Host(entry.host);
    if (entry.stopped || !host || !host->IsActiveAndEnabled() || host->Owner().IsDestroying()) {
        return false;
    }
    entry.running = true;
    bool suspended = false;
    try {
        suspended = entry.routine.Step();
    } catch (const std::exception& error) {
        // Looked up afresh because the step may have destroyed the host; LogFailure then prints
        // '?' for its name.
        LogFailure(Host(entry.host), error.what());
    } catch (...) {
        LogFailure(Host(entry.host), "unknown exception");
    }
    entry.running = false;
    // stopped may have been set by Stop or StopAll during the step. After an exception suspended
    // is still false, so a failed routine ends here too.
    if (!suspended || entry.stopped) return false;
    const Wait& wait = entry.routine.CurrentWait();
    entry.suspendedFrame = Time::FrameCount();
    if (wait.kind == Wait::Kind::Seconds) {
        // The deadline counts from the clock at the end of this step: a wait of 1.5 seconds begun
        // at time 10 is over on the first later frame whose time is at least 11.5.
        entry.resumeAt = Time::TimeSinceStartAsDouble() + wait.seconds;
    } else if (wait.kind == Wait::Kind::SecondsUnscaled) {
        entry.resumeAt = Time::UnscaledTimeAsDouble() + wait.seconds;
    }
    return true;
}

bool RoutineScheduler::Ready(Entry& entry) const {
    // Holds back even a wait that is already over: WaitSeconds(0) begun on frame 7 resumes on
    // frame 8 at the earliest.
    if (Time::FrameCount() <= entry.suspendedFrame) return false;
    const Wait& wait = entry.routine.CurrentWait();
    switch (wait.kind) {
        case Wait::Kind::NextFrame:
            return true;
        case Wait::Kind::Seconds:
            return Time::TimeSinceStartAsDouble() >= entry.resumeAt;
        case Wait::Kind::SecondsUnscaled:
            return Time::UnscaledTimeAsDouble() >= entry.resumeAt;
        case Wait::Kind::Until:
            // Without a predicate there is nothing to wait for, and calling an empty std::function
            // would throw.
            return !wait.until || wait.until();
    }
    return true;
}

void RoutineScheduler::Release(Entry& entry) {
    // A routine stopped during its own step has stopped set but still has its host, so it gets
    // past this check and its count is taken down once.
    if (entry.stopped && entry.host.generation == 0) return;  // already released
    entry.stopped = true;
    if (Component* host = Host(entry.host)) --host->routineCount_;
    entry.host = {};
    entry.routine = Routine();
    dirty_ = true;
}

void RoutineScheduler::Update() {
    // Routines started by a resumed routine are appended and wait for a later frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Refers to the entry and not to the vector's slot, which may move when a step starts
        // another routine.
        Entry& entry = *entries_[i];
        if (entry.stopped) continue;
        Component* host = Host(entry.host);
        if (!host || !host->IsActiveAndEnabled()) {
            Release(entry);
            continue;
        }
        // Held while its object is marked: it is stopped at the flush, or goes on if the object
        // leaves the doomed tree.
        if (host->Owner().IsDestroying()) continue;
        bool ready = false;
        try {
            ready = Ready(entry);
        } catch (const std::exception& error) {
            LogFailure(host, error.what());
            Release(entry);
            continue;
        } catch (...) {
            LogFailure(host, "unknown exception");
            Release(entry);
            continue;
        }
        if (ready && !Advance(entry)) Release(entry);
    }
    // Erasing waits until the loop is over, since it would shift the indexes the loop runs on.
    if (dirty_) {
        std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->stopped; });
        dirty_ = false;
    }
}

void RoutineScheduler::Stop(Component& host, RoutineId id) {
    for (auto& entry : entries_) {
        if (entry->id == id.value && entry->host == host.Handle() && !entry->stopped) {
            // A routine that stops itself is released once its step returns.
            if (entry->running) {
                // Destroying a coroutine that is not suspended is undefined behaviour, so only the
                // flag is set; Advance then returns false and its caller releases the entry.
                entry->stopped = true;
            } else {
                Release(*entry);
            }
            return;
        }
    }
}

void RoutineScheduler::StopAll(Component& host) {
    // The host's own count spares a walk through the whole list when it has no routines.
    if (host.routineCount_ == 0) return;
    for (auto& entry : entries_) {
        if (entry->host == host.Handle() && !entry->stopped) {
            if (entry->running) {
                entry->stopped = true;
            } else {
                Release(*entry);
            }
        }
    }
}

void RoutineScheduler::Clear() {
    for (auto& entry : entries_) {
        // Released before the list is emptied, so that each surviving host's routineCount_ goes
        // down as well.
        if (!entry->stopped) Release(*entry);
    }
    entries_.clear();
    dirty_ = false;
}

std::size_t RoutineScheduler::Count() const {
    // Stopped entries can stay in the list until the next sweep, so its size may be too high.
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

}  // namespace engine
