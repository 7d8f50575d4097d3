// The queries of the collision world: rays, sweeps and overlaps.
//
// Rays are tested exactly against boxes, spheres and capsules here rather
// than with Bullet's convex ray casts, whose iterative answer is off by
// centimetres and now and then misses a box or stops short of one; Bullet
// finds the candidates (its broadphase) and tests triangle meshes.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/physics_internal.h"

namespace engine {

using detail::at;
using detail::ColliderEntry;
using detail::entryOf;
using detail::fromBt;
using detail::SweepHit;
using detail::toBt;

namespace {

// A layer outside 0 to 31 has no bit in the mask, so such an object passes just when the mask is
// kAllLayers; the range test also keeps the shift below defined. With mask 0b101, layer 2 passes
// and layer 1 does not.
bool inLayers(const ColliderEntry& e, uint32_t mask) {
    int layer = e.collider->object().layer();
    if (layer < 0 || layer > 31) return mask == kAllLayers;
    return (mask >> layer) & 1u;
}

// An unbounded query looks this far: float fractions of a longer sweep lose
// the millimetre.
float boundedDistance(float maxDistance) {
    if (!(maxDistance < kMaxQueryDistance)) return kMaxQueryDistance;  // also NaN
    // Zero and negative distances come through unchanged; queryLine turns them away.
    return maxDistance;
}

// Per collider, only the nearest of its hits counts (a mesh reports one per
// triangle).
void keepNearest(std::vector<SweepHit>& hits, const SweepHit& hit) {
    // A linear search by entry. On equal fractions the hit reported first stays: 0.6, then 0.4,
    // then another 0.4 keeps the second.
    for (SweepHit& h : hits) {
        if (h.entry == hit.entry) {
            if (hit.fraction < h.fraction) h = hit;
            return;
        }
    }
    hits.push_back(hit);
}

// Ties go to the lower collider id, so the order of equal hits does not hang on the order in which
// Bullet reported them. Callers rely on the front being the nearest.
void sortHits(std::vector<SweepHit>& hits) {
    std::sort(hits.begin(), hits.end(), [](const SweepHit& a, const SweepHit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.entry->id < b.entry->id;
    });
}

// --- Exact rays in a shape's own frame: origin o, unit direction d, up to
// length `reach`. Each gives the distance and the outward normal of the first
// surface crossed; a ray that starts inside crosses none.

struct LocalHit {
    // Measured along the unit direction, so in world units rather than as a fraction of the reach.
    float distance = 0;
    btVector3 normal{0, 0, 0};
};

// Puts o + d*t into the sphere's equation. As d is a unit vector this leaves t*t + 2*b*t + c = 0.
// From (0,0,-5) along +z at a unit sphere about the origin, c = 24, b = -5, disc = 1 and t = 4.
std::optional<LocalHit> raySphere(const btVector3& o, const btVector3& d, float reach, const btVector3& centre,
                                  float r) {
    btVector3 oc = o - centre;
    float c = oc.dot(oc) - r * r;
    // A start exactly on the surface counts as inside too.
    if (c <= 0) return std::nullopt;  // inside
    float b = oc.dot(d);
    float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    // The smaller root is where the ray enters. The start is outside, so both roots share a sign,
    // and a negative one means the sphere lies behind.
    float t = -b - std::sqrt(disc);
    if (t < 0 || t > reach) return std::nullopt;
    return LocalHit{t, (oc + d * t) / r};
}

// The capsule is centred on the origin along local axis `axis`. Its surface is taken as an open
// cylinder of half length `half` plus two spheres at its ends, and the nearest valid entry among
// the three wins.
std::optional<LocalHit> rayCapsule(const btVector3& o, const btVector3& d, float reach, int axis, float half, float r) {
    btVector3 e(0, 0, 0);
    e[axis] = 1;
    // Inside: nearer the axis segment than the radius.
    float along = std::clamp(float(o.dot(e)), -half, half);
    if ((o - e * along).length2() <= r * r) return std::nullopt;
    std::optional<LocalHit> best;
    auto consider = [&](std::optional<LocalHit> h) {
        if (h && (!best || h->distance < best->distance)) best = h;
    };
    // With the parts along the axis removed, the straight side becomes a circle in a plane. dp is
    // no longer of unit length, so its square stays in the quadratic as a.
    btVector3 op = o - e * o.dot(e);
    btVector3 dp = d - e * d.dot(e);
    float a = dp.dot(dp);
    // A ray parallel to the axis cannot cross the side, and dividing by a would blow up; the caps
    // alone decide then.
    if (a > 1e-12f) {
        float b = op.dot(dp);
        float c = op.dot(op) - r * r;
        float disc = b * b - a * c;
        if (disc >= 0) {
            // t is still the distance along d, since flattening the ray does not change its
            // parameter. With half 1 and radius 0.5 about y, a ray from (-3,0,0) along +x has a =
            // 1, b = -3, c = 8.75, disc = 0.25 and t = 2.5.
            float t = (-b - std::sqrt(disc)) / a;
            btVector3 p = o + d * t;
            float y = p.dot(e);
            // The cylinder solved above is endless; a hit beyond the straight part is dropped and
            // left to the caps.
            if (t >= 0 && t <= reach && std::abs(y) <= half) consider(LocalHit{t, (p - e * y) / r});
        }
    }
    // The caps count only on their outer halves; a hit on an inner half
    // lies within the straight part, which is met first.
    for (float side : {1.0f, -1.0f}) {
        // Multiplying by side folds both ends into one test. At the seam, where y equals half,
        // side and cap may both report; the strict comparison in consider keeps the first of
        // equals.
        std::optional<LocalHit> h = raySphere(o, d, reach, e * (side * half), r);
        if (h && (o + d * h->distance).dot(e) * side >= half) consider(h);
    }
    return best;
}

std::optional<LocalHit> rayBox(const btVector3& o, const btVector3& d, float reach, const btVector3& half) {
    // The comparisons are strict, so a start exactly on a face is not taken as inside and goes on
    // to btRayAabb.
    if (std::abs(o.x()) < half.x() && std::abs(o.y()) < half.y() && std::abs(o.z()) < half.z()) return std::nullopt;
    // Read as well as written: btRayAabb takes it as the far limit of the segment, so it must
    // start at 1 to cover the whole reach.
    btScalar param = 1;
    btVector3 normal;
    // btRayAabb tests the segment between two points and gives a fraction of it: with reach 10 and
    // param 0.3 the distance is 3.
    if (!btRayAabb(o, o + d * reach, -half, half, param, normal)) return std::nullopt;
    // btRayAabb's normal points into the box.
    return LocalHit{float(param) * reach, -normal};
}

// Bullet's own ray test, for triangle meshes: one-sided triangles.
struct SingleObjectRay : btCollisionWorld::RayResultCallback {
    btVector3 normal{0, 0, 0};
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Lowering the limit makes Bullet pass over farther triangles, so the last hit stored is
        // the nearest.
        m_closestHitFraction = r.m_hitFraction;
        // hasHit() looks at this pointer, so without it each mesh hit would be taken for a miss.
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// The broadphase hands over every collider whose bounds the ray crosses.
struct RayCandidates : btBroadphaseRayCallback {
    btVector3 from, direction;
    // The full length of the query. Fractions are taken against it even after the search has been
    // cut short.
    float length = 0;
    uint32_t mask = kAllLayers;
    bool triggers = true;
    // When set, hits holds at most one entry.
    bool nearestOnly = false;
    std::vector<SweepHit> hits;

