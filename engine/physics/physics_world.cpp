#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <unordered_map>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "engine/components/particle_system.h"
#include "engine/core/assert.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"

namespace engine {

using detail::at;
using detail::ColliderEntry;
using detail::entryOf;
using detail::FoundPair;
using detail::fromBt;
using detail::PairState;
using detail::SweepHit;
using detail::toBt;

namespace {

// A collider among an object's components, found by its registered type
// rather than a dynamic_cast: syncTransforms asks this of every component of
// every moved object each step, and a cast across the shared-library
// boundary compares type names. Every collider type names Collider as its
// base, which add() checks.
Collider* asCollider(Component& c, const ComponentType& collider = componentType<Collider>()) {
    for (const ComponentType* t = &c.type(); t; t = t->base)
        if (t == &collider) return static_cast<Collider*>(&c);
    return nullptr;
}

// Colliders of one body or one object never meet; the groups keep static
// pairs out of the broadphase altogether.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const ColliderEntry* a = entryOf(p0);
        const ColliderEntry* b = entryOf(p1);
        if (!a || !b) return true;
        return a->owner != b->owner && a->sceneObject != b->sceneObject;
    }
};

}  // namespace

// --- Impl: construction ----------------------------------------------------------

namespace {

// Bullet's default pools hold 4,096 contacts and as many pair algorithms,
// some megabytes that every world zeroes when it is made, and a test or a
// fuzz input makes a world each time. The game's scenes keep far fewer
// pairs in touch at once; past the pools Bullet allocates as it goes.
btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

PhysicsWorld::Impl::Impl(World& w, PhysicsWorld& owner)
    : world(w),
      self(&owner),
      filter(std::make_unique<PairFilter>()),
      configuration(collisionPools()),
      dispatcher(&configuration),
      broadphase(dispatcher, pairSearches),
      collisionWorld(&dispatcher, &broadphase, &configuration) {
    collisionWorld.getPairCache()->setOverlapFilterCallback(filter.get());
    // Only colliders that moved get new bounds, and the step does that itself.
    collisionWorld.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    // Colliders and bodies may outlive the collision world (a world torn down
    // without callbacks); they forget it here.
    for (ColliderEntry* e : colliders) {
        placeInBullet(*e, false);
        e->index = -1;
        e->collider->m_physics = nullptr;
    }
    for (Rigidbody* rb : bodies) rb->m_physics = nullptr;
}

PhysicsWorld::PhysicsWorld(World& world) : m_impl(std::make_unique<Impl>(world, *this)) {
    // Made before the scene, so particle systems are tested in the order
    // they were enabled.
    world.registry<ParticleSystem>();
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(World& world) {
    if (PhysicsWorld* p = world.system<PhysicsWorld>()) return *p;
    return world.addSystem(std::make_unique<PhysicsWorld>(world));
}

size_t PhysicsWorld::colliderCount() const { return m_impl->colliders.size(); }

// --- Impl: colliders -------------------------------------------------------------

void PhysicsWorld::Impl::add(Collider& c) {
    if (!c.m_entry) {
        c.m_entry = std::make_unique<ColliderEntry>();
        c.m_entry->collider = &c;
        c.m_entry->object.setUserPointer(c.m_entry.get());
    }
    ColliderEntry& e = *c.m_entry;
    if (e.index >= 0) return;
    COVERT_ASSERT(asCollider(c) == &c, "a collider type must name Collider as its base in its reflect()");
    if (e.id == 0) e.id = nextId++;
    e.trigger = c.isTrigger();
    e.upright = c.upright();
    e.index = int(colliders.size());
    colliders.push_back(&e);
    const uint32_t slot = c.object().handle().index;
    if (slot >= onObject.size()) onObject.resize(size_t(slot) + 1, nullptr);
    e.nextOnObject = onObject[slot];
    onObject[slot] = &e;
    c.transform().watch();
    c.m_physics = self;
    e.shapeDirty = true;
    sync(e);
}

void PhysicsWorld::Impl::remove(Collider& c, bool deliverExits) {
    ColliderEntry* e = c.m_entry.get();
    if (!e || e->index < 0) return;
    placeInBullet(*e, false);
    ColliderEntry* last = colliders.back();
    colliders[size_t(e->index)] = last;
    last->index = e->index;
    colliders.pop_back();
    for (ColliderEntry** link = &onObject[c.object().handle().index]; *link; link = &(*link)->nextOnObject)
        if (*link == e) {
            *link = e->nextOnObject;
            break;
        }
    e->nextOnObject = nullptr;
    c.transform().unwatch();
    e->index = -1;
    c.m_physics = nullptr;

    std::vector<PairState> ended;
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.lo == e || it->second.hi == e) {
            ended.push_back(it->second);
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
    if (!deliverExits) return;
    for (const PairState& p : ended) {
        if (p.announcedLo) deliverSide(*p.lo, *p.hi, Call::Exit, p.trigger, nullptr, true);
        if (p.announcedHi) deliverSide(*p.hi, *p.lo, Call::Exit, p.trigger, nullptr, false);
    }
}

btTransform PhysicsWorld::Impl::shapeTransform(const Collider& c) const {
    const Transform& t = c.transform();
    if (c.upright()) {
        // Never turned: the identity basis as it is, rather than built from a
        // rotation on every move of a character.
        btTransform placed;
        placed.setIdentity();
        placed.setOrigin(toBt(t.position() + c.center() * t.lossyScale()));
        return placed;
    }
    return at(t.transformPoint(c.center()), t.rotation());
}

void detail::ColliderEntry::placeAt(const btTransform& placed) {
    object.setWorldTransform(placed);
    capsuleCentre = fromBt(placed.getOrigin());
    uprightCapsule = false;
    if (shape && shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& capsule = static_cast<const btCapsuleShape&>(*shape);
        uprightCapsule =
            capsule.getUpAxis() == 1 && std::abs(float(placed.getBasis().getColumn(1).y()) - 1.0f) <= 1e-6f;
        capsuleHalf = float(capsule.getHalfHeight());
        capsuleRadius = float(capsule.getRadius());
    }
    flatBox = shape && shape->getShapeType() == BOX_SHAPE_PROXYTYPE &&
              std::abs(std::abs(float(placed.getBasis().getColumn(1).y())) - 1.0f) <= 1e-6f;
    if (flatBox) {
        boxPlace = placed;
        boxUnturned = placed.getBasis() == btMatrix3x3::getIdentity();
        boxHalf = static_cast<const btBoxShape&>(*shape).getHalfExtentsWithMargin();
        boxTop = float(placed.getOrigin().y()) + float(boxHalf.y());
    }
}

void PhysicsWorld::Impl::placeInBullet(ColliderEntry& e, bool in) {
    if (in == e.inBullet) return;
    if (in) {
        if (!e.shape) return;
        e.object.setCollisionShape(e.shape.get());
        e.placeAt(shapeTransform(*e.collider));
        int group = e.isBody ? detail::kBodyGroup : detail::kStaticGroup;
        int mask = e.isBody ? (detail::kBodyGroup | detail::kStaticGroup) : detail::kBodyGroup;
        collisionWorld.addCollisionObject(&e.object, group, mask);
        e.handedAt = pairSearches;  // a new proxy takes the current stage
        e.inBullet = true;
        e.widened = false;  // Bullet placed it with its exact bounds
        if (e.upright) placeBounds(e);
    } else {
        broadphase.forget(e);
        collisionWorld.removeCollisionObject(&e.object);
        e.inBullet = false;
        uprights.erase(e);
    }
    solidsChanged();
}

void PhysicsWorld::Impl::resolveBody(ColliderEntry& e) {
    Collider& c = *e.collider;
    e.rigidbody = nullptr;
    e.isBody = false;
    e.owner = &c.object();
    e.sceneObject = &c.object();
    for (SceneObject* o = &c.object(); o; o = o->parent()) {
        if (Rigidbody* rb = o->getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) {
            e.rigidbody = rb;
            e.isBody = true;
            e.owner = rb;
            return;
        }
        if (auto* cc = o->getComponent<CharacterController>(); cc && cc->isActiveAndEnabled()) {
            e.isBody = true;
            e.owner = cc;
            return;
        }
    }
}

void PhysicsWorld::Impl::sync(ColliderEntry& e) {
    Collider& c = *e.collider;
    const Transform& t = c.transform();
    bool wasBody = e.isBody;
    const void* wasOwner = e.owner;
    resolveBody(e);
    bool reinsert = wasBody != e.isBody || wasOwner != e.owner;
    Vec3 scale = glm::abs(t.lossyScale());
    if (e.shapeDirty || scale != e.shapeScale) {
        // Bullet caches per-pair algorithms by shape type, so a new shape
        // re-enters the broadphase rather than being swapped in place.
        placeInBullet(e, false);
        e.shape = c.makeShape(scale);
        e.shapeScale = scale;
        e.shapeDirty = false;
    } else if (reinsert) {
        placeInBullet(e, false);
    }
    if (e.inBullet) {
        followTransform(e);
    } else {
        placeInBullet(e, true);
    }
    e.syncedVersion = t.version();
}

void PhysicsWorld::Impl::followTransform(ColliderEntry& e) {
    const Transform& t = e.collider->transform();
    if (e.upright) {
        placeUpright(e, t.position() + e.collider->center() * t.lossyScale());
    } else {
        const btTransform placed = shapeTransform(*e.collider);
        if (!(placed.getOrigin() == e.object.getWorldTransform().getOrigin() &&
              placed.getBasis() == e.object.getWorldTransform().getBasis())) {
            e.placeAt(placed);
            placeBounds(e);
        }
    }
    e.syncedVersion = t.version();
}

void PhysicsWorld::Impl::placeUpright(ColliderEntry& e, const Vec3& centre) {
    // Its basis is the identity wherever it goes, so its centre tells
    // whether it moved. An upright shape ignores its object's turns: a
    // character turning on the spot leaves its capsule where it was.
    if (centre != e.capsuleCentre) {
        // Only the origin changes: the basis stays the identity, and the
        // shape, its size and uprightness as placeAt found them.
        btTransform placed;
        placed.setIdentity();
        placed.setOrigin(toBt(centre));
        e.object.setWorldTransform(placed);
        e.capsuleCentre = centre;
        placeBounds(e);
    }
    e.syncedVersion = e.collider->transform().version();
}

void PhysicsWorld::Impl::placeBounds(ColliderEntry& e) {
    if (!e.upright) {
        collisionWorld.updateSingleAabb(&e.object);
        solidsChanged();
        return;
    }
    // A walking character leaves a bound this much wider (more ahead of it
    // than around) every several frames instead of re-placing its leaf in
    // Bullet's tree on every move. Only across: a bound reaching down to the
    // floor it stands on would pair it with the floor in every step's
    // narrowphase.
    constexpr btScalar kAround = 0.1f, kAhead = 1.0f;
    btVector3 lo, hi;
    const btTransform& placed = e.object.getWorldTransform();
    if (e.uprightCapsule) {
        // Bullet's capsule bound with the basis an upright shape always has,
        // the identity, under which the bound is the extents about the
        // centre to the bit: no call into the library, no rotated extents.
        const btVector3 half(e.capsuleRadius, e.capsuleRadius + e.capsuleHalf, e.capsuleRadius);
        lo = placed.getOrigin() - half;
        hi = placed.getOrigin() + half;
    } else {
        e.shape->getAabb(placed, lo, hi);
    }
    // What Bullet's own update adds for contacts about to begin.
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    if (!(e.widened && e.widenedMin.x() <= lo.x() && e.widenedMin.y() <= lo.y() && e.widenedMin.z() <= lo.z() &&
          hi.x() <= e.widenedMax.x() && hi.y() <= e.widenedMax.y() && hi.z() <= e.widenedMax.z())) {
        // Mostly ahead: the way it left its last bound is the way it walks.
        btVector3 behind(kAround, 0, kAround), ahead = behind;
        if (e.widened) {
            const btVector3 moved = (lo + hi - e.widenedMin - e.widenedMax) * 0.5f;
            for (int axis : {0, 2}) {
                if (moved[axis] > 1e-4f) ahead[axis] = kAhead;
                if (moved[axis] < -1e-4f) behind[axis] = kAhead;
            }
        }
        e.widenedMin = lo - behind;
        e.widenedMax = hi + ahead;
        e.widened = true;
        e.boundsMoved = true;
        uprights.place(e);
    } else {
        // The same bound is told only to keep the proxy among the moving
        // ones: the broadphase moves a proxy it has not heard of since the
        // pair search before last into its tree of resting ones (and back at
        // the next change, rebuilding both trees' paths). One told since the
        // last pair search (its stage is the current one) is safe until
        // after the next, and the controller moves again before that. Each
        // search moves the broadphase's stage on, so the proxy's stage is the
        // current one exactly while no search has run since it was told,
        // which the entry knows without reaching into Bullet's proxy.
        if (e.handedAt == pairSearches) return;
    }
    broadphase.handLater(e);
}

void detail::SyncedBroadphase::handOver() {
    for (ColliderEntry* stale : m_stale) {
        ColliderEntry& e = *stale;
        e.boundsStale = false;
        e.handedAt = m_searches;
        auto* proxy = static_cast<btDbvtProxy*>(e.object.getBroadphaseHandle());
        if (e.boundsMoved || proxy->stage == STAGECOUNT) {
            e.boundsMoved = false;
            btDbvtBroadphase::setAabb(proxy, e.widenedMin, e.widenedMax, &m_dispatcher);
        } else {
            restage(proxy);
        }
    }
    m_stale.clear();
}

void detail::SyncedBroadphase::restage(btDbvtProxy* proxy) {
    // What setAabb does with the bounds its leaf already holds: its tree
    // leaves them be and pairs nothing anew (the leaf contains them), and
    // the proxy moves to the head of the current stage's list. The lists are
    // Bullet's, linked through links[0] (towards the head) and links[1].
    btDbvtProxy*& from = m_stageRoots[proxy->stage];
    if (proxy->links[0])
        proxy->links[0]->links[1] = proxy->links[1];
    else
        from = proxy->links[1];
    if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
    btDbvtProxy*& to = m_stageRoots[m_stageCurrent];
    proxy->links[0] = nullptr;
    proxy->links[1] = to;
    if (to) to->links[0] = proxy;
    to = proxy;
    proxy->stage = m_stageCurrent;
}

void detail::SyncedBroadphase::forget(ColliderEntry& e) {
    if (!e.boundsStale) return;
    e.boundsStale = false;
    std::erase(m_stale, &e);
}

detail::UprightGrid::Slot detail::UprightGrid::slotOf(ColliderEntry& e) {
    return {&e,
            {float(e.widenedMin.x()), float(e.widenedMin.y()), float(e.widenedMin.z())},
            {float(e.widenedMax.x()), float(e.widenedMax.y()), float(e.widenedMax.z())}};
}

void detail::UprightGrid::place(ColliderEntry& e) {
    const int x0 = cell(e.widenedMin.x()), x1 = cell(e.widenedMax.x()), z0 = cell(e.widenedMin.z()),
              z1 = cell(e.widenedMax.z());
    if (e.inGrid && x0 == e.cellMinX && x1 == e.cellMaxX && z0 == e.cellMinZ && z1 == e.cellMaxZ) {
        // The same cells: only its bounds change where it is listed.
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                for (Slot& slot : m_buckets[bucket(x, z)])
                    if (slot.entry == &e) slot = slotOf(e);
        return;
    }
    erase(e);
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) m_buckets[bucket(x, z)].push_back(slotOf(e));
    e.inGrid = true;
    e.cellMinX = x0;
    e.cellMaxX = x1;
    e.cellMinZ = z0;
    e.cellMaxZ = z1;
}

void detail::UprightGrid::erase(ColliderEntry& e) {
    if (!e.inGrid) return;
    // One of its places in the bucket per cell it covered (two of its cells
    // may share a bucket).
    for (int x = e.cellMinX; x <= e.cellMaxX; ++x)
        for (int z = e.cellMinZ; z <= e.cellMaxZ; ++z) {
            std::vector<Slot>& in = m_buckets[bucket(x, z)];
            auto at = std::find_if(in.begin(), in.end(), [&e](const Slot& s) { return s.entry == &e; });
            if (at != in.end()) in.erase(at);
        }
    e.inGrid = false;
}

void PhysicsWorld::Impl::refresh(ColliderEntry& e) {
    if (e.inBullet && !e.shapeDirty && glm::abs(e.collider->transform().lossyScale()) == e.shapeScale)
        followTransform(e);
    else
        sync(e);
}

void PhysicsWorld::Impl::bodiesChanged(SceneObject& object) {
    for (auto& comp : object.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->m_entry && c->m_entry->index >= 0) sync(*c->m_entry);
    for (auto& child : object.children()) bodiesChanged(*child);
}

void PhysicsWorld::syncTransforms() {
    // Shape changes sync at once (see Collider::shapeChanged), so a moved
    // transform is all there is to look for, and the world lists those.
    std::vector<Transform*>& moved = m_impl->moved;
    moved.clear();
    m_impl->world.takeMovedTransforms(moved);
    const ComponentType& collider = componentType<Collider>();
    const std::vector<ColliderEntry*>& onObject = m_impl->onObject;
    for (Transform* t : moved) {
        const uint32_t slot = t->object().handle().index;
        ColliderEntry* only = slot < onObject.size() ? onObject[slot] : nullptr;
        if (!only) continue;  // its colliders, if any, are not registered
        if (!only->nextOnObject) {
            // One collider on the object, mostly a character controller whose
            // own move synced it already.
            if (only->syncedVersion != t->version()) m_impl->sync(*only);
            continue;
        }
        // Several: in the order of the object's components, as they sync
        // into Bullet.
        for (auto& comp : t->object().components())
            if (Collider* c = asCollider(*comp, collider))
                if (ColliderEntry* e = c->m_entry.get(); e && e->index >= 0 && e->syncedVersion != t->version())
                    m_impl->sync(*e);
    }
}

Vec3 PhysicsWorld::Impl::velocityOf(const ColliderEntry& e) const {
    if (e.rigidbody) return e.rigidbody->isKinematic ? Vec3(0) : e.rigidbody->velocity;
    if (auto* cc = dynamic_cast<const CharacterController*>(e.collider)) return cc->velocity();
    return Vec3(0);
}

// --- Impl: the step ----------------------------------------------------------------

void PhysicsWorld::Impl::integrate(float dt) {
    for (size_t i = 0; i < bodies.size(); ++i) {
        Rigidbody& rb = *bodies[i];
        Vec3 a = rb.m_force;
        rb.m_force = Vec3(0);
        if (rb.isKinematic) continue;
        if (rb.useGravity) a += Rigidbody::kGravity;
        rb.velocity += a * dt;
        if (rb.drag > 0) rb.velocity *= 1.0f / (1.0f + rb.drag * dt);
        if (rb.velocity != Vec3(0)) rb.transform().translate(rb.velocity * dt);
    }
}

std::vector<FoundPair> PhysicsWorld::Impl::findPairs() {
    // Contacts are found afresh every step: points Bullet keeps from earlier
    // steps describe where the shapes were, and a trigger must not outlive
    // the overlap by a step.
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) dispatcher.getManifoldByIndexInternal(i)->clearManifold();
    collisionWorld.computeOverlappingPairs();
    ++pairSearches;
    // Bullet's tree of resting colliders grows leaf by leaf as they settle,
    // and a level loaded in grid order makes it deep (the square root of the
    // count): every moving collider's query then walks far. Rebalance once it
    // has grown by a quarter; a scene load costs one or two n log n passes.
    btDbvt& resting = broadphase.m_sets[1];
    if (resting.m_leaves > optimizedLeaves + std::max(64, optimizedLeaves / 4)) {
        resting.optimizeTopDown();
        optimizedLeaves = resting.m_leaves;
    } else if (resting.m_leaves < optimizedLeaves) {
        optimizedLeaves = resting.m_leaves;
    }
    dispatcher.dispatchAllCollisionPairs(broadphase.getOverlappingPairCache(), collisionWorld.getDispatchInfo(),
                                         &dispatcher);

