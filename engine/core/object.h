// Object: the base of everything a handle can point at (scene objects and
// components), and Ref<T>, the handle itself.
//
// A Ref never dangles: when its target is destroyed it reads as null. This is
// what lets a behaviour keep a reference to another object across frames, and
// what lets class-wide caches such as a controller's `Instance` notice that
// their scene is gone.
//
// The handle table is process-wide and belongs to the main thread; objects are
// created, destroyed and looked up there only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/assert.h"

namespace engine {

struct HandleId {
    uint32_t index = 0;  // 0 is never used: a zero handle is null
    uint32_t generation = 0;
    friend bool operator==(HandleId, HandleId) = default;
};

class Object;

namespace detail {
// The handle table's slots as lookups read them, inline: a behaviour
// follows several references every frame (its waypoints, its controller,
// its animator), and a call per reference costs more than the lookup.
struct HandleSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};
struct HandleSlots {
    const HandleSlot* data = nullptr;
    size_t size = 0;
};
// Kept by the table (engine/core/object.cpp) whenever its slots move.
inline HandleSlots handleSlots;
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    HandleId handle() const { return m_handle; }

    // The live object behind a handle, or nullptr once it is destroyed.
    static Object* lookup(HandleId id) {
        const detail::HandleSlots& t = detail::handleSlots;
        if (id.index == 0 || id.index >= t.size) return nullptr;
        const detail::HandleSlot& slot = t.data[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

private:
    HandleId m_handle;
};

// Untyped part of Ref<T>; what the reflection layer reads and writes.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* object) : m_id(object ? object->handle() : HandleId{}) {}

    Object* getObject() const { return Object::lookup(m_id); }
    HandleId id() const { return m_id; }
    void reset() { m_id = {}; }
    void resetTo(const Object* object) { m_id = object ? object->handle() : HandleId{}; }
    // True when the handle was set, even if its target is gone since.
    bool wasSet() const { return m_id.index != 0; }

    friend bool operator==(const RefBase& a, const RefBase& b) { return a.getObject() == b.getObject(); }

private:
    HandleId m_id;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : RefBase(object) {}

    // nullptr when the target was never set or has been destroyed.
    T* get() const { return static_cast<T*>(getObject()); }
    T* operator->() const {
        T* p = get();
        COVERT_ASSERT(p != nullptr, "dereferencing a Ref whose target is missing; test it first");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    Ref& operator=(T* object) {
        resetTo(object);
        return *this;
    }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
};

}  // namespace engine
