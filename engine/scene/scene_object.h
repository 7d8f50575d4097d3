// Scene objects: the named tree that everything in a scene hangs on, and the
// transform each object carries.
//
// The world owns root objects; an object owns its children and components.
// Parent pointers are non-owning. Objects and components are never copied:
// World::instantiate makes a copy through the reflection registry.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {

class World;
class SceneObject;

// Position, rotation and scale relative to the parent. World values are
// derived and cached (a root's are its local ones, so moving a root never
// builds a matrix). Every change bumps version(); a change of an ancestor
// bumps it too, once until the object's world placement is computed again.
// That is how the collision world notices a move.
class Transform {
public:
    Vec3 localPosition() const { return m_localPosition; }
    Quat localRotation() const { return m_localRotation; }
    Vec3 localScale() const { return m_localScale; }
    Vec3 localEulerAngles() const { return math::toEuler(m_localRotation); }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(math::fromEuler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return math::toEuler(rotation()); }
    // The product of the scales up the tree (rotation of parents ignored).
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& degrees) { setRotation(math::fromEuler(degrees)); }
    // Sets world position and rotation in one change.
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 right() const { return rotation() * math::kRight; }
    Vec3 up() const { return rotation() * math::kUp; }

    // Turns so that forward points at `target` with up as near `worldUp` as
    // it can be. Nothing changes when the target is at the position.
    void lookAt(const Vec3& target, const Vec3& worldUp = math::kUp);
    void translate(const Vec3& worldOffset) { setPosition(position() + worldOffset); }
    void rotate(const Vec3& eulerDegrees) { setLocalRotation(m_localRotation * math::fromEuler(eulerDegrees)); }

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }

    uint64_t version() const { return m_version; }
    SceneObject& object() const { return *m_owner; }

    // A watched transform joins its world's list of moved transforms when it
    // or an ancestor changes (see World::takeMovedTransforms); systems watch
    // the transforms they keep copies of, so they look at those that moved
    // rather than at all of them. Counted: each watch needs its unwatch.
    void watch();
    void unwatch();

private:
    friend class SceneObject;
    friend class World;
    void markDirty();

    SceneObject* m_owner = nullptr;
    Vec3 m_localPosition{0};
    Quat m_localRotation{1, 0, 0, 0};
    Vec3 m_localScale{1};
    mutable Mat4 m_localToWorld{1};
    mutable Quat m_worldRotation{1, 0, 0, 0};
    mutable bool m_dirty = true;
    bool m_moveQueued = false;  // in the world's list of moved transforms
    uint32_t m_watchers = 0;
    uint64_t m_version = 1;
};

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }

    // The object's own switch, and whether it and all its parents are on.
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    // Runs awake/onEnable or onDisable through the subtree at once; ends the
    // routines of every behaviour that goes inactive.
    void setActive(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    SceneObject* parent() const { return m_parent; }
    size_t childCount() const { return m_children.size(); }
    // nullptr when out of range.
    SceneObject* child(size_t index) const { return index < m_children.size() ? m_children[index].get() : nullptr; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return m_children; }
    // The first direct child with that name, or nullptr.
    SceneObject* findChild(std::string_view name) const;
    // Follows a "/"-separated path of child names, or nullptr.
    SceneObject* findPath(std::string_view path) const;
    // Moves under a new parent (nullptr: a root). With worldPositionStays the
    // world position, rotation and scale are kept.
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    bool isDescendantOf(const SceneObject& ancestor) const;

    // "/Root/Child/Grandchild".
    std::string path() const;

    World& world() const { return *m_world; }
    // Asked to be destroyed, or part of a subtree that is being destroyed or
    // unloaded: such an object gets no more contact or event callbacks.
    bool destroyRequested() const { return m_destroyRequested; }
    bool persistent() const { return m_persistent; }

    // Components ----------------------------------------------------------
    template <class T>
    T& addComponent() {
        return static_cast<T&>(addComponent(componentType<T>(), std::unique_ptr<Component>(new T())));
    }
    // nullptr when the type cannot be created (abstract).
    Component* addComponent(const ComponentType& type);

    template <class T>
    T* getComponent() const {
        for (auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    Component* getComponent(const ComponentType& type) const;
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (T* p = getComponent<T>()) return p;
        for (auto& child : m_children)
            if (T* p = child->getComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->m_parent)
            if (T* p = o->getComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend struct SceneLoaderAccess;
    SceneObject(World& world, std::string name);

    Component& addComponent(const ComponentType& type, std::unique_ptr<Component> component);

    World* m_world;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;  // becomes true when attached to the world
    bool m_attached = false;           // part of the world's tree (not a staging copy)
    bool m_destroyRequested = false;
    bool m_persistent = false;
    SceneObject* m_parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    Transform m_transform;
};

inline Vec3 Transform::position() const {
    if (!m_owner->m_parent) return m_localPosition;
    return Vec3(localToWorld()[3]);
}

inline Quat Transform::rotation() const {
    if (!m_owner->m_parent) return m_localRotation;
    localToWorld();
    return m_worldRotation;
}

}  // namespace engine
