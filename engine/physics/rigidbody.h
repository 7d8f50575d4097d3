// Rigidbody: makes its object's colliders (and those of its children) one
// moving body.
//
// A dynamic body (isKinematic false) falls with gravity, moves by its
// velocity each fixed step and is pushed out of solid colliders it runs into,
// losing the velocity that pointed into them; it does not rotate. A kinematic
// body moves only where code puts its transform: velocity and forces are kept
// but not applied until it becomes dynamic again. Either kind makes the pairs
// of its colliders report (see engine/physics/physics_world.h).
//
// "Rigidbody" in scene files.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
    Force,           // mass * distance / s^2, over one fixed step
    Acceleration,    // distance / s^2, over one fixed step, ignoring mass
    Impulse,         // mass * distance / s, at once
    VelocityChange,  // distance / s, at once, ignoring mass
};

class Rigidbody : public Component {
public:
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1.0f;  // values at or below zero count as 1e-3
    // Linear damping per second: velocity *= 1 / (1 + drag * dt) each step.
    float drag = 0.0f;
    Vec3 velocity{0};

    // Forces and accelerations accumulate and act over the next fixed step;
    // impulses and velocity changes apply at once. A kinematic body ignores
    // all of them.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);

    // The world's gravity acceleration (shared by every body).
    static constexpr Vec3 kGravity{0, -9.81f, 0};

    ~Rigidbody() override;
    void onEnable() override;
    void onDisable() override;

    static void reflect(TypeBuilder<Rigidbody>& t);

private:
    friend class PhysicsWorld;
    void leave();

    Vec3 m_force{0};                    // accumulated as an acceleration
    PhysicsWorld* m_physics = nullptr;  // set while registered
};

}  // namespace engine