    std::vector<FoundPair> found;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        ColliderEntry* a = entryOf(m->getBody0());
        ColliderEntry* b = entryOf(m->getBody1());
        if (!a || !b) continue;
        bool aLow = a->id < b->id;
        FoundPair f;
        f.lo = aLow ? a : b;
        f.hi = aLow ? b : a;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            float d = pt.getDistance();
            if (!(d < 0)) continue;
            // Bullet's normal lies on body 1 and points at body 0.
            Vec3 n = fromBt(pt.m_normalWorldOnB);
            if (!aLow) n = -n;
            Vec3 p = (fromBt(pt.getPositionWorldOnA()) + fromBt(pt.getPositionWorldOnB())) * 0.5f;
            f.contacts.push_back({p, n, d});
            if (-d > f.depth) {
                f.depth = -d;
                f.normal = n;
            }
        }
        if (f.contacts.empty()) continue;
        f.trigger = f.lo->collider->isTrigger() || f.hi->collider->isTrigger();
        f.loVelocity = velocityOf(*f.lo);
        f.hiVelocity = velocityOf(*f.hi);
        f.key = (uint64_t(f.lo->id) << 32) | f.hi->id;
        found.push_back(std::move(f));
    }
    std::sort(found.begin(), found.end(), [](const FoundPair& x, const FoundPair& y) { return x.key < y.key; });
    // One manifold per pair is the rule; merge should Bullet ever split one.
    size_t out = 0;
    for (size_t i = 0; i < found.size(); ++i) {
        if (out > 0 && found[out - 1].key == found[i].key) {
            FoundPair& into = found[out - 1];
            into.contacts.insert(into.contacts.end(), found[i].contacts.begin(), found[i].contacts.end());
            if (found[i].depth > into.depth) {
                into.depth = found[i].depth;
                into.normal = found[i].normal;
            }
        } else {
            if (out != i) found[out] = std::move(found[i]);
            ++out;
        }
    }
    found.resize(out);
    return found;
}

