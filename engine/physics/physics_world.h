// The collision world: who touches whom, and the ray, sweep and overlap
// queries. One per World, as a WorldSystem; PhysicsWorld::of(world) finds it
// (and installs it the first time).
//
// Sections:
//   1. Query options and results
//   2. Contacts
//   3. PhysicsWorld
//   4. physics:: shortcuts for behaviours
//
// Each fixed step, after every fixedUpdate of that step:
//   1. dynamic rigid bodies take gravity, forces and drag and move by their
//      velocity;
//   2. colliders whose transform changed since they were last synced
//      (moved, rotated, scaled, reparented) follow it;
//   3. the pairs of colliders that overlap are found;
//   4. dynamic bodies are pushed out of the solid colliders they overlap;
//   5. the pairs are compared with the last step's and the calls delivered:
//      first every exit, then every enter, then every stay, each group in
//      the order of the pair's collider ids (lower id first, then by the
//      other id); each pair calls its lower-id collider's side first.
//
// At the end of each frame (after lateUpdate), the particles of every
// active ParticleSystem with `collision` on are tested along the way they
// moved in that frame's update: a particle that crosses a solid collider
// (triggers and the emitter's own colliders are passed through) dies, and
// the hit object's components get onParticleCollision(emitter object), once
// per particle; systems go in the order they were enabled. Particles move once a frame, so this sees each stretch of
// their path exactly once however many fixed steps the frame ran.
//
// Which pairs report: a pair reports only when one side has a body (the
// nearest Rigidbody or CharacterController on its object or an ancestor; a
// controller is its own); two static colliders never report, nor do two
// colliders of the same body or the same object. A pair with a trigger on either side is a trigger pair
// (onTriggerEnter/Stay/Exit with the other Collider); otherwise it is a
// contact (onCollisionEnter/Stay/Exit with a Collision). Two shapes overlap
// when they interpenetrate; touching is not enough.
//
// Who is called: every enabled component of the collider's object, in the
// order they were added, and of its body's object when that is another one.
//
// A collider that leaves the world (disabled, deactivated, destroyed) ends
// its pairs at once: the exit calls are made from within its onDisable, to
// the components that are still active, so the side going away hears
// nothing unless only the collider itself was disabled. A pair whose enter
// was not yet delivered ends silently.
//
// Queries see colliders as they were at the last fixed step, plus shape
// changes, CharacterController::Move calls and syncTransforms() since.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"

namespace engine {

class Rigidbody;
class CharacterController;
class MeshCollider;
class SceneObject;

// --- 1. Queries -------------------------------------------------------------

inline constexpr uint32_t kAllLayers = 0xffffffffu;

struct QueryOptions {
    // Infinite means kMaxQueryDistance.
    float maxDistance = std::numeric_limits<float>::infinity();
    // Bit n selects objects on layer n (0 to 31).
    uint32_t layerMask = kAllLayers;
    bool hitTriggers = true;
};

// How far an unbounded query looks.
inline constexpr float kMaxQueryDistance = 10000.0f;

struct RaycastHit {
    Ref<Collider> collider;  // reads null once the collider is destroyed
    Vec3 point{0};           // on the hit surface
    Vec3 normal{0};          // of the hit surface, pointing back at the query
    float distance = 0;      // along the direction, from the origin (a sweep: of the centre)

    SceneObject* object() const;
    Rigidbody* rigidbody() const;
};

// --- 2. Contacts ------------------------------------------------------------

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0};        // from the other collider towards this one
    float separation = 0;  // negative: how deep they interpenetrate
};

// What onCollisionEnter/Stay/Exit receive; valid during the call only.
struct Collision {
    Collider* collider = nullptr;      // the other side
    Collider* thisCollider = nullptr;  // this side
    Rigidbody* rigidbody = nullptr;    // the other side's body, if any
    // The other side's velocity minus this side's (bodies and controllers;
    // zero for static colliders).
    Vec3 relativeVelocity{0};
    // The deepest points of the overlap; empty on exit.
    std::vector<ContactPoint> contacts;

    SceneObject& object() const;  // the other side's object
};

// --- 3. PhysicsWorld --------------------------------------------------------

class PhysicsWorld final : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // The world's collision world, installed on first use. The engine's
    // systems install it up front (installEngineSystems), so that it never
    // joins the world's systems while the world is running through them.
    static PhysicsWorld& of(World& world);

    // The nearest hit along the ray within the maximum distance; rays that
    // start inside a collider do not hit it. A zero direction hits nothing.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, const QueryOptions& options = {});
    // Every collider hit (the nearest point of each), nearest first.
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, const QueryOptions& options = {});
    // A sphere swept from `origin`; colliders it overlaps at the start are
    // not reported. distance is how far the centre travelled.
    std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                         const QueryOptions& options = {});
    std::vector<RaycastHit> sphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                          const QueryOptions& options = {});
    // Colliders that overlap the shape, in id order. maxDistance is unused.
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, const QueryOptions& options = {});
    std::vector<Collider*> overlapBox(const Vec3& center, const Vec3& halfExtents,
                                      const Quat& rotation = Quat(1, 0, 0, 0), const QueryOptions& options = {});

    // Brings every collider whose transform changed up to date now (the
    // fixed step does this itself).
    void syncTransforms();

    // Colliders in the world now.
    size_t colliderCount() const;

    void fixedStep(World& world) override;
    void afterLateUpdate(World& world) override;

    struct Impl;  // engine/physics/physics_internal.h
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// --- 4. Shortcuts -------------------------------------------------------------

namespace physics {

inline std::optional<RaycastHit> raycast(World& world, const Vec3& origin, const Vec3& direction,
                                         const QueryOptions& options = {}) {
    return PhysicsWorld::of(world).raycast(origin, direction, options);
}
inline std::vector<RaycastHit> raycastAll(World& world, const Vec3& origin, const Vec3& direction,
                                          const QueryOptions& options = {}) {
    return PhysicsWorld::of(world).raycastAll(origin, direction, options);
}
inline std::optional<RaycastHit> sphereCast(World& world, const Vec3& origin, float radius, const Vec3& direction,
                                            const QueryOptions& options = {}) {
    return PhysicsWorld::of(world).sphereCast(origin, radius, direction, options);
}
// The solid colliders (no triggers) between two points, nearest first: what
// stands in a line of sight, or with a radius, in the way of a ball of it.
// Nothing when the points coincide.
inline std::vector<RaycastHit> solidHitsBetween(World& world, const Vec3& from, const Vec3& to, float radius = 0) {
    const Vec3 line = to - from;
    const float length = glm::length(line);
    if (length < 1e-3f) return {};
    QueryOptions options;
    options.maxDistance = length;
    options.hitTriggers = false;
    PhysicsWorld& physics = PhysicsWorld::of(world);
    return radius > 0 ? physics.sphereCastAll(from, radius, line / length, options)
                      : physics.raycastAll(from, line / length, options);
}
inline std::vector<Collider*> overlapSphere(World& world, const Vec3& center, float radius,
                                            const QueryOptions& options = {}) {
    return PhysicsWorld::of(world).overlapSphere(center, radius, options);
}
inline std::vector<Collider*> overlapBox(World& world, const Vec3& center, const Vec3& halfExtents,
                                         const Quat& rotation = Quat(1, 0, 0, 0), const QueryOptions& options = {}) {
    return PhysicsWorld::of(world).overlapBox(center, halfExtents, rotation, options);
}

}  // namespace physics
}  // namespace engine
