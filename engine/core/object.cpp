#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};

// Slot 0 stays unused so that a zero HandleId is null.
struct HandleTable {
    std::vector<Slot> slots{1};
    uint32_t freeHead = 0;

    HandleId acquire(Object* object) {
        uint32_t index;
        if (freeHead != 0) {
            index = freeHead;
            freeHead = slots[index].nextFree;
        } else {
            index = uint32_t(slots.size());
            slots.emplace_back();
        }
        slots[index].object = object;
        return {index, slots[index].generation};
    }

    void release(HandleId id) {
        Slot& slot = slots[id.index];
        slot.object = nullptr;
        ++slot.generation;
        slot.nextFree = freeHead;
        freeHead = id.index;
    }
};

HandleTable& table() {
    static HandleTable t;
    return t;
}

}  // namespace

Object::Object() : m_handle(table().acquire(this)) {}

Object::~Object() { table().release(m_handle); }

Object* Object::lookup(HandleId id) {
    const HandleTable& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace engine