bool PhysicsWorld::Impl::pushOut(const std::vector<FoundPair>& found) {
    auto dynamicBody = [](const ColliderEntry& e) -> Rigidbody* {
        return e.rigidbody && !e.rigidbody->isKinematic ? e.rigidbody : nullptr;
    };
    auto inverseMass = [](const Rigidbody* rb) { return rb ? 1.0f / std::max(rb->mass, 1e-3f) : 0.0f; };
    // What each body has been moved by so far in this pass: a box resting on
    // two floor tiles is lifted once, not twice.
    std::unordered_map<Rigidbody*, Vec3> moved;
    // A few passes let a stack settle: lifting the top crate out of the one
    // below pushes that one into the floor, which the next pass undoes.
    constexpr int kPasses = 4;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (const FoundPair& f : found) {
            if (f.trigger) continue;
            Rigidbody* a = dynamicBody(*f.lo);
            Rigidbody* b = dynamicBody(*f.hi);
            if ((!a && !b) || a == b) continue;
            float wa = inverseMass(a);
            float wb = inverseMass(b);
            float total = wa + wb;
            const Vec3& n = f.normal;  // pushes lo out of hi
            Vec3 ma = a ? moved[a] : Vec3(0);
            Vec3 mb = b ? moved[b] : Vec3(0);
            float remaining = f.depth - glm::dot(ma - mb, n);
            if (remaining > 1e-6f) {
                if (a) {
                    Vec3 d = n * (remaining * wa / total);
                    a->transform().translate(d);
                    moved[a] += d;
                }
                if (b) {
                    Vec3 d = -n * (remaining * wb / total);
                    b->transform().translate(d);
                    moved[b] += d;
                }
            }
            // Inelastic: whatever closes the gap along the normal is lost.
            Vec3 va = a ? a->velocity : Vec3(0);
            Vec3 vb = b ? b->velocity : Vec3(0);
            float closing = glm::dot(va - vb, n);
            if (closing < 0) {
                float j = -closing / total;
                if (a) a->velocity += n * (j * wa);
                if (b) b->velocity -= n * (j * wb);
            }
        }
    }
    return !moved.empty();
}

