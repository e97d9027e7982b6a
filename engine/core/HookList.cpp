/*
 * Keeps sorted slots and a log of pending changes for one hook. Add and Remove flip the live flag
 * when the component already has a slot; otherwise they append a change, which Rebuild later sorts
 * and merges into slots_. Snapshot forces that merge first, so what it copies is in order. Until
 * the merge, live_ already counts the pending changes, while dormant_ covers slots only.
 */
#include "engine/core/HookList.h"

#include <algorithm>
#include <tuple>

#include "engine/scene/Component.h"

namespace engine {
namespace {

// Dormant entries are kept while fewer than this, so that small lists are never rebuilt for them.
constexpr std::size_t kDormantFloor = 16;

bool Before(const HookList::Entry& a, const HookList::Entry& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
}

// Components made without an engine share sequence 0: the handle tells them apart.
auto Key(const HookList::Entry& e) {
    return std::tuple(e.order, e.sequence, e.handle.index, e.handle.generation);
}

HookList::Entry EntryOf(const Component& component) {
    return {component.Type().tickOrder, component.CreationOrder(), component.Handle()};
}

}  // namespace

HookList::Slot* HookList::Find(const Entry& entry) {
    // Before ignores the handle, so the search lands on the first entry of equal order and
    // sequence, and the loop then compares handles across that tie.
    auto at = std::lower_bound(slots_.begin(), slots_.end(), entry,
                               [](const Slot& s, const Entry& e) { return Before(s.entry, e); });
    for (; at != slots_.end() && !Before(entry, at->entry); ++at) {
        if (at->entry.handle == entry.handle) return &*at;
    }
    return nullptr;
}

void HookList::Add(const Component& component) {
    const Entry entry = EntryOf(component);
    if (Slot* slot = Find(entry)) {
        if (slot->live) return;
        slot->live = true;
        --dormant_;
        ++live_;
        return;
    }
    changes_.push_back({entry, static_cast<std::uint32_t>(changes_.size()), true});
    ++live_;
}

void HookList::Remove(const Component& component) {
    const Entry entry = EntryOf(component);
    if (Slot* slot = Find(entry)) {
        if (!slot->live) return;
        slot->live = false;
        ++dormant_;
        --live_;
        return;
    }
    // Not sorted in yet: the change cancels its arrival at the next merge.
    changes_.push_back({entry, static_cast<std::uint32_t>(changes_.size()), false});
    if (live_ > 0) --live_;
}

void HookList::Rebuild(bool dropDormant) {
    // The full key puts one component's changes side by side, and the serial keeps them in call
    // order. Add, remove, add leaves one new slot; add, remove leaves none.
    std::sort(changes_.begin(), changes_.end(), [](const Change& a, const Change& b) {
        return std::tuple(Key(a.entry), a.serial) < std::tuple(Key(b.entry), b.serial);
    });
    scratch_.clear();
    scratch_.reserve(slots_.size() + changes_.size());
    auto keep = [this, dropDormant](const Slot& slot) {
        if (dropDormant && (!slot.live || !Object::Resolve(slot.entry.handle))) return;
        scratch_.push_back(slot);
    };
    std::size_t s = 0;
    for (std::size_t c = 0; c < changes_.size();) {
        // The changes of one component alternate add, remove, add...: the last one decides.
        std::size_t last = c;
        while (last + 1 < changes_.size() &&
               changes_[last + 1].entry.handle == changes_[c].entry.handle) {
            ++last;
        }
        const Change& change = changes_[last];
        c = last + 1;
        if (!change.add) continue;
        // Slots that tie with the arrival go first, and slots_ stays sorted by Before, as the
        // binary search in Find needs.
        while (s < slots_.size() && !Before(change.entry, slots_[s].entry))
            keep(slots_[s++]);
        scratch_.push_back({change.entry, true});
    }
    while (s < slots_.size())
        keep(slots_[s++]);
    // The old storage becomes the next scratch buffer, so its capacity is reused.
    slots_.swap(scratch_);
    changes_.clear();
    live_ = static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.live; }));
    dormant_ = slots_.size() - live_;
}

void HookList::Compact() {
    // With 16 dormant entries, a list of 48 slots is cleaned out (16 * 3 = 48), but one of 49 is
    // not.
    const bool dropDormant = dormant_ >= kDormantFloor && dormant_ * 3 >= slots_.size();
    if (dropDormant || !changes_.empty()) Rebuild(dropDormant);
}

void HookList::Clear() {
    slots_.clear();
    changes_.clear();
    live_ = 0;
    dormant_ = 0;
}

void HookList::Snapshot(std::vector<Entry>& out) {
    // Without pending changes the slots are in order already, and dormant ones are just skipped
    // below.
    if (!changes_.empty()) Compact();
    out.clear();
    for (const Slot& slot : slots_) {
        if (slot.live) out.push_back(slot.entry);
    }
}

}  // namespace engine
