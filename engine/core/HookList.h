#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class Component;

/// The live components of one hook, in tick order (class order, then creation order).
/// Removal leaves a hole that Compact() closes; iteration goes over a snapshot so that hooks
/// may enable, disable, spawn and destroy freely.
class HookList {
public:
    struct Entry {
        int order;
        std::uint64_t sequence;
        ObjectHandle handle;
    };

    void Add(const Component& component);
    void Remove(const Component& component);
    void Compact();
    void Clear() { entries_.clear(); holes_ = 0; }
    std::size_t Size() const { return entries_.size() - holes_; }

    /// Copies the live entries into `out` (reused between frames, so no allocation).
    void Snapshot(std::vector<Entry>& out) const;

private:
    std::vector<Entry> entries_;
    std::size_t holes_ = 0;
};

}  // namespace engine
