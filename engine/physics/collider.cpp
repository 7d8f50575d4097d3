/*
 * Keeps a collider's settings in step with its shape in the Bullet world. Enabling registers the
 * collider with the physics world, and disabling or destroying it takes it out. The setters store
 * a new value and go through shapeChanged, which marks the shared entry dirty and has the physics
 * world sync it at once. Each primitive's makeShape turns its stored fields and the object's scale
 * into a Bullet shape, and the queries read back whatever the entry holds.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_internal.h"

namespace engine {

namespace {

// Bullet cannot take shapes of zero extent; a flat box or a point sphere
// becomes a very thin or very small one.
constexpr float kMinExtent = 1e-4f;

float maxComponent(const Vec3& v) { return std::max({v.x, v.y, v.z}); }

}  // namespace

std::unique_ptr<btBoxShape> detail::makeBoxShape(const Vec3& halfExtents) {
    Vec3 h = glm::max(glm::abs(halfExtents), Vec3(kMinExtent));
    // Bullet keeps the outer size at h when the margin changes. Half extents (0.5, 0.02, 0.5) give
    // a margin of 0.01; once the smallest reaches 0.08, the margin stays at 0.04.
    auto box = std::make_unique<btBoxShape>(toBt(h));
    // The margin rounds the box's edges from inside; a thin box keeps it
    // below its half thickness so the box does not grow.
    box->setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
    return box;
}

// --- Collider -------------------------------------------------------------------

Collider::Collider() = default;

Collider::~Collider() {
    // Covers a collider destroyed while still registered. The derived part is already gone here,
    // so the removal must not reach makeShape, but m_entry is still alive until this body ends.
    if (m_physics) m_physics->impl().remove(*this, false);
}

void Collider::onEnable() { PhysicsWorld::of(world()).impl().add(*this); }

void Collider::onDisable() {
    if (m_physics) m_physics->impl().remove(*this, true);
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == m_isTrigger) return;
    m_isTrigger = trigger;
    // The entry holds its own copy of the flag, so both have to change together.
    if (m_entry) m_entry->trigger = trigger;
    // Bullet holds nothing of it, but what character controllers remember
    // of the solids around them does.
    if (m_physics) m_physics->impl().solidsChanged();
}

void Collider::setCenter(const Vec3& center) {
    if (center == m_center) return;
    m_center = center;
    shapeChanged();
}

void Collider::shapeChanged() {
    // Without an entry there is no shape to rebuild; the setter's value stays in its field for
    // makeShape to read later.
    if (!m_entry) return;
    m_entry->shapeDirty = true;
    if (m_physics) m_physics->impl().sync(*m_entry);
}

Rigidbody* Collider::attachedRigidbody() const { return m_entry ? m_entry->rigidbody : nullptr; }

Bounds Collider::bounds() const {
    // An entry can exist while its object is out of Bullet, so both are tested before the shape is
    // touched.
    if (!m_entry || !m_entry->inBullet) return {};
    btVector3 lo, hi;
    m_entry->shape->getAabb(m_entry->object.getWorldTransform(), lo, hi);
    return {detail::fromBt(lo), detail::fromBt(hi)};
}

uint32_t Collider::id() const { return m_entry ? m_entry->id : 0; }

bool Collider::inWorld() const { return m_entry && m_entry->inBullet; }

void Collider::reflect(TypeBuilder<Collider>& t) {
    t.name("Collider")
        .base<Component>()
        .property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
        .property("center", &Collider::center, &Collider::setCenter);
}

// --- Primitive shapes -----------------------------------------------------------------

void BoxCollider::setSize(const Vec3& size) {
    if (size == m_size) return;
    m_size = size;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale) const {
    return detail::makeBoxShape(m_size * scale * 0.5f);
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    t.name("BoxCollider").base<Collider>().property("size", &BoxCollider::size, &BoxCollider::setSize);
}

void SphereCollider::setRadius(float radius) {
    if (radius == m_radius) return;
    m_radius = radius;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale) const {
    // A sphere cannot stretch, so the largest scale wins: radius 0.5 at scale (1, 2, 3) gives 1.5.
    return std::make_unique<btSphereShape>(std::max(std::abs(m_radius) * maxComponent(scale), kMinExtent));
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    t.name("SphereCollider").base<Collider>().property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
}

void CapsuleCollider::setRadius(float radius) {
    if (radius == m_radius) return;
    m_radius = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    if (height == m_height) return;
    m_height = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // Clamping comes before the comparison, so 7 on a z capsule counts as no change. It also keeps
    // the axis a valid index for makeShape.
    axis = std::clamp(axis, 0, 2);
    if (axis == m_direction) return;
    m_direction = axis;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3& scale) const {
    int a = m_direction;
    float along = scale[a];
    float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
    float r = std::max(std::abs(m_radius) * across, kMinExtent);
    // Bullet's height is the straight part between the two caps.
    float straight = std::max(std::abs(m_height) * along - 2 * r, 0.0f);
    if (a == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
    if (a == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
    return std::make_unique<btCapsuleShape>(r, straight);
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    t.name("CapsuleCollider")
        .base<Collider>()
        .property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
        .property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
        .property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
}

}  // namespace engine
