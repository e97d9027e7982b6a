#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class Component;

/// The live components of one hook, in tick order (class order, then creation order).
///
/// A removed component keeps its entry, marked dormant, so that adding it again revives the
/// entry in its place: switching a component off and on costs two binary searches. A component
/// new to the list waits among the arrivals, which the next Snapshot() or Compact() sorts into
/// place in one merge. Compact() drops the dormant entries once there are 16 or more and they
/// are a third of the list, so dropping them costs O(1) per removal over time. Iteration goes
/// over a snapshot, so that hooks may enable, disable, spawn and destroy freely.
class HookList {
public:
    struct Entry {
        int order;
        std::uint64_t sequence;
        ObjectHandle handle;
    };

    void Add(const Component& component);
    void Remove(const Component& component);
    /// Sorts the arrivals in; drops the dormant entries if there are enough of them, and with
    /// them any entry whose component no longer exists.
    void Compact();
    void Clear();
    std::size_t Size() const { return live_; }
    /// Entries held, dormant ones included (tests and tools).
    std::size_t HeldCount() const { return slots_.size() + changes_.size(); }

    /// Copies the live entries, in order, into `out` (reused between frames, so no allocation).
    void Snapshot(std::vector<Entry>& out);

private:
    struct Slot {
        Entry entry;
        bool live;
    };
    /// An Add or Remove of a component that has no entry in slots_ yet.
    struct Change {
        Entry entry;
        std::uint32_t serial;  // keeps the changes of one component in the order they came
        bool add;
    };

    Slot* Find(const Entry& entry);
    /// Rebuilds slots_ with the arrivals merged in and, with dropDormant, the dormant entries
    /// and those of freed components left out.
    void Rebuild(bool dropDormant);

    std::vector<Slot> slots_;  // sorted by tick order
    std::vector<Change> changes_;
    std::vector<Slot> scratch_;
    std::size_t live_ = 0;
    std::size_t dormant_ = 0;
};

}  // namespace engine