void PhysicsWorld::Impl::deliverSide(ColliderEntry& receiver, ColliderEntry& other, Call call, bool trigger,
                                     const FoundPair* pair, bool receiverIsLo) {
    Collider& them = *other.collider;
    Collision collision;
    if (!trigger) {
        collision.collider = &them;
        collision.thisCollider = receiver.collider;
        collision.rigidbody = other.rigidbody;
        if (pair) {
            Vec3 mine = receiverIsLo ? pair->loVelocity : pair->hiVelocity;
            Vec3 theirs = receiverIsLo ? pair->hiVelocity : pair->loVelocity;
            collision.relativeVelocity = theirs - mine;
            collision.contacts = pair->contacts;
            if (!receiverIsLo)
                for (ContactPoint& p : collision.contacts) p.normal = -p.normal;
        } else {
            collision.relativeVelocity = velocityOf(other) - velocityOf(receiver);
        }
    }
    static const char* const kNames[2][3] = {{"onCollisionExit", "onCollisionEnter", "onCollisionStay"},
                                             {"onTriggerExit", "onTriggerEnter", "onTriggerStay"}};
    callComponents(receiver, kNames[trigger ? 1 : 0][int(call)], [&](Component& c) {
        if (trigger) {
            if (call == Call::Enter)
                c.onTriggerEnter(them);
            else if (call == Call::Stay)
                c.onTriggerStay(them);
            else
                c.onTriggerExit(them);
        } else {
            if (call == Call::Enter)
                c.onCollisionEnter(collision);
            else if (call == Call::Stay)
                c.onCollisionStay(collision);
            else
                c.onCollisionExit(collision);
        }
    });
}

