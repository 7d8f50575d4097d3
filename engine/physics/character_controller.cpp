#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/physics_internal.h"
#include "engine/scene/scene_object.h"

namespace engine {

using detail::ColliderEntry;
using detail::SweepHit;

namespace {

constexpr int kSlideIterations = 4;
// How far past the skin a sweep looks, so that resting contact is found.
constexpr float kLookAhead = 0.02f;

// One Move's worth of sweeps. A move runs in three phases, the way stairs
// are climbed: up (the requested rise plus the step offset), sideways
// (sliding along walls, walking up gentle slopes), then down (the step
// offset plus the requested fall), landing on what is below.
class Mover {
public:
    enum class Phase { Up, Side, Down };

    // Side hits at or above wallLevel are walls, however they lean: that is
    // where steps too high to climb begin.
    Mover(PhysicsWorld::Impl& impl, CharacterController& cc, ColliderEntry& entry, float wallLevel)
        : m_impl(impl),
          m_entry(entry),
          m_wallLevel(wallLevel),
          m_shape(static_cast<const btConvexShape&>(*entry.shape)),
          m_skin(std::max(cc.skinWidth, 1e-3f)),
          m_minGroundNormalY(std::cos(glm::radians(math::clamp(cc.slopeLimit, 0.0f, 90.0f)))),
          m_exclude([&entry](const ColliderEntry& other) {
              return &other == &entry || other.owner == entry.owner || other.sceneObject == entry.sceneObject;
          }) {}

    uint32_t flags = CollisionNone;

