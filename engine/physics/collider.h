// Colliders: the shapes the collision world knows an object by.
//
// A collider's shape sits at `center` in its object's frame and follows the
// object's position, rotation and scale. It joins the collision world in
// onEnable and leaves in onDisable, so deactivating its object, disabling it
// or destroying it takes it out; leaving ends its pairs (see
// engine/physics/physics_world.h for when the exit calls arrive).
//
// Moves of the object are picked up at the next fixed step (or by
// PhysicsWorld::syncTransforms); a change of a shape field through its setter
// takes effect at once, queries included.
//
// Types (scene names in quotes): "BoxCollider", "SphereCollider",
// "CapsuleCollider", "MeshCollider" (engine/physics/mesh_collider.h) and
// "CharacterController" (engine/physics/character_controller.h).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/scene/component.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct ColliderEntry;
}

// Axis-aligned box in world space.
struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports overlaps (onTrigger...) and blocks nothing; a solid
    // collider reports contacts (onCollision...) and blocks bodies,
    // character controllers and sweeps.
    bool isTrigger() const { return m_isTrigger; }
    void setIsTrigger(bool trigger);

    // Where the shape sits in the object's frame.
    Vec3 center() const { return m_center; }
    void setCenter(const Vec3& center);

    // The body that moves this collider and makes its pairs report: the
    // Rigidbody on its object or the nearest ancestor (null for a static
    // collider). Resolved at the last sync.
    Rigidbody* attachedRigidbody() const;

    // World-space bounds as of the last sync; zero while not in the world.
    Bounds bounds() const;

    // Stable within its world: the order in which contacts are delivered.
    // 0 until the collider is first enabled.
    uint32_t id() const;

    // In the collision world right now (enabled, active, with a shape).
    bool inWorld() const;

    void onEnable() override;
    void onDisable() override;

    static void reflect(TypeBuilder<Collider>& t);

protected:
    Collider();

    // The shape in world units for this scale (absolute values), centred at
    // the origin of the collider's frame; nullptr when there is nothing to
    // collide with (an empty mesh).
    virtual std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const = 0;
    // A shape that stays upright whatever the object's rotation.
    virtual bool upright() const { return false; }
    // Rebuilds the shape now (after a setter changed it).
    void shapeChanged();

private:
    friend class PhysicsWorld;
    friend class CharacterController;

    bool m_isTrigger = false;
    Vec3 m_center{0};
    PhysicsWorld* m_physics = nullptr;  // set while registered
    std::unique_ptr<detail::ColliderEntry> m_entry;
};

class BoxCollider : public Collider {
public:
    Vec3 size() const { return m_size; }
    void setSize(const Vec3& size);

    static void reflect(TypeBuilder<BoxCollider>& t);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;

private:
    Vec3 m_size{1};
};

class SphereCollider : public Collider {
public:
    // Scaled by the largest of the object's scale components.
    float radius() const { return m_radius; }
    void setRadius(float radius);

    static void reflect(TypeBuilder<SphereCollider>& t);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;

private:
    float m_radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float radius() const { return m_radius; }
    void setRadius(float radius);
    // End to end, caps included; never less than twice the radius.
    float height() const { return m_height; }
    void setHeight(float height);
    // The axis of the capsule in the object's frame: 0 x, 1 y, 2 z.
    int direction() const { return m_direction; }
    void setDirection(int axis);

    static void reflect(TypeBuilder<CapsuleCollider>& t);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

}  // namespace engine