    // Fills the base fields that Bullet's tree walk reads to test the ray against bounds. The
    // direction must be of unit length, so that m_lambda_max is a distance.
    RayCandidates(const Vec3& origin, const Vec3& unit, float reach) : from(toBt(origin)), direction(toBt(unit)) {
        length = reach;
        for (int i = 0; i < 3; ++i) {
            // A zero component has no inverse; a huge number stands in for it, as in Bullet's own
            // ray test.
            m_rayDirectionInverse[i] = unit[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / unit[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = reach;
    }

    // Called by the broadphase for rayAll and directly by rayAmong, so the layer and trigger
    // filters are applied here for both.
    bool process(const btBroadphaseProxy* proxy) override {
        ColliderEntry* e = entryOf(proxy);
        if (!e || !inLayers(*e, mask) || (!triggers && e->collider->isTrigger())) return true;
        // Once something is hit, the next collider is tested just up to that distance. A hit at
        // exactly that distance still passes, which the tie rule below needs.
        float reach = nearestOnly ? float(m_lambda_max) : length;
        std::optional<LocalHit> hit = test(*e, reach);
        if (!hit) return true;
        SweepHit h;
        h.entry = e;
        // Divided by the full length, not by the shortened reach, to keep fractions comparable:
        // with length 100 and reach cut to 40, a hit at 25 is 0.25, not 0.625.
        h.fraction = hit->distance / length;
        h.point = fromBt(from + direction * hit->distance);
        h.normal = math::normalizeSafe(fromBt(hit->normal));
        if (nearestOnly) {
            // The same order as sortHits: nearer first, then the lower id.
            if (hits.empty() || h.fraction < hits.front().fraction ||
                (h.fraction == hits.front().fraction && e->id < hits.front().entry->id))
                hits.assign(1, h);
            // Bullet skips what lies beyond the nearest hit so far.
            m_lambda_max = std::min(float(m_lambda_max), hit->distance);
        } else {
            // test() gives one hit per collider, so nothing is merged here. A candidate passed
            // twice to rayAmong is reported twice.
            hits.push_back(h);
        }
        return true;
    }

    // The hit with its normal in world space.
    std::optional<LocalHit> test(const ColliderEntry& e, float reach) const {
        // The world transform holds only rotation and position, since scale goes into the shape
        // when it is made. Distances found in the shape's frame therefore hold in the world.
        const btTransform& world = e.object.getWorldTransform();
        const btCollisionShape& shape = *e.shape;
        btTransform toLocal = world.inverse();
        btVector3 o = toLocal * from;
        // A direction is turned but not moved, hence the basis alone.
        btVector3 d = toLocal.getBasis() * direction;
        std::optional<LocalHit> h;
        switch (shape.getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
                // Bullet keeps a box's inner extents shrunk by the collision margin; adding it
                // back gives the real faces.
                h = rayBox(o, d, reach, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
                break;
            case SPHERE_SHAPE_PROXYTYPE:
                h = raySphere(o, d, reach, btVector3(0, 0, 0), static_cast<const btSphereShape&>(shape).getRadius());
                break;
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto& capsule = static_cast<const btCapsuleShape&>(shape);
                // getHalfHeight is half of the straight part, without the caps, which is what
                // rayCapsule expects.
                h = rayCapsule(o, d, reach, capsule.getUpAxis(), capsule.getHalfHeight(), capsule.getRadius());
                break;
            }
            default: {
                SingleObjectRay single;
                // A ray coming from behind a triangle passes through it.
                single.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
                btTransform rayFrom = at(fromBt(from));
                btTransform rayTo = at(fromBt(from + direction * reach));
                btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(&e.object), &shape,
                                                world, single);
                if (!single.hasHit()) return std::nullopt;
                // Returns at once because this normal is already in world space; the rotation
                // after the switch would turn it a second time.
                return LocalHit{float(single.m_closestHitFraction) * reach, single.normal};
            }
        }
        if (h) h->normal = world.getBasis() * h->normal;
        return h;
    }
};

// Collects each collider along the sweep, not just the first. For that, addSingleResult hands back
// the limit unchanged, so Bullet goes on reporting farther hits.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    uint32_t mask = kAllLayers;
    bool triggers = true;
    bool skipStart = false;
    // Must be set before the sweep, because needsCollision dereferences it. It may point to an
    // empty function, which excludes nothing.
    const PhysicsWorld::Impl::Exclude* exclude = nullptr;
    std::vector<SweepHit> hits;

    // Replaces Bullet's group and mask test; the base version is not called, so layers, triggers
    // and the exclusion decide alone.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderEntry* e = entryOf(proxy);
        return e && inLayers(*e, mask) && (triggers || !e->collider->isTrigger()) && !(*exclude && (*exclude)(*e));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        SweepHit h;
        h.entry = entryOf(r.m_hitCollisionObject);
        if (!h.entry) return m_closestHitFraction;
        // Fraction 0 means the shape already touched this collider where the sweep began.
        if (skipStart && r.m_hitFraction <= 0) return m_closestHitFraction;
        h.fraction = r.m_hitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        h.normal = math::normalizeSafe(fromBt(n));
        h.point = fromBt(r.m_hitPointLocal);
        keepNearest(hits, h);
        return m_closestHitFraction;
    }
};

// Finds the first solid surface that blocks the motion. Unlike SweepCollector it lowers the limit
// with each accepted hit, so Bullet can skip what lies farther.
struct SolidSweep : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl::Exclude* exclude = nullptr;
    Vec3 direction{0};
    std::optional<SweepHit> best;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderEntry* e = entryOf(proxy);
        return e && !e->collider->isTrigger() && !(*exclude && (*exclude)(*e));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Vec3 normal = math::normalizeSafe(fromBt(n));
        // A surface the shape slides along or leaves does not stop it.
        if (glm::dot(normal, direction) > -1e-3f) return m_closestHitFraction;
        if (best && r.m_hitFraction >= best->fraction) return m_closestHitFraction;
        best = SweepHit{entryOf(r.m_hitCollisionObject), r.m_hitFraction, fromBt(r.m_hitPointLocal), normal};
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// Keeps one record per collider, that of its deepest contact.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    // The object being tested; contacts may name it first or second, and this tells which.
    const btCollisionObject* self = nullptr;
    uint32_t mask = kAllLayers;
    bool triggers = true;
    const PhysicsWorld::Impl::Exclude* exclude = nullptr;
    std::vector<PhysicsWorld::Impl::Overlap> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderEntry* e = entryOf(proxy);
        return e && inLayers(*e, mask) && (triggers || !e->collider->isTrigger()) && !(*exclude && (*exclude)(*e));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        float d = cp.getDistance();
        // Bullet also reports contacts that merely touch or are still a little apart. Just a
        // negative distance is an overlap: -0.02 counts, 0 and 0.01 do not. NaN is dropped as
        // well.
        if (!(d < 0)) return 0;
        bool selfFirst = w0->getCollisionObject() == self;
        ColliderEntry* other = entryOf(selfFirst ? w1->getCollisionObject() : w0->getCollisionObject());
        if (!other) return 0;
        // The normal lies on the second object and points at the first.
        Vec3 n = fromBt(cp.m_normalWorldOnB);
        // After this the normal points from the other collider towards the tested object,
        // whichever came first.
        if (!selfFirst) n = -n;
        for (auto& o : found) {
            if (o.entry == other) {
                // More negative is deeper: -0.05 replaces -0.02, and the normal goes with it.
                if (d < o.separation) o = {other, d, n};
                return 0;
            }
        }
        found.push_back({other, d, n});
        return 0;
    }
};

}  // namespace

