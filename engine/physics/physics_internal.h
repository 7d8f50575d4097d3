// Machinery of the collision world shared by its .cpp files: the Bullet
// objects, the per-collider entries and the pair bookkeeping. Nothing outside
// engine/physics includes this.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <exception>
#include <string>

#include <btBulletCollisionCommon.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

class Rigidbody;
class CharacterController;

namespace detail {

inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 fromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

inline btTransform at(const Vec3& position, const Quat& rotation = Quat(1, 0, 0, 0)) {
    btTransform t;
    t.setRotation(toBt(rotation));
    t.setOrigin(toBt(position));
    return t;
}

// A box with Bullet's rounding margin kept inside thin boxes.
std::unique_ptr<btBoxShape> makeBoxShape(const Vec3& halfExtents);

// Broadphase groups: colliders with a body meet everything, static ones meet
// only bodies, so static pairs never reach the narrowphase.
inline constexpr int kBodyGroup = 1;
inline constexpr int kStaticGroup = 2;

struct ColliderEntry {
    // What a character's move reads, first, in a few cache lines of their
    // own: a crowd's moves test each other and themselves on every frame,
    // and the collider, its shape and Bullet's object lie elsewhere.
    //
    // Of the colliders a move meets: the last search of Impl::uprights that
    // met it, who it never pairs with (colliders of the same owner or
    // object, resolved at each sync with the carrying body), the collider's
    // isTrigger(), and whether it is a capsule standing upright in Bullet
    // (up along the world's y) with its centre as Bullet has it, its
    // straight half height and radius.
    uint64_t gridSearch = 0;
    const void* owner = nullptr;
    const SceneObject* sceneObject = nullptr;
    bool trigger = false;
    bool uprightCapsule = false;
    bool upright = false;  // the collider's upright(): it ignores its object's turns
    bool inBullet = false;
    Vec3 capsuleCentre{0};
    float capsuleHalf = 0, capsuleRadius = 0;
    // Whether it is a box whose own up is the world's in Bullet (either way
    // round): the ground characters stand on, whose place, half extents
    // (with Bullet's margin) and top height a move over it reads here
    // rather than from Bullet's object and shape.
    bool flatBox = false;
    bool boxUnturned = false;  // its basis is the identity
    float boxTop = 0;
    btVector3 boxHalf{0, 0, 0};
    btTransform boxPlace = btTransform::getIdentity();

    // Whether p lies over the flat box's top, `inset` inside its edges.
    bool overTop(const Vec3& p, float inset) const {
        float x, z;
        if (boxUnturned) {
            // What invXform gives under the identity basis, to the bit.
            x = p.x - float(boxPlace.getOrigin().x());
            z = p.z - float(boxPlace.getOrigin().z());
        } else {
            const btVector3 local = boxPlace.invXform(toBt(p));
            x = float(local.x());
            z = float(local.z());
        }
        return std::abs(x) <= float(boxHalf.x()) - inset && std::abs(z) <= float(boxHalf.z()) - inset;
    }

    // Of the moving controller itself.
    bool shapeDirty = true;
    // The bounds given to the broadphase when they were widened for a
    // collider that moves itself (see PhysicsWorld::Impl::placeBounds), and
    // Impl::pairSearches when they were last handed to it.
    bool widened = false;
    // Where it lies in Impl::uprights (an upright collider in Bullet).
    bool inGrid = false;
    uint64_t syncedVersion = 0;
    Vec3 shapeScale{-1};
    // Moves to make before looking the region over again, after it proved
    // crowded or the solids in it kept changing (moving bodies).
    int regionWait = 0;
    // What a character controller remembers of the solids around it: other
    // than upright colliders, only `regionFloor` (or nothing) lies within
    // the region, while Impl::solidsVersion is `regionVersion`.
    uint64_t regionVersion = 0;
    Vec3 regionMin{0}, regionMax{0};
    const ColliderEntry* regionFloor = nullptr;
    uint64_t handedAt = 0;
    btVector3 widenedMin{0, 0, 0}, widenedMax{0, 0, 0};
    int cellMinX = 0, cellMinZ = 0, cellMaxX = 0, cellMaxZ = 0;

    // Waiting in Impl::broadphase's list for its widened bounds to be handed
    // to Bullet.
    bool boundsStale = false;
    // The widened bounds changed since they were last handed over.
    bool boundsMoved = false;

