#include "engine/physics/character_controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/assert.h"
#include "engine/physics/physics_internal.h"
#include "engine/scene/scene_object.h"

namespace engine {

using detail::ColliderEntry;
using detail::SweepHit;

namespace {

constexpr int kSlideIterations = 4;
// How far past the skin a sweep looks, so that resting contact is found.
constexpr float kLookAhead = 0.02f;

// What a controller's queries pass over: its own capsule, and colliders of
// the same owner or object.
bool ownOrKin(const ColliderEntry& self, const ColliderEntry& other) {
    return &other == &self || other.owner == self.owner || other.sceneObject == self.sceneObject;
}

// What lies around a move when that is only upright capsules (other
// characters) and, under them all, the flat top of one static box: the
// broadphase's answer for a region the move's every query stays inside. The
// queries are then answered here exactly (a capsule against a capsule is the
// distance of two vertical segments, against the top a plane) instead of by
// Bullet's iterative sweeps. A query reaching outside what is known, or a
// capsule starting inside another or a hair from it, sets `failed`: the move
// is then made again with Bullet's sweeps.
class Nearby {
public:
    static constexpr int kMaxCapsules = 16;

    // Nothing known yet: see lookAt.
    Nearby() = default;
    // For the capsule `self` within the box [lo, hi], with nothing in it yet.
    void lookAt(const ColliderEntry& self, const Vec3& lo, const Vec3& hi) {
        m_radius = self.capsuleRadius;
        m_half = self.capsuleHalf;
        m_lo = lo;
        m_hi = hi;
    }

    bool add(const ColliderEntry& capsule) {
        if (m_count == kMaxCapsules) return false;
        m_capsules[size_t(m_count++)] = &capsule;
        return true;
    }
    // The box `floor`'s top at `top`, flat wherever the capsule's axis stays
    // `inset` inside its edges.
    void standOn(const ColliderEntry& floor, float top, float inset) {
        m_floor = &floor;
        m_top = top;
        m_inset = inset;
    }

    bool failed = false;

    // Whether the capsule centred at p overlaps nothing (which depenetration
    // would then leave alone).
    bool clearAt(const Vec3& p) {
        if (!known(p, p) || (m_floor && p.y - m_half - m_radius < m_top)) return failCheck();
        for (int i = 0; i < m_count; ++i) {
            const Capsule c = capsule(i);
            const Vec3 d = separation(p - c.centre, c.half);
            if (glm::length(d) < m_radius + c.radius + kNearest) return failCheck();
        }
        return true;
    }

    // What sweepSolid would give for the capsule from `from` to `to`.
    std::optional<SweepHit> sweep(const Vec3& from, const Vec3& to) {
        if (!known(from, to)) return fail();
        const float reach = glm::length(to - from);
        if (!(reach > 0)) return std::nullopt;
        const Vec3 u = (to - from) / reach;
        std::optional<SweepHit> best;
        auto consider = [&](const ColliderEntry& e, float s, const Vec3& point, const Vec3& normal) {
            // A surface the shape slides along or leaves does not stop it.
            if (glm::dot(normal, u) > -1e-3f) return;
            if (best && s / reach >= best->fraction) return;
            best = SweepHit{const_cast<ColliderEntry*>(&e), s / reach, point, normal};
        };
        if (m_floor) {
            if (!overTop(from) || !overTop(to)) return fail();
            const float gap = from.y - m_half - m_radius - m_top;
            if (gap < kNearest) return fail();
            if (u.y < 0 && gap <= -u.y * reach) {
                const float s = gap / -u.y;
                consider(*m_floor, s, Vec3(from.x + u.x * s, m_top, from.z + u.z * s), Vec3(0, 1, 0));
            }
        }
        for (int i = 0; i < m_count; ++i) {
            const Capsule c = capsule(i);
            std::optional<float> s = firstTouch(from - c.centre, u, reach, c);
            if (failed) return std::nullopt;
            if (!s) continue;
            const Vec3 rel = from - c.centre + u * *s;
            const Vec3 normal = math::normalizeSafe(separation(rel, c.half));
            // The nearest point of the other capsule's axis, then its surface.
            const float h = m_half + c.half;
            float y;
            if (rel.y > h)
                y = c.half;
            else if (rel.y < -h)
                y = -c.half;
            else
                y = (std::max(rel.y - m_half, -c.half) + std::min(rel.y + m_half, c.half)) / 2;
            consider(*m_capsules[size_t(i)], *s, c.centre + Vec3(0, y, 0) + normal * c.radius, normal);
        }
        return best;
    }