void PhysicsWorld::Impl::deliver(const std::vector<FoundPair>& found) {
    struct Event {
        Call call;
        uint64_t key;
        PairState state;
        const FoundPair* pair;  // null for exits
    };
    std::vector<Event> exits, enters, stays;
    auto it = pairs.begin();
    size_t i = 0;
    while (it != pairs.end() || i < found.size()) {
        if (i == found.size() || (it != pairs.end() && it->first < found[i].key)) {
            exits.push_back({Call::Exit, it->first, it->second, nullptr});
            it = pairs.erase(it);
            continue;
        }
        const FoundPair& f = found[i++];
        if (it != pairs.end() && it->first == f.key) {
            if (it->second.trigger == f.trigger) {
                stays.push_back({Call::Stay, f.key, it->second, &f});
                ++it;
                continue;
            }
            // A collider switched between trigger and solid: the old kind of
            // pair ends and the new one begins.
            exits.push_back({Call::Exit, it->first, it->second, nullptr});
            it = pairs.erase(it);
        }
        PairState s;
        s.trigger = f.trigger;
        s.lo = f.lo;
        s.hi = f.hi;
        it = std::next(pairs.emplace_hint(it, f.key, s));
        enters.push_back({Call::Enter, f.key, s, &f});
    }

    // Callbacks may end pairs (a coin switched off in its enter call), so
    // each side looks its pair up again before it is called.
    auto current = [&](const Event& ev) -> PairState* {
        auto p = pairs.find(ev.key);
        return p != pairs.end() && p->second.trigger == ev.state.trigger ? &p->second : nullptr;
    };
    for (const Event& ev : exits) {
        if (ev.state.announcedLo) deliverSide(*ev.state.lo, *ev.state.hi, Call::Exit, ev.state.trigger, nullptr, true);
        if (ev.state.announcedHi) deliverSide(*ev.state.hi, *ev.state.lo, Call::Exit, ev.state.trigger, nullptr, false);
    }
    for (const Event& ev : enters) {
        if (PairState* s = current(ev)) {
            s->announcedLo = true;
            deliverSide(*ev.state.lo, *ev.state.hi, Call::Enter, ev.state.trigger, ev.pair, true);
        }
        if (PairState* s = current(ev)) {
            s->announcedHi = true;
            deliverSide(*ev.state.hi, *ev.state.lo, Call::Enter, ev.state.trigger, ev.pair, false);
        }
    }
    for (const Event& ev : stays) {
        if (PairState* s = current(ev); s && s->announcedLo)
            deliverSide(*ev.state.lo, *ev.state.hi, Call::Stay, ev.state.trigger, ev.pair, true);
        if (PairState* s = current(ev); s && s->announcedHi)
            deliverSide(*ev.state.hi, *ev.state.lo, Call::Stay, ev.state.trigger, ev.pair, false);
    }
}

void PhysicsWorld::fixedStep(World& world) {
    // An empty collision world has nothing to move, find or tell.
    if (m_impl->colliders.empty() && m_impl->bodies.empty()) return;
    float dt = world.time().fixedDeltaTime();
    m_impl->integrate(dt);
    syncTransforms();
    std::vector<FoundPair> found = m_impl->findPairs();
    if (m_impl->pushOut(found)) syncTransforms();
    m_impl->deliver(found);
}

void PhysicsWorld::afterLateUpdate(World& world) { detail::collideParticles(*m_impl, world); }

}  // namespace engine