    Collider* collider = nullptr;
    uint32_t id = 0;
    int index = -1;  // in Impl::colliders while registered
    // The next registered collider on the same scene object (Impl::onObject).
    ColliderEntry* nextOnObject = nullptr;
    // Resolved at each sync: the carrying body.
    Rigidbody* rigidbody = nullptr;
    bool isBody = false;
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object;

    // Places the collider in Bullet at `placed`, keeping capsuleCentre,
    // uprightCapsule and the flat box's place as they must be.
    void placeAt(const btTransform& placed);
};

inline ColliderEntry* entryOf(const btCollisionObject* object) {
    return object ? static_cast<ColliderEntry*>(object->getUserPointer()) : nullptr;
}

inline ColliderEntry* entryOf(const btBroadphaseProxy* proxy) {
    return proxy ? entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) : nullptr;
}

// A sweep's or ray's nearest accepted hit.
struct SweepHit {
    ColliderEntry* entry = nullptr;
    float fraction = 1;
    Vec3 point{0};
    Vec3 normal{0};
};

// One overlapping pair found by a step, lower id first.
struct FoundPair {
    uint64_t key = 0;
    bool trigger = false;
    ColliderEntry* lo = nullptr;
    ColliderEntry* hi = nullptr;
    float depth = 0;                     // deepest interpenetration (positive)
    Vec3 normal{0};                      // of the deepest point, from hi towards lo
    std::vector<ContactPoint> contacts;  // seen from lo
    // Velocities before the push-out of this step (which stops what it hits).
    Vec3 loVelocity{0};
    Vec3 hiVelocity{0};
};

struct PairState {
    bool trigger = false;
    ColliderEntry* lo = nullptr;
    ColliderEntry* hi = nullptr;
    // Whether each side has been told of the enter (and so must hear the exit).
    bool announcedLo = false;
    bool announcedHi = false;
};

// The upright colliders in Bullet (character controllers) by the columns of
// ground their widened bounds cover, so that a controller's move finds the
// ones around it without asking Bullet's tree, where they share the walk
// with every static collider.
class UprightGrid {
public:
    static constexpr float kCell = 4.0f;

    void place(ColliderEntry& e);  // after its widened bounds changed
    void erase(ColliderEntry& e);
    // Calls f once for each entry whose widened bounds meet the box.
    template <class F>
    void search(const btVector3& lo, const btVector3& hi, F&& f) {
        ++m_search;
        const float qlo[3] = {float(lo.x()), float(lo.y()), float(lo.z())};
        const float qhi[3] = {float(hi.x()), float(hi.y()), float(hi.z())};
        const int x0 = cell(lo.x()), x1 = cell(hi.x()), z0 = cell(lo.z()), z1 = cell(hi.z());
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                for (const Slot& slot : m_buckets[bucket(x, z)]) {
                    // All six compares at once: most slots fail one of them,
                    // which would otherwise be a branch missed half the time.
                    const bool meets = (slot.min[0] <= qhi[0]) & (qlo[0] <= slot.max[0]) & (slot.min[1] <= qhi[1]) &
                                       (qlo[1] <= slot.max[1]) & (slot.min[2] <= qhi[2]) & (qlo[2] <= slot.max[2]);
                    if (!meets) continue;
                    if (slot.entry->gridSearch == m_search) continue;
                    slot.entry->gridSearch = m_search;
                    f(*slot.entry);
                }
    }

private:
    // The bounds sit beside the entry so that a search reads one run of
    // memory and follows only the entries that meet its box.
    struct Slot {
        ColliderEntry* entry;
        float min[3], max[3];
    };
    // Cells share buckets by a hash of where they are: a bucket may also
    // hold entries of far cells, which the bounds test passes over.
    static constexpr size_t kBuckets = 1024;
    static int cell(btScalar v) {
        const float c = float(v) / kCell;
        const int i = int(c);
        return float(i) > c ? i - 1 : i;
    }
    static size_t bucket(int x, int z) {
        return ((uint32_t(x) * 73856093u) ^ (uint32_t(z) * 19349663u)) & (kBuckets - 1);
    }
    static Slot slotOf(ColliderEntry& e);

    std::vector<std::vector<Slot>> m_buckets = std::vector<std::vector<Slot>>(kBuckets);
    uint64_t m_search = 0;
};

