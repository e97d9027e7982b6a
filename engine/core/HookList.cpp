#include "engine/core/HookList.h"

#include <algorithm>

#include "engine/scene/Component.h"

namespace engine {
namespace {

bool Before(const HookList::Entry& a, const HookList::Entry& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
}

HookList::Entry EntryOf(const Component& component) {
    return {component.Type().tickOrder, component.CreationOrder(), component.Handle()};
}

}  // namespace

void HookList::Add(const Component& component) {
    Entry entry = EntryOf(component);
    auto at = std::upper_bound(entries_.begin(), entries_.end(), entry, Before);
    entries_.insert(at, entry);
}

void HookList::Remove(const Component& component) {
    Entry entry = EntryOf(component);
    // A component that was removed and added again leaves a hole with its own key beside it.
    for (auto at = std::lower_bound(entries_.begin(), entries_.end(), entry, Before);
         at != entries_.end() && at->sequence == entry.sequence; ++at) {
        if (at->handle == entry.handle) {
            at->handle = {};
            ++holes_;
            return;
        }
    }
}

void HookList::Compact() {
    if (holes_ == 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.handle.generation == 0; });
    holes_ = 0;
}

void HookList::Snapshot(std::vector<Entry>& out) const {
    out.clear();
    for (const Entry& entry : entries_) {
        if (entry.handle.generation != 0) out.push_back(entry);
    }
}

}  // namespace engine