    // What rayAll would give for a solid-only ray from `from` to `to`.
    std::vector<SweepHit> ray(PhysicsWorld::Impl& impl, const Vec3& from, const Vec3& to) {
        if (!known(from, to, Vec3(0))) {
            fail();
            return {};
        }
        // Only the capsules whose box the segment's box meets: testing one
        // exactly costs about as much as a hit, and one the segment passes
        // by gives none. Such a ray (under the feet, at a contact) mostly
        // meets the floor alone.
        const Vec3 lo = glm::min(from, to), hi = glm::max(from, to);
        std::array<const ColliderEntry*, kMaxCapsules + 1> all;
        size_t n = 0;
        if (m_floor) all[n++] = m_floor;
        for (int i = 0; i < m_count; ++i)
            if (mayMeet(capsule(i), lo, hi)) all[n++] = m_capsules[size_t(i)];
        return impl.rayAmong(all.data(), n, from, to, false);
    }

private:
    // Closer than this to anything, the capsule is left to Bullet: its sweeps
    // stop within a millimetre of a surface and treat that as touching.
    static constexpr float kNearest = 1e-3f;

    struct Capsule {
        Vec3 centre;
        float half, radius;
    };
    Capsule capsule(int i) const {
        const ColliderEntry& e = *m_capsules[size_t(i)];
        return {e.capsuleCentre, e.capsuleHalf, e.capsuleRadius};
    }

    // Whether the capsule's shape may reach into the box [lo, hi]. A capsule
    // counts as upright within a tilt whose cosine is 1e-6 short of one (see
    // ColliderEntry::placeAt), which moves a point of its shape by at most
    // 1.5e-3 of its distance from the centre; the millimetre beyond is far
    // more than the exact tests' rounding.
    static bool mayMeet(const Capsule& c, const Vec3& lo, const Vec3& hi) {
        const float reach = c.half + c.radius;
        const float slack = 1e-3f + reach * 2e-3f;
        const Vec3 extent(c.radius + slack, reach + slack, c.radius + slack);
        return glm::all(glm::lessThanEqual(c.centre - extent, hi)) &&
               glm::all(glm::lessThanEqual(lo, c.centre + extent));
    }

    std::nullopt_t fail() {
        failed = true;
        return std::nullopt;
    }
    bool failCheck() {
        failed = true;
        return false;
    }

    // Whether the capsule's whole way from a to b (its bounds, or only the
    // segment's with `extent` zero) lies where the broadphase was asked.
    bool known(const Vec3& a, const Vec3& b) const { return known(a, b, Vec3(m_radius, m_half + m_radius, m_radius)); }
    bool known(const Vec3& a, const Vec3& b, const Vec3& extent) const {
        const Vec3 lo = glm::min(a, b) - extent, hi = glm::max(a, b) + extent;
        return glm::all(glm::greaterThanEqual(lo, m_lo)) && glm::all(glm::lessThanEqual(hi, m_hi));
    }

    bool overTop(const Vec3& p) const { return m_floor->overTop(p, m_inset); }

    // From the other capsule's axis to this one's, nearest point to nearest
    // point, with this one's centre at `rel` from the other's: two upright
    // segments are apart across by their axes and up by whatever of their
    // heights does not overlap.
    Vec3 separation(const Vec3& rel, float otherHalf) const {
        const float h = m_half + otherHalf;
        const float up = rel.y > h ? rel.y - h : rel.y < -h ? rel.y + h : 0.0f;
        return Vec3(rel.x, up, rel.z);
    }

