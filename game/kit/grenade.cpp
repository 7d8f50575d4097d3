#include "game/kit/grenade.h"

#include <algorithm>

#include "engine/components/audio_source.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/kit/explosive_object.h"
#include "game/kit/kit_log.h"

namespace game {

namespace {
// Kept between the sphere and what it rests on: a sweep that starts
// touching a surface would not see it and fall through.
constexpr float kSkin = 0.01f;
// Blows softer than this are rolling, not bounces (no sound, not counted).
constexpr float kBounceSpeed = 1.0f;
// Surfaces facing up at least this much are floors the grenade can rest on.
constexpr float kFloor = 0.7f;
}  // namespace

bool Grenade::sweep(const engine::Vec3& at, const engine::Vec3& move, float& outDistance, engine::Vec3& outNormal) {
    const float length = glm::length(move);
    if (length < 1e-6f) return false;
    const engine::Vec3 direction = move / length;
    const engine::SceneObject* body = thrower.get();
    auto passes = [&](const engine::RaycastHit& hit) {
        const engine::SceneObject* o = hit.object();
        return !o || o == &object() || o->isDescendantOf(object()) || (body && (o == body || o->isDescendantOf(*body)));
    };
    auto take = [&](const engine::RaycastHit& hit, float distance) {
        outDistance = std::max(0.0f, distance);
        outNormal = engine::math::normalizeSafe(hit.normal);
        if (glm::length(outNormal) < 0.5f) outNormal = -direction;
        return true;
    };
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(world());
    engine::QueryOptions options;
    options.maxDistance = length;
    options.hitTriggers = false;
    for (const engine::RaycastHit& hit : physics.sphereCastAll(at, radius, direction, options))
        if (!passes(hit)) return take(hit, hit.distance);
    // A ray from the centre backs the sweep up head-on.
    options.maxDistance = length + radius;
    for (const engine::RaycastHit& hit : physics.raycastAll(at, direction, options))
        if (!passes(hit)) return take(hit, hit.distance - radius);
    return false;
}

void Grenade::Throw(const engine::Vec3& from, const engine::Vec3& launch, engine::SceneObject* body) {
    if (thrown || exploded) return;
    thrown = true;
    thrower = body;
    velocity = launch;
    object().setParent(nullptr, true);
    m_fuseAt = world().time().timePrecise() + fuseTime;
    if (auto* source = object().getComponent<engine::AudioSource>(); source && !throwSound.empty())
        source->PlayOneShot(throwSound);
    const engine::Vec3 hand = transform().position();
    float distance = 0;
    engine::Vec3 normal;
    if (sweep(from, hand - from, distance, normal))
        transform().setPosition(from + engine::math::normalizeSafe(hand - from) * distance + normal * kSkin);
}

bool Grenade::settle(engine::Vec3& at) {
    // A sphere that grazes a surface is not reported by a sweep (it counts
    // as starting inside it), so a grenade skidding along the floor would
    // sink through it under gravity; a ray down from above its centre sees
    // the floor however close it is.
    engine::QueryOptions options;
    options.maxDistance = 2 * radius;
    options.hitTriggers = false;
    const engine::SceneObject* body = thrower.get();
    for (const engine::RaycastHit& hit :
         engine::physics::raycastAll(world(), at + engine::math::kUp * radius, -engine::math::kUp, options)) {
        const engine::SceneObject* o = hit.object();
        if (!o || o == &object() || o->isDescendantOf(object()) || (body && (o == body || o->isDescendantOf(*body))))
            continue;
        const engine::Vec3 normal = engine::math::normalizeSafe(hit.normal);
        const float height = hit.distance - radius;  // of the centre over the surface
        if (normal.y < kFloor || height >= radius) return false;
        at.y += radius + kSkin - height;
        bounce(normal);
        return true;
    }
    return false;
}

void Grenade::bounce(const engine::Vec3& normal) {
    const float into = -glm::dot(velocity, normal);
    if (into <= 0) return;
    engine::Vec3 along = velocity + normal * into;
    const float speed = glm::length(along);
    // Friction takes speed along the surface in proportion to the blow.
    const float loss = friction * (1 + bounciness) * into;
    along = speed > loss ? along * (1 - loss / speed) : engine::Vec3(0);
    velocity = along + normal * (into * bounciness);
    if (into < kBounceSpeed) return;
    ++bounces;
    if (auto* source = object().getComponent<engine::AudioSource>(); source && !source->clip.empty())
        source->PlayOneShot(source->clip);
}

void Grenade::tumble(const engine::Vec3& moved) {
    engine::SceneObject* shown = object().children().empty() ? nullptr : object().children().front().get();
    const engine::Vec3 axis = glm::cross(engine::math::kUp, moved);
    if (!shown || glm::length(axis) < 1e-6f || spin == 0) return;
    const float degrees = glm::degrees(glm::length(moved) / std::max(radius, 0.01f)) * spin;
    shown->transform().setRotation(engine::math::angleAxis(degrees, glm::normalize(axis)) *
                                   shown->transform().rotation());
}

void Grenade::fixedUpdate() {
    if (!thrown || resting || exploded) return;
    const float dt = world().time().fixedDeltaTime();
    velocity += engine::Rigidbody::kGravity * dt;
    const engine::Vec3 start = transform().position();
    engine::Vec3 at = start;
    // A step may meet more than one surface (a corner): each takes the
    // rest of the step's time from where the last one left it.
    float share = 1;
    for (int contact = 0; contact < 4 && share > 0; ++contact) {
        const engine::Vec3 move = velocity * (dt * share);
        const float length = glm::length(move);
        float distance = 0;
        engine::Vec3 normal;
        if (length < 1e-6f || !sweep(at, move, distance, normal)) {
            at += move;
            break;
        }
        const float travel = std::min(distance, length);
        // Kept kSkin off the surface along its normal, whatever the angle
        // the grenade came in at.
        at += move * (travel / length) + normal * kSkin;
        share *= 1 - travel / length;
        bounce(normal);
        if (normal.y >= kFloor && glm::length(velocity) < restSpeed) {
            resting = true;
            velocity = engine::Vec3(0);
            break;
        }
    }
    if (!resting && settle(at) && glm::length(velocity) < restSpeed) {
        resting = true;
        velocity = engine::Vec3(0);
    }
    tumble(at - start);
    transform().setPosition(at);
}

void Grenade::Detonate() {
    if (exploded) return;
    exploded = true;
    velocity = engine::Vec3(0);
    m_goneAt = world().time().timePrecise() + lingerTime;
    if (auto* explosive = object().getComponent<ExplosiveObject>())
        explosive->Explode();
    else
        logOnce(log(), object().path() + ": a grenade without an ExplosiveObject cannot explode");
}

void Grenade::update() {
    // Another blast (or a shot) may have set the charge off before the fuse.
    if (auto* explosive = object().getComponent<ExplosiveObject>(); explosive && explosive->exploded && !exploded)
        Detonate();
    if (thrown && !exploded && world().time().timePrecise() >= m_fuseAt) Detonate();
    if (exploded && world().time().timePrecise() >= m_goneAt) world().destroy(object());
}

void Grenade::reflect(engine::TypeBuilder<Grenade>& t) {
    t.name("Grenade")
        .base<engine::Behaviour>()
        .field("fuseTime", &Grenade::fuseTime)
        .field("radius", &Grenade::radius)
        .field("bounciness", &Grenade::bounciness)
        .field("friction", &Grenade::friction)
        .field("restSpeed", &Grenade::restSpeed)
        .field("lingerTime", &Grenade::lingerTime)
        .field("spin", &Grenade::spin)
        .field("throwSound", &Grenade::throwSound)
        .field("thrown", &Grenade::thrown)
        .field("resting", &Grenade::resting)
        .field("exploded", &Grenade::exploded)
        .field("bounces", &Grenade::bounces)
        .field("velocity", &Grenade::velocity)
        .field("thrower", &Grenade::thrower)
        .op("Detonate", &Grenade::Detonate);
}

}  // namespace game