std::vector<SweepHit> PhysicsWorld::Impl::rayAll(const Vec3& from, const Vec3& to, uint32_t layerMask, bool triggers,
                                                 bool nearestOnly) {
    float length = glm::length(to - from);
    // Stops a zero or NaN length before the division below.
    if (!(length > 0)) return {};
    RayCandidates cb(from, (to - from) / length, length);
    cb.mask = layerMask;
    cb.triggers = triggers;
    cb.nearestOnly = nearestOnly;
    broadphase.rayTest(toBt(from), toBt(to), cb);
    sortHits(cb.hits);
    // A member of a local is not moved by a plain return, so the move saves copying the list.
    return std::move(cb.hits);
}

// Skips the broadphase and tests just the given colliders, with no layer filter. Each is reached
// through its broadphase proxy, which it has only while it is in the collision world.
std::vector<SweepHit> PhysicsWorld::Impl::rayAmong(const ColliderEntry* const* candidates, size_t count,
                                                   const Vec3& from, const Vec3& to, bool triggers) {
    float length = glm::length(to - from);
    if (!(length > 0)) return {};
    RayCandidates cb(from, (to - from) / length, length);
    cb.triggers = triggers;
    for (size_t i = 0; i < count; ++i) cb.process(candidates[i]->object.getBroadphaseHandle());
    sortHits(cb.hits);
    return std::move(cb.hits);
}