// Bullet's broadphase, brought up to date before anything reads it. A
// character controller's move widens its bounds in the engine's own grid at
// once (the other controllers' moves read that) but leaves handing them to
// Bullet's tree, with its pair search, to one pass over every controller that
// moved: the first thing each of Bullet's reading calls does (the step's pair
// search, a ray, sweep or overlap query, a collider added or re-placed, which
// pairs itself against the tree). Bullet's collision world reaches the
// broadphase only through these calls, and the engine's own code holds this
// type, so no reader can pass the pass by.
class SyncedBroadphase final : public btDbvtBroadphase {
public:
    // `searches` counts the pair searches (Impl::pairSearches), stamped on
    // each entry as it is handed over.
    SyncedBroadphase(btDispatcher& dispatcher, const uint64_t& searches)
        : m_dispatcher(dispatcher), m_searches(searches) {}

    // The entry's widened bounds go to Bullet before its tree is next read.
    void handLater(ColliderEntry& e) {
        if (e.boundsStale) return;
        e.boundsStale = true;
        m_stale.push_back(&e);
    }
    // Before the entry leaves Bullet (and perhaps memory).
    void forget(ColliderEntry& e);
    // Hands every waiting entry's bounds to Bullet.
    void sync() {
        if (!m_stale.empty()) handOver();
    }
    bool synced() const { return m_stale.empty(); }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override {
        sync();
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                             collisionFilterMask, dispatcher);
    }
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override {
        sync();
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    }
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override {
        const_cast<SyncedBroadphase*>(this)->sync();
        btDbvtBroadphase::getAabb(proxy, aabbMin, aabbMax);
    }
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override {
        sync();
        btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    }
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override {
        sync();
        btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    }
    // aabbTest for a callback that passes over every upright collider (the
    // only ones whose bounds wait), which need not wait for the hand-over.
    void aabbTestSettled(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
        btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    }
    void calculateOverlappingPairs(btDispatcher* dispatcher) override {
        sync();
        btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    }

private:
    void handOver();
    void restage(btDbvtProxy* proxy);

    btDispatcher& m_dispatcher;
    const uint64_t& m_searches;
    std::vector<ColliderEntry*> m_stale;
};

}  // namespace detail

struct PhysicsWorld::Impl {
    Impl(World& world, PhysicsWorld& self);
    ~Impl();

    World& world;
    PhysicsWorld* self = nullptr;
    // Declared before the Bullet objects so it outlives the pair cache.
    std::unique_ptr<btOverlapFilterCallback> filter;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    // Counts the step's pair searches: the broadphase moves a proxy it has
    // not heard of since the search before last to its tree of resting ones.
    uint64_t pairSearches = 0;
    detail::SyncedBroadphase broadphase;
    btCollisionWorld collisionWorld;

    std::vector<detail::ColliderEntry*> colliders;
    // The registered colliders of each scene object by its handle's index,
    // linked through nextOnObject: the step finds a moved transform's
    // colliders here rather than among its object's components.
    std::vector<detail::ColliderEntry*> onObject;
    // Colliders' transforms are watched: a step looks at the ones that moved
    // (this buffer, refilled by the world) and not at every collider.
    std::vector<Transform*> moved;
    std::vector<Rigidbody*> bodies;
    uint32_t nextId = 1;
    std::map<uint64_t, detail::PairState> pairs;
    int optimizedLeaves = 0;  // static tree size at its last rebalancing
    detail::UprightGrid uprights;
    // Counts changes to the colliders in Bullet other than upright ones
    // moving (what character controllers remember is good while it stands).
    uint64_t solidsVersion = 1;
    void solidsChanged() { ++solidsVersion; }

    // --- colliders
    void add(Collider& collider);
    void remove(Collider& collider, bool deliverExits);
    void sync(detail::ColliderEntry& entry);
    // After only the collider's place changed (its shape, scale and body as
    // they were): moves it in Bullet and marks it in sync.
    void followTransform(detail::ColliderEntry& entry);
    // followTransform for an upright collider whose centre in the world (its
    // transform's position plus its scaled centre) the caller has worked out.
    void placeUpright(detail::ColliderEntry& entry, const Vec3& centre);
    // Gives the broadphase the collider's bounds after a move (an upright
    // one's at its next reading, see detail::SyncedBroadphase). An upright
    // collider (a character controller, moving itself every frame) gets them
    // widened by a margin and keeps them while it stays inside: the
    // broadphase only finds candidates, and every test after it reads the
    // collider's current place, so a wider bound changes no answer.
    void placeBounds(detail::ColliderEntry& entry);
    // After a move of a collider that owns its entry (a character controller
    // moving itself): what changed is its transform, unless its shape or
    // scale did too. A full sync also looks up the tree for the body the
    // collider belongs to, which a transform change leaves as it was.
    void refresh(detail::ColliderEntry& entry);
    void rebuildShape(detail::ColliderEntry& entry, const Vec3& scale);
    void resolveBody(detail::ColliderEntry& entry);
    void placeInBullet(detail::ColliderEntry& entry, bool in);
    // Transform of the collider's shape in the world.
    btTransform shapeTransform(const Collider& collider) const;
    // Re-resolves the bodies of the colliders on `object` and below.
    void bodiesChanged(SceneObject& object);

