// CharacterController: the collision-aware mover for upright characters. Its
// shape is an upright capsule (it ignores the object's rotation) and it is a
// collider of its own: it enters trigger volumes, is hit by ray casts, blocks
// bodies and other controllers, and its pairs report like a body's.
//
// Move(motion) moves the object by `motion` as far as solid colliders let it:
//   - it slides along what it runs into; a surface steeper than slopeLimit is
//     a wall and stops the climb, a gentler one is walked up;
//   - an obstacle whose top is at most stepOffset above the capsule's bottom
//     is stepped onto while moving sideways; a higher one blocks;
//   - it keeps skinWidth clear of solid geometry, and first pushes itself out
//     of anything it overlaps (after a reshape or a teleport);
//   - it never falls by itself: gravity is the caller's, as part of motion.
// Triggers never block it. Bodies it runs into are not pushed. Because it
// keeps its skin clear of solid geometry, the solids it walks on and against
// rarely interpenetrate it and so seldom report contacts; Move's flags say
// what it touched.
//
// Changing height, radius or center takes effect at once.
//
// "CharacterController" in scene files.
#pragma once

#include <cstdint>

#include "engine/physics/collider.h"

namespace engine {

// What the last Move touched, as bits.
enum CollisionFlags : uint32_t {
    CollisionNone = 0,
    CollisionSides = 1,
    CollisionAbove = 2,
    CollisionBelow = 4,
};

class CharacterController : public Collider {
public:
    // End to end; a height below twice the radius gives a sphere.
    float height() const { return m_height; }
    void setHeight(float height);
    float radius() const { return m_radius; }
    void setRadius(float radius);
    // center() and setCenter() come from Collider.

    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees from the horizontal
    float skinWidth = 0.08f;
    // Moves shorter than this are ignored (and leave the flags as they were).
    float minMoveDistance = 0.001f;

    // Move and SimpleMove keep the names the game's movers call them by.
    //
    // Moves by `motion` (world units); returns what it touched. The object's
    // transform and the capsule in the collision world are updated at once.
    // Does nothing while the controller is not in the collision world.
    uint32_t Move(const Vec3& motion);
    // Moves by speed (its y ignored) times the delta time of the phase it is
    // called in (the fixed step's inside fixedUpdate, the frame's otherwise),
    // falling with gravity while not grounded. Returns isGrounded().
    bool SimpleMove(const Vec3& speed);

    // The last Move touched ground below (a surface within slopeLimit).
    bool isGrounded() const { return (m_flags & CollisionBelow) != 0; }
    uint32_t collisionFlags() const { return m_flags; }
    // How far the last Move went divided by the delta time of its phase.
    Vec3 velocity() const { return m_velocity; }

    static void reflect(TypeBuilder<CharacterController>& t);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    bool upright() const override { return true; }

private:
    uint32_t finishMove(const Vec3& start, const Vec3& end, const Vec3& offset, uint32_t flags);

    float m_height = 2.0f;
    float m_radius = 0.5f;
    uint32_t m_flags = CollisionNone;
    Vec3 m_velocity{0};
    float m_fallSpeed = 0;  // SimpleMove's accumulated fall
};

}  // namespace engine