// Gives one hit per collider, nearest first. Unless skipStartOverlaps is set, colliders touched at
// the start are kept with fraction 0.
std::vector<SweepHit> PhysicsWorld::Impl::sweepAll(const btConvexShape& shape, const Vec3& from, const Vec3& to,
                                                   uint32_t layerMask, bool triggers, const Exclude& exclude,
                                                   bool skipStartOverlaps) {
    SweepCollector cb;
    cb.mask = layerMask;
    cb.triggers = triggers;
    cb.exclude = &exclude;
    cb.skipStart = skipStartOverlaps;
    collisionWorld.convexSweepTest(&shape, at(from), at(to), cb);
    sortHits(cb.hits);
    return std::move(cb.hits);
}

// The fraction is of the way from `from` to `to`: 0.25 on a sweep of 4 units means blocked after
// 1.
std::optional<SweepHit> PhysicsWorld::Impl::sweepSolid(const btConvexShape& shape, const Vec3& from, const Vec3& to,
                                                       const Exclude& exclude) {
    SolidSweep cb;
    cb.exclude = &exclude;
    cb.direction = math::normalizeSafe(to - from);
    collisionWorld.convexSweepTest(&shape, at(from), at(to), cb);
    return cb.best;
}

// The object need not be in the collision world; contactTest takes it as it stands.
std::vector<PhysicsWorld::Impl::Overlap> PhysicsWorld::Impl::overlaps(btCollisionObject& object, uint32_t layerMask,
                                                                      bool triggers, const Exclude& exclude) {
    OverlapCollector cb;
    cb.self = &object;
    cb.mask = layerMask;
    cb.triggers = triggers;
    cb.exclude = &exclude;
    collisionWorld.contactTest(&object, cb);
    // Sorted by id, so the result does not depend on the order of Bullet's contacts.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const Overlap& a, const Overlap& b) { return a.entry->id < b.entry->id; });
    return std::move(cb.found);
}