    // How far along u (up to reach) this capsule, starting at `rel` from the
    // other's centre, first touches it. The vertical gap of the two segments
    // is piecewise linear in the distance travelled (zero while their heights
    // overlap), so on each piece the squared distance is a quadratic.
    std::optional<float> firstTouch(const Vec3& rel, const Vec3& u, float reach, const Capsule& c) {
        const float radii = m_radius + c.radius;
        const glm::vec2 across0(rel.x, rel.z), acrossU(u.x, u.z);
        if (glm::length(separation(rel, c.half)) < radii + kNearest) return fail();
        const float h = m_half + c.half;
        std::array<float, 4> cuts{0, reach, reach, reach};
        int n = 1;
        if (u.y != 0)
            for (float level : {h, -h})
                if (float s = (level - rel.y) / u.y; s > 0 && s < reach) cuts[size_t(n++)] = s;
        if (n == 3 && cuts[2] < cuts[1]) std::swap(cuts[1], cuts[2]);
        cuts[size_t(n)] = reach;
        for (int i = 0; i < n; ++i) {
            const float a = cuts[size_t(i)], b = cuts[size_t(i + 1)];
            const float mid = rel.y + u.y * (a + b) / 2;
            // The vertical gap on this piece as k0 + k1 s.
            float k0 = 0, k1 = 0;
            if (mid > h) {
                k0 = rel.y - h;
                k1 = u.y;
            } else if (mid < -h) {
                k0 = -rel.y - h;
                k1 = -u.y;
            }
            const float qa = glm::dot(acrossU, acrossU) + k1 * k1;
            const float qb = glm::dot(across0, acrossU) + k0 * k1;
            const float qc = glm::dot(across0, across0) + k0 * k0 - radii * radii;
            if (qa <= 1e-12f) continue;
            const float disc = qb * qb - qa * qc;
            if (disc < 0) continue;
            const float s = (-qb - std::sqrt(disc)) / qa;
            if (s >= a && s <= b) return s;
        }
        return std::nullopt;
    }

    float m_radius = 0, m_half = 0;
    Vec3 m_lo{0}, m_hi{0};
    const ColliderEntry* m_floor = nullptr;
    float m_top = 0, m_inset = 0;
    // Only the first m_count are set: zeroing the rest costs a move on open
    // ground more than anything else it does.
    std::array<const ColliderEntry*, kMaxCapsules> m_capsules;
    int m_count = 0;
};

// One Move's worth of sweeps. A move runs in three phases, the way stairs
// are climbed: up (the requested rise plus the step offset), sideways
// (sliding along walls, walking up gentle slopes), then down (the step
// offset plus the requested fall), landing on what is below.
class Mover {
public:
    enum class Phase { Up, Side, Down };

    // Side hits at or above wallLevel are walls, however they lean: that is
    // where steps too high to climb begin.
    // With `nearby`, its answers stand in for Bullet's queries.
    Mover(PhysicsWorld::Impl& impl, CharacterController& cc, ColliderEntry& entry, float wallLevel, Nearby* nearby)
        : m_impl(impl),
          m_nearby(nearby),
          m_entry(entry),
          m_wallLevel(wallLevel),
          m_shape(static_cast<const btConvexShape&>(*entry.shape)),
          m_skin(std::max(cc.skinWidth, 1e-3f)),
          m_minGroundNormalY(std::cos(glm::radians(math::clamp(cc.slopeLimit, 0.0f, 90.0f)))),
          m_exclude([&entry](const ColliderEntry& other) { return ownOrKin(entry, other); }) {}

    uint32_t flags = CollisionNone;

    // Out of whatever the capsule overlaps (after a reshape or a teleport).
    Vec3 depenetrate(Vec3 p) {
        if (m_nearby) {
            m_nearby->clearAt(p);
            return p;
        }
        for (int i = 0; i < kSlideIterations; ++i) {
            btTransform t;
            t.setIdentity();
            t.setOrigin(detail::toBt(p));
            m_entry.placeAt(t);
            std::vector<PhysicsWorld::Impl::Overlap> found =
                m_impl.overlaps(m_entry.object, kAllLayers, false, m_exclude);
            const PhysicsWorld::Impl::Overlap* deepest = nullptr;
            for (const auto& o : found)
                if (!deepest || o.separation < deepest->separation) deepest = &o;
            if (!deepest || deepest->separation > -1e-4f) break;
            p += deepest->normal * (-deepest->separation + 1e-3f);
        }
        return p;
    }

