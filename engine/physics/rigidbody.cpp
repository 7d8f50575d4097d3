/*
 * Keeps a body in its physics world's list while it is enabled, and turns pushes into accumulated
 * acceleration or an immediate velocity change. Disabling and destruction both unregister through
 * leave, which does nothing once m_physics is null.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/physics/physics_internal.h"

namespace engine {

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    if (isKinematic) return;
    // The clamp avoids a division by zero: a mass of 0 gives an inverse of 1000.
    float inverseMass = 1.0f / std::max(mass, 1e-3f);
    switch (mode) {
        case ForceMode::Force:
            // Divided by mass here because m_force holds acceleration: force 10 on mass 2 adds 5.
            m_force += force * inverseMass;
            break;
        case ForceMode::Acceleration:
            m_force += force;
            break;
        case ForceMode::Impulse:
            velocity += force * inverseMass;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

Rigidbody::~Rigidbody() { leave(); }

void Rigidbody::onEnable() {
    PhysicsWorld& physics = PhysicsWorld::of(world());
    physics.impl().bodies.push_back(this);
    m_physics = &physics;
    // The colliders on this object and below now move with this body.
    physics.impl().bodiesChanged(object());
}

void Rigidbody::onDisable() {
    if (!m_physics) return;
    // leave clears m_physics, so the pointer is kept to report the change after the body has left
    // the list.
    PhysicsWorld* physics = m_physics;
    leave();
    physics->impl().bodiesChanged(object());
}

void Rigidbody::leave() {
    if (!m_physics) return;
    auto& bodies = m_physics->impl().bodies;
    bodies.erase(std::remove(bodies.begin(), bodies.end(), this), bodies.end());
    m_physics = nullptr;
}

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    t.name("Rigidbody")
        .base<Component>()
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("velocity", &Rigidbody::velocity);
}

}  // namespace engine