// --- Public queries ----------------------------------------------------------------------

SceneObject* RaycastHit::object() const {
    // The reference may yield null, and then there is no object to give.
    Collider* c = collider.get();
    return c ? &c->object() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

// There is no null check: deliverSide sets the collider for solid contacts, and a default-made
// Collision must not be asked.
SceneObject& Collision::object() const { return collider->object(); }

namespace {

// The length must be the one the query ran with: fraction 0.25 of 40 is a distance of 10.
RaycastHit toHit(const SweepHit& h, float length) {
    RaycastHit r;
    r.collider = h.entry->collider;
    r.point = h.point;
    r.normal = h.normal;
    r.distance = h.fraction * length;
    return r;
}

// The unit direction and length of a query, or false when it can hit nothing.
bool queryLine(const Vec3& direction, const QueryOptions& options, Vec3& unit, float& length) {
    float l = glm::length(direction);
    // Rejects zero, NaN and infinite directions. Others need not be of unit length: (0,0,5) asks
    // the same as (0,0,1), as the reach comes from the options.
    if (!(l > 1e-12f) || !std::isfinite(l)) return false;
    unit = direction / l;
    length = boundedDistance(options.maxDistance);
    // A maximum distance of zero or less finds nothing. Callers use unit and length only after
    // true.
    return length > 0;
}

}  // namespace

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction,
                                                 const QueryOptions& options) {
    Vec3 unit;
    float length;
    if (!queryLine(direction, options, unit, length)) return {};
    std::vector<RaycastHit> out;
    for (const SweepHit& h : m_impl->rayAll(origin, origin + unit * length, options.layerMask, options.hitTriggers))
        out.push_back(toHit(h, length));
    return out;
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction,
                                                const QueryOptions& options) {
    Vec3 unit;
    float length;
    if (!queryLine(direction, options, unit, length)) return std::nullopt;
    std::vector<SweepHit> hits =
        m_impl->rayAll(origin, origin + unit * length, options.layerMask, options.hitTriggers, true);
    if (hits.empty()) return std::nullopt;
    return toHit(hits.front(), length);
}

std::vector<RaycastHit> PhysicsWorld::sphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                    const QueryOptions& options) {
    Vec3 unit;
    float length;
    if (!queryLine(direction, options, unit, length)) return {};
    // A zero or negative radius becomes a tiny sphere, so the cast still runs.
    btSphereShape sphere(std::max(radius, 1e-4f));
    std::vector<RaycastHit> out;
    // Colliders the sphere overlaps at the start are left out, as rays leave out shapes they start
    // inside. The null exclusion excludes nothing.
    for (const SweepHit& h : m_impl->sweepAll(sphere, origin, origin + unit * length, options.layerMask,
                                              options.hitTriggers, nullptr, true))
        out.push_back(toHit(h, length));
    return out;
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   const QueryOptions& options) {
    // The list is sorted, so its front is the nearest; the whole sweep is still done.
    std::vector<RaycastHit> all = sphereCastAll(origin, radius, direction, options);
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, const QueryOptions& options) {
    btSphereShape sphere(std::max(radius, 1e-4f));
    // A temporary object that is never added to the world. It holds a bare pointer to the shape,
    // which must live until the query ends.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(at(center));
    std::vector<Collider*> out;
    for (const Impl::Overlap& o : m_impl->overlaps(probe, options.layerMask, options.hitTriggers, nullptr))
        out.push_back(o.entry->collider);
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                                const QueryOptions& options) {
    // Owned here for the whole call, since the probe keeps only the raw pointer.
    std::unique_ptr<btBoxShape> box = detail::makeBoxShape(halfExtents);
    btCollisionObject probe;
    probe.setCollisionShape(box.get());
    probe.setWorldTransform(at(center, rotation));
    std::vector<Collider*> out;
    for (const Impl::Overlap& o : m_impl->overlaps(probe, options.layerMask, options.hitTriggers, nullptr))
        out.push_back(o.entry->collider);
    return out;
}

}  // namespace engine