    // Moves from p by `move` as far as solids allow; `last` gets the final
    // blocking hit, if any.
    Vec3 slide(Vec3 p, Vec3 move, Phase phase, std::optional<SweepHit>* last = nullptr) {
        const Vec3 original = move;
        for (int i = 0; i < kSlideIterations; ++i) {
            float len = glm::length(move);
            if (len < 1e-5f) break;
            Vec3 dir = move / len;
            // Looking a skin (and a little) further finds what the capsule
            // must stop a skin short of.
            float reach = len + m_skin + kLookAhead;
            std::optional<SweepHit> hit = m_nearby ? m_nearby->sweep(p, p + dir * reach)
                                                   : m_impl.sweepSolid(m_shape, p, p + dir * reach, m_exclude);
            if (!hit) {
                p += move;
                break;
            }
            // The skin is kept along the surface's normal, not along the way in.
            float facing = std::max(-glm::dot(dir, hit->normal), 0.05f);
            float travel = math::clamp(hit->fraction * reach - m_skin / facing, 0.0f, len);
            p += dir * travel;
            Vec3 rest = dir * (len - travel);
            // Within reach but not in the way of this move.
            bool cut = travel < len - 1e-6f;
            if (last) *last = hit;
            Vec3 n = hit->normal;
            if (phase == Phase::Up) {
                if (n.y < 0 && cut) flags |= CollisionAbove;
                break;
            }
            if (phase == Phase::Down) {
                if (supports(p, *hit)) break;
                // Too steep to stand on: slide down it.
            } else if (isWall(p, *hit)) {
                // Slide along it without climbing it.
                if (cut) flags |= n.y < -m_minGroundNormalY ? CollisionAbove : CollisionSides;
                n.y = 0;
                if (glm::length(n) < 1e-4f) break;
                n = glm::normalize(n);
            }
            move = rest - n * glm::dot(rest, n);
            // Wedged between two surfaces: going back would only oscillate.
            if (glm::dot(move, original) <= 0) break;
        }
        return p;
    }

    // The surface a contact lies on, found by a short ray straight down just
    // beyond the contact (seen from the capsule's axis). On an edge the
    // contact normal leans towards the capsule and Bullet rounds the edge by
    // its margin; the surface beyond tells a step from a steep slope and
    // gives the step's true height.
    std::optional<SweepHit> surfaceAt(const Vec3& p, const SweepHit& hit) {
        // The landing is judged where the down slide stopped, at the hit it
        // stopped at, which the slide has just asked about: the same ray in
        // the same world. Bit for bit, so that a signed zero is asked anew.
        auto same = [](const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; };
        if (m_askedAny && same(p, m_askedAt) && same(hit.point, m_askedPoint)) return m_surface;
        m_askedAny = true;
        m_askedAt = p;
        m_askedPoint = hit.point;
        m_surface = findSurface(p, hit);
        return m_surface;
    }

    std::optional<SweepHit> findSurface(const Vec3& p, const SweepHit& hit) {
        Vec3 away = hit.point - p;
        away.y = 0;
        away = glm::length(away) > 1e-5f ? glm::normalize(away) : Vec3(0);
        Vec3 from = hit.point + away * 0.02f + Vec3(0, 0.1f, 0);
        const Vec3 to = from - Vec3(0, 0.2f, 0);
        for (const SweepHit& h :
             m_nearby ? m_nearby->ray(m_impl, from, to) : m_impl.rayAll(from, to, kAllLayers, false)) {
            if (m_exclude(*h.entry)) continue;
            return h;
        }
        return std::nullopt;
    }

    bool walkable(const Vec3& normal) const { return normal.y >= m_minGroundNormalY; }

    // A sideways hit that stops the climb: too steep, or a step too high.
    bool isWall(const Vec3& p, const SweepHit& hit) {
        if (!walkable(hit.normal)) return true;
        if (m_wallLevel == std::numeric_limits<float>::infinity()) return false;
        std::optional<SweepHit> s = surfaceAt(p, hit);
        return (s ? s->point.y : hit.point.y) >= m_wallLevel;
    }