    // Out of whatever the capsule overlaps (after a reshape or a teleport).
    Vec3 depenetrate(Vec3 p) {
        for (int i = 0; i < kSlideIterations; ++i) {
            btTransform t;
            t.setIdentity();
            t.setOrigin(detail::toBt(p));
            m_entry.object.setWorldTransform(t);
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
            std::optional<SweepHit> hit = m_impl.sweepSolid(m_shape, p, p + dir * reach, m_exclude);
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
        Vec3 away = hit.point - p;
        away.y = 0;
        away = glm::length(away) > 1e-5f ? glm::normalize(away) : Vec3(0);
        Vec3 from = hit.point + away * 0.02f + Vec3(0, 0.1f, 0);
        for (const SweepHit& h : m_impl.rayAll(from, from - Vec3(0, 0.2f, 0), kAllLayers, false)) {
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
    ColliderEntry& m_entry;
    float m_wallLevel;
    const btConvexShape& m_shape;
    float m_skin;
    float m_minGroundNormalY;
    PhysicsWorld::Impl::Exclude m_exclude;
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

    OpenFloor(const PhysicsWorld::Impl::Exclude& exclude, const Sweep& sweep) : m_exclude(exclude), m_sweep(sweep) {}

    bool process(const btBroadphaseProxy* proxy) override {
        const ColliderEntry* e = detail::entryOf(proxy);
        if (!e || e->collider->isTrigger() || m_exclude(*e) || clearCapsule(*e)) return true;
        if (m_found || m_crowded) {
            m_crowded = true;
            return false;
        }
        m_found = e;
        return true;
    }

    // Nothing solid anywhere near.
    bool open() const { return !m_crowded && !m_found; }

    // The height of the top the capsule is over, when that is all it can meet.
    std::optional<float> restingTop() const {
        if (m_crowded || !m_found || m_found->rigidbody || !m_found->inBullet) return std::nullopt;
        if (m_found->shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return std::nullopt;
        const btTransform& w = m_found->object.getWorldTransform();
        // The box's own up must be the world's, either way round.
        if (std::abs(std::abs(float(w.getBasis().getColumn(1).y())) - 1.0f) > 1e-6f) return std::nullopt;
        const btVector3 half = static_cast<const btBoxShape&>(*m_found->shape).getHalfExtentsWithMargin();
        const float inset = m_sweep.radius + m_sweep.clearance;
        for (const Vec3& p : {m_sweep.from, m_sweep.to}) {
            const btVector3 local = w.invXform(detail::toBt(p));
            if (std::abs(float(local.x())) > float(half.x()) - inset ||
                std::abs(float(local.z())) > float(half.z()) - inset)
                return std::nullopt;
        }
        return float(w.getOrigin().y()) + float(half.y());
    }

private:
    // Another upright capsule (another character, mostly) that stays out of
    // the sweep's reach however the move goes.
    bool clearCapsule(const ColliderEntry& e) const {
        if (e.shape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
        const auto& capsule = static_cast<const btCapsuleShape&>(*e.shape);
        const btTransform& w = e.object.getWorldTransform();
        if (capsule.getUpAxis() != 1 || std::abs(float(w.getBasis().getColumn(1).y()) - 1.0f) > 1e-6f) return false;
        const Vec3 c = detail::fromBt(w.getOrigin());
        const float half = float(capsule.getHalfHeight());
        const float dv = std::max({0.0f, c.y - half - m_sweep.high, m_sweep.low - (c.y + half)});
        const glm::vec2 a(m_sweep.from.x, m_sweep.from.z), b(m_sweep.to.x, m_sweep.to.z), q(c.x, c.z);
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? math::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const glm::vec2 d = q - (a + ab * t);
        const float reach = m_sweep.radius + float(capsule.getRadius()) + m_sweep.clearance;
        return glm::dot(d, d) + dv * dv > reach * reach;
    }

    const PhysicsWorld::Impl::Exclude& m_exclude;
    Sweep m_sweep;
    const ColliderEntry* m_found = nullptr;
    bool m_crowded = false;
};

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
    if (entry.shapeDirty || t.version() != entry.syncedVersion) impl.refresh(entry);
    if (!entry.inBullet) return CollisionNone;

    const Vec3 offset = center() * t.lossyScale();
    const Vec3 start = t.position() + offset;
    const Vec3 horizontal(motion.x, 0, motion.z);
    const float rise = std::max(motion.y, 0.0f);
    const float fall = std::max(-motion.y, 0.0f);
    const bool sideways = glm::length(horizontal) > 1e-6f;

    // The capsule rests a skin above the ground, so rising by the step offset
    // less the skin lifts its bottom exactly stepOffset above the ground:
    // whatever is lower passes beneath, whatever is higher is a wall.
    const float skin = std::max(skinWidth, 1e-3f);
    const float stepUp = sideways ? std::max(stepOffset - skin, 0.0f) : 0.0f;
    const float halfHeight = float(static_cast<const btCapsuleShape&>(*entry.shape).getHalfHeight() +
                                   static_cast<const btCapsuleShape&>(*entry.shape).getRadius());
    const float fastDrop = stepUp + fall;
    if (rise == 0 && fastDrop > 0) {
        const btCapsuleShape& capsule = static_cast<const btCapsuleShape&>(*entry.shape);
        const float radius = float(capsule.getRadius());
        const float reach = radius + skin + kLookAhead + 0.05f;
        const Vec3 to = start + horizontal;
        const Vec3 lo = glm::min(start, to) - Vec3(reach, halfHeight + fastDrop + skin + kLookAhead + 0.05f, reach);
        const Vec3 hi = glm::max(start, to) + Vec3(reach, halfHeight + stepUp + reach, reach);
        PhysicsWorld::Impl::Exclude exclude = [&entry](const ColliderEntry& other) {
            return &other == &entry || other.owner == entry.owner || other.sceneObject == entry.sceneObject;
        };
        const float straight = float(capsule.getHalfHeight());
        const OpenFloor::Sweep sweep{
            start, to, start.y - fall - straight, start.y + stepUp + straight, radius, skin + kLookAhead + 0.01f};
        OpenFloor floor(exclude, sweep);
        impl.broadphase.aabbTest(detail::toBt(lo), detail::toBt(hi), floor);
        if (floor.open()) return finishMove(start, to - Vec3(0, fall, 0), offset, CollisionNone);
        if (std::optional<float> top = floor.restingTop()) {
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

    Mover probe(impl, *this, entry, std::numeric_limits<float>::infinity());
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

    Vec3 end;
    uint32_t flags = CollisionNone;
    {
        Mover m(impl, *this, entry, wallLevel);
        bool steep = false;
        end = attempt(stepUp, m, steep);
        flags = m.flags;
        // Stepping up must not carry the character up a slope too steep to
        // walk: such a landing is undone and the move made without the step.
        if (steep) {
            Mover again(impl, *this, entry, wallLevel);
            end = attempt(0, again, steep);
            flags = again.flags;
        }
    }

    return finishMove(start, end, offset, flags);
}

uint32_t CharacterController::finishMove(const Vec3& start, const Vec3& end, const Vec3& offset, uint32_t flags) {
    Transform& t = transform();
    t.setPosition(end - offset);
    // The controller moved only itself: its shape and body are as the sync
    // at the start of the move left them.
    m_physics->impl().refresh(*m_entry);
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
