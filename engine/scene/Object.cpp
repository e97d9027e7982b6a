/*
 * Gives every Object a slot in one table for its lifetime, so that handles can be checked instead
 * of trusting raw pointers. Constructors acquire, the destructor releases, and Resolve compares
 * generations.
 */
#include "engine/scene/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// The engine's object table: slot 0 is never used, so a zero handle is always empty.
struct ObjectTable {
    std::vector<Slot> slots{1};
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;

    ObjectHandle Acquire(Object* object) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            // The slot freed last is reused first, with the generation Release left in it.
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        slots[index].object = object;
        ++live;
        return {index, slots[index].generation};
    }

    void Release(ObjectHandle handle) {
        Slot& slot = slots[handle.index];
        slot.object = nullptr;
        // Generations skip 0 so that a default handle never matches a slot.
        if (++slot.generation == 0) slot.generation = 1;
        freeSlots.push_back(handle.index);
        --live;
    }
};

ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

}  // namespace

Object::Object() : handle_(Table().Acquire(this)) {}

Object::Object(std::string name) : name_(std::move(name)), handle_(Table().Acquire(this)) {}

// Runs after the derived destructors, so the handle still resolves while they run.
Object::~Object() { Table().Release(handle_); }

Object* Object::Resolve(ObjectHandle handle) {
    const ObjectTable& table = Table();
    if (handle.index == 0 || handle.index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

std::size_t Object::LiveCount() { return Table().live; }

}  // namespace engine