    // Whether a hit below the capsule can be stood on.
    bool supports(const Vec3& p, const SweepHit& hit) {
        std::optional<SweepHit> s = surfaceAt(p, hit);
        const SweepHit& surface = s ? *s : hit;
        return walkable(s ? s->normal : hit.normal) && surface.point.y < m_wallLevel;
    }

    bool supportsLanding(const Vec3& p, const std::optional<SweepHit>& ground) {
        return ground && supports(p, *ground);
    }

private:
    PhysicsWorld::Impl& m_impl;
    Nearby* m_nearby;
    ColliderEntry& m_entry;
    float m_wallLevel;
    const btConvexShape& m_shape;
    float m_skin;
    float m_minGroundNormalY;
    PhysicsWorld::Impl::Exclude m_exclude;
    // What surfaceAt was last asked and found.
    bool m_askedAny = false;
    Vec3 m_askedAt{0}, m_askedPoint{0};
    std::optional<SweepHit> m_surface;
};

// Whether a move may skip the sweeps: the capsule rests on the flat top of
// one static box, nothing else solid lies anywhere near the way it goes, and
// the box's top reaches past where it goes. Then up, sideways and down would
// only find that top again, a skin below the feet. Gives the centre height
// the move ends at. Walking a patrol across an open floor is most moves.
class OpenFloor : public btBroadphaseAabbCallback {
public:
    // The ground the move covers: the capsule's axis (radius `radius`) runs
    // from `from` to `to` across, anywhere between `low` and `high` up and
    // down; a sweep touches what comes within `clearance` of that.
    struct Sweep {
        Vec3 from, to;
        float low = 0, high = 0;
        float radius = 0, clearance = 0;
    };

    // Upright capsules found go to `nearby`, for when the way is not clear of
    // them.
    OpenFloor(const ColliderEntry& self, const Sweep& sweep, Nearby& nearby)
        : m_self(self), m_sweep(sweep), m_nearby(nearby) {}

    bool process(const btBroadphaseProxy* proxy) override { return consider(detail::entryOf(proxy)); }

    bool consider(const ColliderEntry* e) {
        if (!e || e->trigger || ownOrKin(m_self, *e)) return true;
        if (e->uprightCapsule) {
            if (!m_nearby.add(*e)) m_overflow = true;
            if (!clearCapsule(*e)) m_inTheWay = true;
            return true;
        }
        if (m_found || m_crowded) {
            m_crowded = true;
            return false;
        }
        m_found = e;
        return true;
    }

    // Nothing solid anywhere near.
    bool open() const { return !m_crowded && !m_found && !m_inTheWay; }
    // Some upright capsule comes within the sweeps' reach.
    bool capsuleInTheWay() const { return m_inTheWay; }
    // Every solid found is an upright capsule, or the one that restingTop()
    // names, and `nearby` holds every capsule.
    bool onlyCapsules() const { return !m_crowded && !m_overflow; }
    bool nothingButCapsules() const { return onlyCapsules() && !m_found; }
    const ColliderEntry& found() const { return *m_found; }
    float inset() const { return m_sweep.radius + m_sweep.clearance; }

    // The height of the top the capsule is over, when that is all it can meet.
    std::optional<float> restingTop() const {
        if (m_crowded || !m_found || m_found->rigidbody || !m_found->inBullet || !m_found->flatBox) return std::nullopt;
        const float inset = this->inset();
        if (!m_found->overTop(m_sweep.from, inset) || !m_found->overTop(m_sweep.to, inset)) return std::nullopt;
        return m_found->boxTop;
    }

private:
    // Another upright capsule (another character, mostly) that stays out of
    // the sweep's reach however the move goes.
    bool clearCapsule(const ColliderEntry& e) const {
        const Vec3 c = e.capsuleCentre;
        const float half = e.capsuleHalf;
        const float dv = std::max({0.0f, c.y - half - m_sweep.high, m_sweep.low - (c.y + half)});
        const glm::vec2 a(m_sweep.from.x, m_sweep.from.z), b(m_sweep.to.x, m_sweep.to.z), q(c.x, c.z);
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? math::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const glm::vec2 d = q - (a + ab * t);
        const float reach = m_sweep.radius + e.capsuleRadius + m_sweep.clearance;
        return glm::dot(d, d) + dv * dv > reach * reach;
    }

