/*
 * Computes object placement lazily and keeps the tree of named objects. A setter stores the local
 * value and calls markDirty(), which flags the subtree and queues watched transforms with the
 * world; the matrix is rebuilt when a world value is next needed, parents first. The object half
 * looks up children, paths and components, and passes activation and new components to the world
 * once the object is attached.
 */
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/world.h"

namespace engine {

// --- Transform -------------------------------------------------------------

void Transform::markDirty() {
    ++m_version;
    // The flag keeps a transform in the world's list at most once; takeMovedTransforms() or the
    // last unwatch() clears it.
    if (m_watchers != 0 && !m_moveQueued) {
        m_moveQueued = true;
        m_owner->m_world->m_movedTransforms.push_back(this);
    }
    // The descendants of a dirty transform are dirty already (computing a
    // child's placement computes its parent's first), so an object moved
    // again before anyone looked does not walk its subtree again.
    if (m_dirty) return;
    m_dirty = true;
    for (auto& child : m_owner->m_children) child->m_transform.markDirty();
}

namespace {

// Rotations arrive unit almost always (from slerp, lookRotation, fromEuler);
// those skip the square root and division of a normalisation.
Quat unit(const Quat& q) {
    const float n2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The test is on the squared length: a length of 1.001 gives 1.002001 and is normalised.
    if (std::abs(n2 - 1.0f) < 1e-6f) return q;
    return glm::normalize(q);
}

}  // namespace

void Transform::watch() { ++m_watchers; }

void Transform::unwatch() {
    COVERT_ASSERT(m_watchers > 0, "unwatch() without a watch()");
    if (--m_watchers != 0 || !m_moveQueued) return;
    // The last watcher has gone, so the pending entry goes too and the world's list holds watched
    // transforms only.
    m_moveQueued = false;
    std::erase(m_owner->m_world->m_movedTransforms, this);
}

void Transform::setLocalPosition(const Vec3& p) {
    m_localPosition = p;
    markDirty();
}

void Transform::setLocalRotation(const Quat& q) {
    m_localRotation = unit(q);
    markDirty();
}

void Transform::setLocalScale(const Vec3& s) {
    m_localScale = s;
    markDirty();
}

const Mat4& Transform::localToWorld() const {
    if (m_dirty) {
        // T * R * S written out: the rotation's columns scaled, the
        // translation in the last column. Cheaper than two matrix products,
        // and moved objects read their world position every frame.
        Mat4 local = glm::mat4_cast(m_localRotation);
        local[0] *= m_localScale.x;
        local[1] *= m_localScale.y;
        local[2] *= m_localScale.z;
        local[3] = Vec4(m_localPosition, 1);
        // Asking the parent first cleans the chain up to the root, which keeps the rule that
        // markDirty() relies on: below a dirty transform nothing is clean.
        if (SceneObject* parent = m_owner->m_parent) {
            const Transform& pt = parent->m_transform;
            m_localToWorld = pt.localToWorld() * local;
            // Normalised at each level so rounding errors do not build up in deep trees.
            m_worldRotation = glm::normalize(pt.rotation() * m_localRotation);
        } else {
            m_localToWorld = local;
            m_worldRotation = m_localRotation;
        }
        m_dirty = false;
    }
    return m_localToWorld;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::lossyScale() const {
    Vec3 s = m_localScale;
    for (SceneObject* p = m_owner->m_parent; p; p = p->m_parent) s *= p->m_transform.m_localScale;
    return s;
}

// Goes through the inverse of the parent's matrix: with an unrotated parent at (10, 0, 0) and
// scale 2, world (14, 0, 0) becomes local (2, 0, 0).
void Transform::setPosition(const Vec3& p) {
    if (SceneObject* parent = m_owner->m_parent)
        setLocalPosition(parent->m_transform.inverseTransformPoint(p));
    else
        setLocalPosition(p);
}

void Transform::setRotation(const Quat& q) {
    // World rotation is parent * local, so the parent's inverse on the left yields the local part.
    if (SceneObject* parent = m_owner->m_parent)
        setLocalRotation(glm::inverse(parent->m_transform.rotation()) * q);
    else
        setLocalRotation(q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    if (SceneObject* parent = m_owner->m_parent) {
        m_localPosition = parent->m_transform.inverseTransformPoint(p);
        m_localRotation = unit(glm::inverse(parent->m_transform.rotation()) * q);
    } else {
        m_localPosition = p;
        m_localRotation = unit(q);
    }
    // Both fields are written before the one markDirty(), so version() rises by one rather than
    // two.
    markDirty();
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 d = target - position();
    if (glm::length(d) < 1e-6f) return;
    setRotation(math::lookRotation(d, worldUp));
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1)); }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }

// --- SceneObject -------------------------------------------------------------

SceneObject::SceneObject(World& world, std::string name) : m_world(&world), m_name(std::move(name)) {
    m_transform.m_owner = this;
}

SceneObject::~SceneObject() {
    // Children first, then components, so a component's destructor can still
    // see its object.
    m_children.clear();
    m_components.clear();
}

void SceneObject::setActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    // A detached object only keeps the switch; World::attach() acts on it later.
    if (m_attached) m_world->objectActivationChanged(*this);
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (auto& c : m_children)
        if (c->m_name == name) return c.get();
    return nullptr;
}

// Empty parts are skipped, so "/a//b" finds the same object as "a/b", and an empty path gives the
// object itself. A missing name makes current null, which ends the search.
SceneObject* SceneObject::findPath(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) current = current->findChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

int SceneObject::siblingIndex() const {
    const auto& list = m_parent ? m_parent->m_children : m_world->roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    // Reached by a detached object without a parent, which is not among the roots.
    return -1;
}

bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* p = m_parent; p; p = p->m_parent)
        if (p == &ancestor) return true;
    return false;
}

std::string SceneObject::path() const {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = this; o; o = o->m_parent) chain.push_back(o);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        out += '/';
        out += (*it)->m_name;
    }
    return out;
}

Component* SceneObject::addComponent(const ComponentType& type) {
    if (!type.create) return nullptr;
    return &addComponent(type, type.create());
}

Component& SceneObject::addComponent(const ComponentType& type, std::unique_ptr<Component> component) {
    Component& c = *component;
    c.m_object = this;
    c.m_transform = &m_transform;
    c.m_clock = &m_world->time();
    c.m_type = &type;
    m_components.push_back(std::move(component));
    // The back pointers are set by now, as awake() and onEnable() may run inside this call. In a
    // detached copy the callbacks wait for World::attach().
    if (m_attached) m_world->componentAdded(c);
    return c;
}

Component* SceneObject::getComponent(const ComponentType& type) const {
    for (auto& c : m_components)
        if (!c->m_destroyed && type.isInstance(*c)) return c.get();
    return nullptr;
}

}  // namespace engine
