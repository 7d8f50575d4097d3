// Components and behaviours, and their lifecycle.
//
// Lifecycle, in the order the world calls it (docs/conventions.md repeats
// this list; keep the two and the code the same):
//   1. awake()         once, when the component's object is first active in
//                      the hierarchy (also for a disabled component)
//   2. onEnable()      each time the component becomes enabled while its
//                      object is active in the hierarchy (right after awake
//                      the first time)
//   3. start()         once, at the start of the first frame after the
//                      first onEnable, before any fixedUpdate or update
//   per frame, while enabled and active:
//   4. fixedUpdate()   once per fixed step (zero or more per frame), each
//                      followed by the collision world's step, which delivers
//                      onTriggerEnter/Stay/Exit and onCollisionEnter/Stay/Exit
//   5. update()
//   6. routines resume (see engine/time/routine.h)
//   7. lateUpdate(), then the systems' end-of-frame work, which delivers
//      onParticleCollision for particles that hit colliders this frame
//   8. end of frame: destruction and scene loads requested during the frame
//   and when it ends:
//   9. onDisable()     when disabled, deactivated, or before destruction
//  10. onDestroy()     once, when destroyed (only if awake ran)
//
// Activation walks an object's subtree parent first; within an object,
// components run in the order they were added.
#pragma once

#include <string>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/reflect/type.h"
#include "engine/time/routine.h"

namespace engine {

class SceneObject;
class Transform;
class World;
class Collider;
struct Collision;
struct PointerEvent;
class Log;
class Time;
class PreferenceStore;

class Component : public Object {
public:
    ~Component() override;

    SceneObject& object() const { return *m_object; }
    // Read through a pointer kept beside the object's: behaviours ask for it
    // every frame, and a call costs them more than the read.
    Transform& transform() const { return *m_transform; }
    World& world() const;
    const ComponentType& type() const { return *m_type; }

    // A disabled component gets no per-frame calls and no contact calls.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lifecycle and callbacks; see the list at the top of this file. They are
    // public so the reflection can tell which ones a type overrides.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Contacts: the other collider of a pair (see engine/physics).
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    // A particle from `emitter`'s particle system hit this object.
    virtual void onParticleCollision(SceneObject& emitter) { (void)emitter; }

    // UI drags on this object's rectangle (see engine/ui).
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}

    static void reflect(TypeBuilder<Component>& t);

protected:
    Component() = default;

    // Shortcuts to the world's services.
    Log& log() const;
    const Time& time() const { return *m_clock; }
    PreferenceStore& prefs() const;

private:
    friend class SceneObject;
    friend class World;
    friend class Behaviour;

    SceneObject* m_object = nullptr;
    // The object's transform and its world's clock, set with m_object; an
    // object keeps both for its life.
    Transform* m_transform = nullptr;
    const Time* m_clock = nullptr;
    const ComponentType* m_type = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_enableCalled = false;  // onEnable ran and onDisable has not since
    bool m_startQueued = false;
    bool m_started = false;
    bool m_destroyed = false;
    // Positions in the world's dispatch lists, or -1.
    int m_updateIndex = -1;
    int m_fixedIndex = -1;
    int m_lateIndex = -1;
    uint32_t m_registries = 0;  // one bit per world registry this component is in
};

// What game code derives from: a component with routines.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    // Runs the routine at once up to its first co_await; it then resumes on
    // the world's frame loop. Starting on an inactive object logs an error
    // and starts nothing (the returned handle is not running).
    RoutineHandle startRoutine(Routine routine, const char* name = "routine");
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();

    static void reflect(TypeBuilder<Behaviour>& t);

private:
    friend class World;
    uint32_t m_routines = 0;  // head of this behaviour's routine list in the scheduler
};

template <class T>
const ComponentType& componentType() {
    static_assert(std::is_base_of_v<Component, T>, "componentType<T> needs a component class");
    static const ComponentType type = [] {
        ComponentType t;
        t.cppType = typeid(T);
        t.name = detail::prettyTypeName(typeid(T));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            t.create = [] { return std::unique_ptr<Component>(new T()); };
        t.self = [](Component& c) -> void* { return static_cast<T*>(&c); };
        t.isInstance = [](const Component& c) {
            if constexpr (std::is_same_v<T, Component>)
                return ((void)c, true);
            else
                return dynamic_cast<const T*>(&c) != nullptr;
        };
        t.lifecycle.update = !std::is_same_v<decltype(&T::update), decltype(&Component::update)>;
        t.lifecycle.fixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), decltype(&Component::fixedUpdate)>;
        t.lifecycle.lateUpdate = !std::is_same_v<decltype(&T::lateUpdate), decltype(&Component::lateUpdate)>;
        t.lifecycle.drag = !std::is_same_v<decltype(&T::onBeginDrag), decltype(&Component::onBeginDrag)> ||
                           !std::is_same_v<decltype(&T::onDrag), decltype(&Component::onDrag)> ||
                           !std::is_same_v<decltype(&T::onEndDrag), decltype(&Component::onEndDrag)>;
        if constexpr (detail::HasTypeReflect<T>) {
            TypeBuilder<T> builder(t);
            T::reflect(builder);
        }
        if constexpr (!std::is_same_v<T, Component>) {
            if (!t.base) {
                // A type that names no base exposes at least what every
                // component (or behaviour) does.
                using Base = std::conditional_t<std::is_base_of_v<Behaviour, T> && !std::is_same_v<T, Behaviour>,
                                                Behaviour, Component>;
                const ComponentType& b = componentType<Base>();
                t.base = &b;
                t.fields.insert(t.fields.begin(), b.fields.begin(), b.fields.end());
                t.ops.insert(t.ops.begin(), b.ops.begin(), b.ops.end());
            }
        }
        return t;
    }();
    return type;
}

}  // namespace engine