    const ColliderEntry& m_self;
    Sweep m_sweep;
    Nearby& m_nearby;
    const ColliderEntry* m_found = nullptr;
    bool m_crowded = false;
    bool m_inTheWay = false;
    bool m_overflow = false;
};

// Collects the solids other than upright colliders (character controllers)
// in a region.
class Solids : public btBroadphaseAabbCallback {
public:
    explicit Solids(const ColliderEntry& self) : m_self(self) {}
    bool process(const btBroadphaseProxy* proxy) override {
        const ColliderEntry* e = detail::entryOf(proxy);
        if (!e || e->trigger || e->inGrid || ownOrKin(m_self, *e)) return true;
        COVERT_ASSERT(!e->boundsStale, "only upright colliders' bounds wait for the broadphase");
        ++count;
        first = e;
        return count < 2;
    }
    int count = 0;
    const ColliderEntry* first = nullptr;

private:
    const ColliderEntry& m_self;
};

// Whether the controller knows all the solids other than upright colliders
// that meet the box [lo, hi]: at most one, entry.regionFloor. What it
// remembers holds until a collider other than an upright one changes in
// Bullet; when the box leaves the region, a wider one is looked over again,
// so that a character walking the open stretch of a level asks the
// broadphase about its static colliders every few dozen frames, not on
// every move.
bool knowSolidsAround(PhysicsWorld::Impl& impl, ColliderEntry& entry, const Vec3& lo, const Vec3& hi) {
    auto inside = [&] {
        return glm::all(glm::lessThanEqual(entry.regionMin, lo)) && glm::all(glm::lessThanEqual(hi, entry.regionMax));
    };
    if (entry.regionVersion == impl.solidsVersion && inside()) return true;
    // Where solids keep changing or crowd, remembering them costs a second
    // query for nothing: each move asks the broadphase itself for a while.
    constexpr int kWait = 30;
    if (entry.regionWait > 0) {
        --entry.regionWait;
        return false;
    }
    if (entry.regionVersion != 0 && entry.regionVersion != impl.solidsVersion && inside()) {
        entry.regionVersion = 0;
        entry.regionWait = kWait;
        return false;
    }
    // Wide enough for a walk of some seconds.
    constexpr float kRegion = 2.0f;
    const Vec3 regionMin = lo - Vec3(kRegion, 0.5f, kRegion), regionMax = hi + Vec3(kRegion, 0.5f, kRegion);
    Solids solids(entry);
    // Solids passes over the upright colliders, whose bounds in Bullet may
    // wait for the next reading: their hand-over is not needed here.
    impl.broadphase.aabbTestSettled(detail::toBt(regionMin), detail::toBt(regionMax), solids);
    if (solids.count > 1) {
        entry.regionVersion = 0;
        entry.regionWait = kWait;
        return false;
    }
    entry.regionVersion = impl.solidsVersion;
    entry.regionMin = regionMin;
    entry.regionMax = regionMax;
    entry.regionFloor = solids.first;
    return true;
}

}  // namespace

void CharacterController::setHeight(float height) {
    if (height == m_height) return;
    m_height = height;
    shapeChanged();
}

void CharacterController::setRadius(float radius) {
    if (radius == m_radius) return;
    m_radius = radius;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> CharacterController::makeShape(const Vec3& scale) const {
    float r = std::max(std::abs(m_radius) * std::max(scale.x, scale.z), 1e-4f);
    float straight = std::max(std::abs(m_height) * scale.y - 2 * r, 0.0f);
    return std::make_unique<btCapsuleShape>(r, straight);
}

uint32_t CharacterController::Move(const Vec3& motion) {
    if (!m_physics || !m_entry || !m_entry->inBullet) return CollisionNone;
    if (!(glm::length(motion) >= minMoveDistance) || !std::isfinite(glm::length(motion))) return m_flags;
    PhysicsWorld::Impl& impl = m_physics->impl();
    ColliderEntry& entry = *m_entry;
    Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    const Vec3 offset = center() * scale;
    const Vec3 start = t.position() + offset;
    if (entry.shapeDirty || t.version() != entry.syncedVersion) {
        // Only its transform changed (a walker turns before it moves, a
        // script may put it elsewhere): what refresh would do, by the start
        // worked out here from the same transform.
        if (!entry.shapeDirty && glm::abs(scale) == entry.shapeScale)
            impl.placeUpright(entry, start);
        else
            impl.refresh(entry);
    }
    if (!entry.inBullet) return CollisionNone;
    const Vec3 horizontal(motion.x, 0, motion.z);
    const float rise = std::max(motion.y, 0.0f);
    const float fall = std::max(-motion.y, 0.0f);
    const bool sideways = glm::length(horizontal) > 1e-6f;

    // The capsule rests a skin above the ground, so rising by the step offset
    // less the skin lifts its bottom exactly stepOffset above the ground:
    // whatever is lower passes beneath, whatever is higher is a wall.
    const float skin = std::max(skinWidth, 1e-3f);
    const float stepUp = sideways ? std::max(stepOffset - skin, 0.0f) : 0.0f;
    const float halfHeight = entry.capsuleHalf + entry.capsuleRadius;
    const float fastDrop = stepUp + fall;
    // Not a std::optional, which zeroes all of it (its capsules' list too)
    // on every move.
    Nearby around;
    Nearby* nearby = nullptr;
    if (rise == 0 && fastDrop > 0) {
        const float radius = entry.capsuleRadius;
        const float reach = radius + skin + kLookAhead + 0.05f;
        const Vec3 to = start + horizontal;
        // Across, also as far as sliding along a capsule may turn the way.
        const float across = reach + glm::length(horizontal);
        const Vec3 lo = glm::min(start, to) - Vec3(across, halfHeight + fastDrop + skin + kLookAhead + 0.05f, across);
        const Vec3 hi = glm::max(start, to) + Vec3(across, halfHeight + stepUp + reach, across);
        const float straight = entry.capsuleHalf;
        const OpenFloor::Sweep sweep{
            start, to, start.y - fall - straight, start.y + stepUp + straight, radius, skin + kLookAhead + 0.01f};
        around.lookAt(entry, lo, hi);
        nearby = &around;
        OpenFloor floor(entry, sweep, around);
        if (knowSolidsAround(impl, entry, lo, hi)) {
            // What the broadphase would have handed over: the remembered
            // solid where its bounds meet the box, and the upright colliders.
            if (const ColliderEntry* f = entry.regionFloor) {
                const btBroadphaseProxy& b = *f->object.getBroadphaseHandle();
                if (glm::all(glm::lessThanEqual(detail::fromBt(b.m_aabbMin), hi)) &&
                    glm::all(glm::lessThanEqual(lo, detail::fromBt(b.m_aabbMax))))
                    floor.consider(f);
            }
            impl.uprights.search(detail::toBt(lo), detail::toBt(hi),
                                 [&floor](const ColliderEntry& e) { floor.consider(&e); });
        } else {
            impl.broadphase.aabbTest(detail::toBt(lo), detail::toBt(hi), floor);
        }
        if (floor.open()) return finishMove(start, to - Vec3(0, fall, 0), offset, CollisionNone);
        const std::optional<float> top = floor.restingTop();
        const bool amongCapsules =
            floor.capsuleInTheWay() && floor.onlyCapsules() && (top || floor.nothingButCapsules());
        if (amongCapsules && top) around.standOn(floor.found(), *top, floor.inset());
        if (!amongCapsules) nearby = nullptr;
        if (top && !floor.capsuleInTheWay()) {
            // What the down sweep from the stepped-up height would meet: the
            // top, if within its reach, met a skin short.
            const float gap = start.y - halfHeight - *top;
            if (gap >= 0 && stepUp + gap >= skin) {
                const bool lands = stepUp + gap <= fastDrop + skin + kLookAhead;
                const float down = lands ? std::min(stepUp + gap - skin, fastDrop) : fastDrop;
                return finishMove(start, to + Vec3(0, stepUp - down, 0), offset,
                                  lands ? CollisionBelow : CollisionNone);
            }
        }
    }

    // The sweeps, with Bullet's queries or with what is known of the way.
    auto sweepMove = [&](Nearby* known, uint32_t& flags) {
        Mover probe(impl, *this, entry, std::numeric_limits<float>::infinity(), known);
        const Vec3 from = probe.depenetrate(start);
        // Where the feet may end up at most: anything higher is a wall or a ledge
        // out of reach.
        const float wallLevel =
            stepOffset - skin > 0 ? from.y - halfHeight + stepUp + rise : std::numeric_limits<float>::infinity();

        // `climb` is how far to rise for a step; the fall afterwards always
        // covers the full step, so a character walking down stairs (or a gentle
        // slope) keeps its feet on them.
        auto attempt = [&](float climb, Mover& m, bool& steppedOntoSteep) {
            Vec3 p = from;
            float climbed = 0;
            if (rise + climb > 0) {
                Vec3 q = m.slide(p, Vec3(0, rise + climb, 0), Mover::Phase::Up);
                climbed = q.y - p.y;
                p = q;
            }
            // The requested rise is served first; what is left of the climb is the step.
            float stepped = std::max(climbed - rise, 0.0f);
            if (sideways) p = m.slide(p, horizontal, Mover::Phase::Side);
            std::optional<SweepHit> ground;
            float drop = std::max(stepped, stepUp) + fall;
            if (drop > 0) p = m.slide(p, Vec3(0, -drop, 0), Mover::Phase::Down, &ground);
            bool landed = m.supportsLanding(p, ground);
            if (landed) m.flags |= CollisionBelow;
            steppedOntoSteep = stepped > 0 && ground && !landed;
            return p;
        };

        Mover m(impl, *this, entry, wallLevel, known);
        bool steep = false;
        Vec3 end = attempt(stepUp, m, steep);
        flags = m.flags;
        // Stepping up must not carry the character up a slope too steep to
        // walk: such a landing is undone and the move made without the step.
        if (steep) {
            Mover again(impl, *this, entry, wallLevel, known);
            end = attempt(0, again, steep);
            flags = again.flags;
        }
        return end;
    };

    uint32_t flags = CollisionNone;
    Vec3 end = sweepMove(nearby, flags);
    if (nearby && nearby->failed) end = sweepMove(nullptr, flags);
    return finishMove(start, end, offset, flags);
}

uint32_t CharacterController::finishMove(const Vec3& start, const Vec3& end, const Vec3& offset, uint32_t flags) {
    Transform& t = transform();
    t.setPosition(end - offset);
    // The controller moved only itself: its shape, scale and body are as the
    // start of the move left them, and so is `offset`.
    m_physics->impl().placeUpright(*m_entry, t.position() + offset);
    m_flags = flags;
    const Time& clock = time();
    float dt = clock.inFixedStep() ? clock.fixedDeltaTime() : clock.deltaTime();
    m_velocity = dt > 0 ? (end - start) / dt : Vec3(0);
    return m_flags;
}

bool CharacterController::SimpleMove(const Vec3& speed) {
    const Time& clock = time();
    float dt = clock.inFixedStep() ? clock.fixedDeltaTime() : clock.deltaTime();
    m_fallSpeed -= Rigidbody::kGravity.y * dt;
    Move(Vec3(speed.x * dt, -m_fallSpeed * dt, speed.z * dt));
    if (isGrounded()) m_fallSpeed = 0;
    return isGrounded();
}

void CharacterController::reflect(TypeBuilder<CharacterController>& t) {
    t.name("CharacterController")
        .base<Collider>()
        .property("height", &CharacterController::height, &CharacterController::setHeight)
        .property("radius", &CharacterController::radius, &CharacterController::setRadius)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("skinWidth", &CharacterController::skinWidth)
        .field("minMoveDistance", &CharacterController::minMoveDistance);
}

}  // namespace engine
