#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

using Slot = detail::HandleSlot;

// Slot 0 stays unused so that a zero HandleId is null.
struct HandleTable {
    std::vector<Slot> slots{1};
    uint32_t freeHead = 0;

    HandleTable() { publish(); }
    // Objects outliving the table (statics torn down after it) look up nothing.
    ~HandleTable() { detail::handleSlots = {}; }

    HandleId acquire(Object* object) {
        uint32_t index;
        if (freeHead != 0) {
            index = freeHead;
            freeHead = slots[index].nextFree;
        } else {
            index = uint32_t(slots.size());
            slots.emplace_back();
            publish();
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

private:
    void publish() { detail::handleSlots = {slots.data(), slots.size()}; }
};

HandleTable& table() {
    static HandleTable t;
    return t;
}

}  // namespace

Object::Object() : m_handle(table().acquire(this)) {}

Object::~Object() { table().release(m_handle); }

}  // namespace engine