    // --- the step
    void integrate(float dt);
    std::vector<detail::FoundPair> findPairs();
    // True when some body moved.
    bool pushOut(const std::vector<detail::FoundPair>& found);
    void deliver(const std::vector<detail::FoundPair>& found);
    enum class Call { Exit, Enter, Stay };
    // `pair` is null for exits: no contacts, and the velocities as they are now.
    void deliverSide(detail::ColliderEntry& receiver, detail::ColliderEntry& other, Call call, bool trigger,
                     const detail::FoundPair* pair, bool receiverIsLo);

    // --- queries
    // Accepts a collider for a query: in the layer mask, a trigger only when
    // triggers are wanted, and not rejected by `exclude`.
    using Exclude = std::function<bool(const detail::ColliderEntry&)>;
    // Every collider the segment hits, nearest first (one hit each), or only
    // the nearest one.
    std::vector<detail::SweepHit> rayAll(const Vec3& from, const Vec3& to, uint32_t layerMask, bool triggers,
                                         bool nearestOnly = false);
    // rayAll as if the broadphase had handed over only these colliders (in
    // the collision world): for a caller that already knows every collider
    // the segment can reach.
    std::vector<detail::SweepHit> rayAmong(const detail::ColliderEntry* const* candidates, size_t count,
                                           const Vec3& from, const Vec3& to, bool triggers);
    std::vector<detail::SweepHit> sweepAll(const btConvexShape& shape, const Vec3& from, const Vec3& to,
                                           uint32_t layerMask, bool triggers, const Exclude& exclude,
                                           bool skipStartOverlaps);
    // The nearest hit of a solid collider that the shape moves into (hits on
    // surfaces it moves away from or along are ignored).
    std::optional<detail::SweepHit> sweepSolid(const btConvexShape& shape, const Vec3& from, const Vec3& to,
                                               const Exclude& exclude);
    // Colliders that `object` (not necessarily in the world) interpenetrates,
    // each with its deepest separation and the normal pushing `object` out.
    struct Overlap {
        detail::ColliderEntry* entry = nullptr;
        float separation = 0;
        Vec3 normal{0};
    };
    std::vector<Overlap> overlaps(btCollisionObject& object, uint32_t layerMask, bool triggers, const Exclude& exclude);

    // A body's or controller's velocity; zero for static colliders.
    Vec3 velocityOf(const detail::ColliderEntry& entry) const;
    // Delivers a call to every enabled component of the collider's object
    // and of its body's object, logging what a callback throws.
    template <class F>
    void callComponents(detail::ColliderEntry& receiver, const char* name, F&& call);
};

template <class F>
void PhysicsWorld::Impl::callComponents(detail::ColliderEntry& receiver, const char* name, F&& call) {
    auto callAll = [&](SceneObject& object) {
        // An object on its way out (destroyed, or its scene unloading) hears
        // nothing more of its contacts.
        if (object.destroyRequested()) return;
        // By index: a callback may add components.
        for (size_t i = 0; i < object.components().size(); ++i) {
            Component& c = *object.components()[i];
            if (!c.isActiveAndEnabled()) continue;
            try {
                call(c);
            } catch (const std::exception& ex) {
                world.log().error(std::string("Exception in ") + c.type().name + "." + name + " on " + object.path() +
                                  ": " + ex.what());
            } catch (...) {
                world.log().error(std::string("Exception in ") + c.type().name + "." + name + " on " + object.path());
            }
        }
    };
    SceneObject& first = receiver.collider->object();
    callAll(first);
    if (receiver.rigidbody && &receiver.rigidbody->object() != &first) callAll(receiver.rigidbody->object());
}

namespace detail {
// The end-of-frame particle test (engine/physics/particle_contacts.cpp).
void collideParticles(PhysicsWorld::Impl& impl, World& world);
}  // namespace detail

}  // namespace engine
