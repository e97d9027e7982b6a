/*
 * Keeps delayed calls in a vector sorted by id and runs the due ones once per frame in
 * AfterRoutines. Killing or running a call just marks its entry dead; the entries are erased
 * together at the end of the update, so positions don't shift while calls run. Lookups treat dead
 * entries as absent.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// Ids are never reused, also across engines: a handle kept from an earlier engine names
// nothing in a later one.
std::uint64_t nextId = 1;

double Now(bool unscaled) {
    return unscaled ? Time::UnscaledTimeAsDouble() : Time::TimeSinceStartAsDouble();
}

// A component counts as gone as soon as its object is marked for destruction, even while its own
// handle still resolves.
bool OwnerGone(ObjectHandle handle) {
    Object* owner = Object::Resolve(handle);
    if (!owner) return true;
    if (auto* object = dynamic_cast<SceneObject*>(owner)) return object->IsDestroying();
    if (auto* component = dynamic_cast<Component*>(owner)) {
        return component->Owner().IsDestroying();
    }
    return false;
}

}  // namespace

std::uint64_t TweenRunner::Add(float seconds, std::function<void()> call, bool unscaled,
                               const Object* owner) {
    if (!call) return 0;
    Entry entry;
    entry.id = nextId++;
    // The comparison is false for NaN as well as for negative delays, so both become 0. The due
    // time is on the clock chosen by unscaled and must be compared with that same clock.
    entry.dueAt = Now(unscaled) + (seconds > 0 ? seconds : 0.0f);
    entry.madeOnFrame = Time::FrameCount();
    entry.call = std::move(call);
    entry.unscaled = unscaled;
    if (owner) {
        entry.owner = owner->Handle();
        entry.owned = true;
    }
    // Ids only grow, so appending keeps the vector sorted, which the binary search in Find depends
    // on.
    entries_.push_back(std::move(entry));
    return entries_.back().id;
}

TweenRunner::Entry* TweenRunner::Find(std::uint64_t id) {
    return const_cast<Entry*>(static_cast<const TweenRunner*>(this)->Find(id));
}

const TweenRunner::Entry* TweenRunner::Find(std::uint64_t id) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const Entry& e, std::uint64_t key) { return e.id < key; });
    if (it == entries_.end() || it->id != id || it->dead) return nullptr;
    return &*it;
}

void TweenRunner::Kill(std::uint64_t id) {
    if (Entry* entry = Find(id)) {
        entry->dead = true;
        // Clearing the function releases what it captured now instead of at the next sweep.
        entry->call = nullptr;
        dirty_ = true;
    }
}

void TweenRunner::KillAll(const Object& owner) {
    const ObjectHandle handle = owner.Handle();
    for (Entry& entry : entries_) {
        if (!entry.dead && entry.owned && entry.owner == handle) {
            entry.dead = true;
            entry.call = nullptr;
            dirty_ = true;
        }
    }
}

void TweenRunner::KillAll() {
    for (Entry& entry : entries_) {
        entry.dead = true;
        entry.call = nullptr;
    }
    dirty_ = true;
}

bool TweenRunner::IsActive(std::uint64_t id) const {
    const Entry* entry = Find(id);
    return entry && !(entry->owned && OwnerGone(entry->owner));
}

std::size_t TweenRunner::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void TweenRunner::AfterRoutines() {
    const std::uint64_t frame = Time::FrameCount();
    due_.clear();
    for (Entry& entry : entries_) {
        if (entry.dead) continue;
        if (entry.owned && OwnerGone(entry.owner)) {
            entry.dead = true;
            entry.call = nullptr;
            dirty_ = true;
            continue;
        }
        const double now = Now(entry.unscaled);
        // The frame test keeps a call with zero delay from running in the frame that made it: made
        // on frame 10, it runs on frame 11 at the earliest.
        if (frame > entry.madeOnFrame && now >= entry.dueAt) {
            due_.push_back({now - entry.dueAt, entry.id});
        }
    }
    // Due times on different clocks can't be compared, but lateness can. With now at 2.5, a call
    // due at 2.0 is 0.5 late and goes before one due at 2.4, which is 0.1 late.
    std::sort(due_.begin(), due_.end(), [](const Due& a, const Due& b) {
        return a.lateBy != b.lateBy ? a.lateBy > b.lateBy : a.id < b.id;
    });
    // A call may kill, or add, others: look each one up again, and add only at the back.
    for (const Due& due : due_) {
        Entry* entry = Find(due.id);
        // An earlier call in this loop may have destroyed the owner. The entry is then skipped,
        // and the next update marks it dead.
        if (!entry || (entry->owned && OwnerGone(entry->owner))) continue;
        // The function is moved out and the entry marked dead before the call runs. The call may
        // add entries and reallocate the vector, which would leave entry dangling, so it is not
        // touched afterwards.
        std::function<void()> call = std::move(entry->call);
        entry->dead = true;
        dirty_ = true;
        // An exception is logged and swallowed so that the remaining due calls still run.
        try {
            call();
        } catch (const std::exception& error) {
            Log::Error(std::string("delayed call failed: ") + error.what());
        } catch (...) {
            Log::Error("delayed call failed: unknown exception");
        }
    }
    if (dirty_) {
        std::erase_if(entries_, [](const Entry& e) { return e.dead; });
        dirty_ = false;
    }
}

}  // namespace engine
