/*
 * Runs a guard's senses, its four-state behaviour and its gun. Per frame, update first expires the
 * muzzle flash, then turns new hits into an alarm through HearShot, then tests sight with canSee,
 * and finally acts on the resulting state by turning, moving and shooting. Sight overrides
 * whatever state the guard was in, while sound and hits do not interrupt Combat. Patrol walking
 * belongs to the WaypointPatrol components, which setPatrol switches off while the guard is busy
 * and on again when it gives up. Timers are absolute game times compared with the current one.
 */
#include "game/kit/guard_combat.h"

#include <algorithm>
#include <cmath>

#include "engine/components/animator.h"
#include "engine/components/audio_source.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/characters/waypoint_patrol.h"
#include "game/kit/first_person_player.h"
#include "game/kit/npc_damage.h"
#include "game/kit/shot_noise.h"
#include "game/state/static_variables.h"

namespace game {

using SV = StaticVariables;

namespace {
// The player's chest above its feet: what the guard looks and shoots at.
constexpr float kChest = 1.2f;
// Half a metre below the standing chest, so a low wall can block the ray to a crouching player
// while a standing one is still seen over it.
constexpr float kCrouchedChest = 0.7f;
// A guard's own shot is heard by the others this far.
constexpr float kShotHeard = 25;

// Gates both hearing and the main part of update, so guards neither react nor fire while the game
// is paused, the player lacks control or the mission is over.
bool playing() { return SV::CanControl && !SV::Paused && !SV::LevelComplete && !SV::LevelFailed; }

}  // namespace

void GuardCombat::start() {
    // Takes over the count so far, so that hits received before the start are not mistaken for new
    // ones in update.
    if (auto* hp = object().getComponent<NpcDamage>()) m_hitsSeen = hp->hits;
    if (engine::SceneObject* flash = muzzleFlash.get()) flash->setActive(false);
}

FirstPersonPlayer* GuardCombat::player() {
    // The search through the world is repeated only while the cached reference is empty.
    if (!m_player) m_player = world().findObjectOfType<FirstPersonPlayer>();
    return m_player.get();
}

bool GuardCombat::canSee(const FirstPersonPlayer& target) {
    ++conesChecked;
    const engine::Vec3 eye = transform().position() + engine::Vec3(0, eyeHeight, 0);
    const engine::Vec3 aimAt =
        target.transform().position() + engine::Vec3(0, target.crouching ? kCrouchedChest : kChest, 0);
    const engine::Vec3 line = aimAt - eye;
    // The factors multiply: at the defaults a crouching player is seen up to 18 * 1 * 0.55 = 9.9
    // m, and at lightLevel 0.5 up to 4.95 m.
    const float reach = viewDistance * std::clamp(lightLevel, 0.0f, 1.0f) * (target.crouching ? crouchFactor : 1.0f);
    const float d2 = glm::dot(line, line);
    // Compares squares to put off the root until it is needed. The lower bound keeps the division
    // by d below from dividing by zero.
    if (d2 > reach * reach || d2 < 1e-6f) return false;
    const float d = std::sqrt(d2);
    engine::Vec3 ahead = transform().forward();
    ahead.y = 0;
    engine::Vec3 flat = line;
    flat.y = 0;
    // The cone is measured on the ground plane, so a height difference counts towards the distance
    // but not the angle. A smaller cosine means a wider angle: at 55 degrees the limit is about
    // 0.57. Within 0.3 m horizontally the direction means little, so the cone is skipped.
    if (glm::length(flat) > 0.3f && glm::dot(engine::math::normalizeSafe(ahead), engine::math::normalizeSafe(flat)) <
                                        std::cos(glm::radians(viewAngle)))
        return false;
    ++raysCast;
    engine::QueryOptions options;
    options.maxDistance = d + 0.5f;
    options.hitTriggers = false;
    const engine::SceneObject& body = target.object();
    // The first hit that is not the guard itself decides: the player's body means seen, anything
    // else blocks the view. This needs the hits nearest first.
    for (const engine::RaycastHit& hit : engine::physics::raycastAll(world(), eye, line / d, options)) {
        engine::SceneObject* o = hit.object();
        if (!o || o == &object() || o->isDescendantOf(object())) continue;
        return o == &body || o->isDescendantOf(body);
    }
    return false;
}

void GuardCombat::HearShot(const engine::Vec3& where) {
    if (!enabled() || !playing()) return;
    m_heardAt = where;
    // A guard in Combat keeps fighting, and one already in Alert turns to the new point without
    // restarting its timer.
    if (state == GuardState::Patrol || state == GuardState::Search) {
        state = GuardState::Alert;
        m_alertSince = world().time().timePrecise();
        setPatrol(false);
    }
    if (state == GuardState::Search) lastKnown = where;
}

void GuardCombat::setPatrol(bool on) {
    for (WaypointPatrol* walk : object().getComponents<WaypointPatrol>()) walk->setEnabled(on);
    if (auto* animator = object().getComponent<engine::Animator>()) animator->SetBool("IsAlert", !on);
}

void GuardCombat::turnTowards(const engine::Vec3& point, float dt) {
    engine::Vec3 to = point - transform().position();
    to.y = 0;
    if (glm::length(to) < 1e-3f) return;
    const float want = glm::degrees(std::atan2(to.x, to.z));
    const float have = transform().eulerAngles().y;
    // Wraps the difference into -180 up to 180 so the guard turns the short way. With want -170
    // and have 170, -340 + 540 = 200, and 200 - 180 gives 20 degrees instead of -340.
    float diff = std::fmod(want - have + 540.0f, 360.0f) - 180.0f;
    const float step = turnSpeed * dt;
    diff = std::clamp(diff, -step, step);
    transform().setEulerAngles({0, have + diff, 0});
}

void GuardCombat::moveTowards(const engine::Vec3& point, float dt) {
    engine::Vec3 to = point - transform().position();
    to.y = 0;
    // Stops short of the point, so the guard does not jitter back and forth across it.
    if (glm::length(to) < 0.3f) return;
    const engine::Vec3 step = engine::math::normalizeSafe(to) * moveSpeed * dt;
    if (auto* controller = object().getComponent<engine::CharacterController>(); controller && controller->enabled())
        controller->Move(step);
    else
        transform().translate(step);
}

void GuardCombat::shoot(FirstPersonPlayer& target, float distance) {
    const double now = world().time().timePrecise();
    // update calls this on each Combat frame with the player in sight; this test alone sets the
    // rate of fire.
    if (now < m_nextShot) return;
    m_nextShot = now + fireInterval;
    ++shotsFired;
    // k runs from 0 at nearDistance to 1 at viewDistance. At the default values and 11 m, k = 7 /
    // 14 = 0.5 and the chance is 0.85 - 0.7 * 0.5 = 0.5. The 0.01 floor avoids dividing by zero
    // when the two distances are equal.
    const float k = std::clamp((distance - nearDistance) / std::max(0.01f, viewDistance - nearDistance), 0.0f, 1.0f);
    const float chance = hitChanceNear + (hitChanceFar - hitChanceNear) * k;
    // A hit is a dice roll, not a traced bullet; the clear line comes from canSee earlier in the
    // same frame.
    if (world().random().value() < chance) target.ApplyDamageFrom(damage, transform().position());
    if (engine::SceneObject* flash = muzzleFlash.get()) {
        flash->setActive(true);
        m_flashUntil = now + 0.06;
    }
    if (auto* source = object().getComponent<engine::AudioSource>(); source && !fireSound.empty())
        source->PlayOneShot(fireSound);
    if (auto* animator = object().getComponent<engine::Animator>()) animator->SetTrigger("Shoot");
    ShotNoise::emit(world(), transform().position(), kShotHeard, &object());
}

void GuardCombat::update() {
    const double now = world().time().timePrecise();
    const float dt = world().time().deltaTime();
    // Handled before the early return below, so a flash can still go out when the guard has
    // stopped acting. -1 means none is pending.
    if (m_flashUntil >= 0 && now >= m_flashUntil) {
        m_flashUntil = -1;
        if (engine::SceneObject* flash = muzzleFlash.get()) flash->setActive(false);
    }
    FirstPersonPlayer* target = player();
    // A body held still is out of play: the race's runner has the controls,
    // or a detector has caught the player and the mission is ending.
    const engine::Rigidbody* held = target ? target->object().getComponent<engine::Rigidbody>() : nullptr;
    if (!playing() || !target || target->dead || (held && held->isKinematic)) {
        seesPlayer = false;
        return;
    }
    // A hit is as good as a shout: turn to where it came from.
    if (auto* hp = object().getComponent<NpcDamage>(); hp && hp->hits != m_hitsSeen) {
        // Updated in Combat too, or a hit taken during the fight would raise an alarm after it.
        m_hitsSeen = hp->hits;
        if (state != GuardState::Combat) {
            HearShot(hp->lastAttacker);
            lastKnown = hp->lastAttacker;
        }
    }
    seesPlayer = canSee(*target);
    const engine::Vec3 at = target->transform().position();
    if (seesPlayer) {
        if (state != GuardState::Combat) {
            setPatrol(false);
            // The first shot waits for the guard to raise its gun.
            m_nextShot = std::max(m_nextShot, now + reactionTime);
        }
        state = GuardState::Combat;
        // Refreshed on every frame with sight, so the search time counts from the last glimpse.
        m_lastSeen = now;
        lastKnown = at;
    }
    switch (state) {
        case GuardState::Patrol:
            break;
        case GuardState::Alert:
            turnTowards(m_heardAt, dt);
            if (now - m_alertSince > loseTime) {
                state = GuardState::Patrol;
                setPatrol(true);
            }
            break;
        case GuardState::Combat: {
            if (!seesPlayer) {
                state = GuardState::Search;
                break;
            }
            turnTowards(at, dt);
            const float distance = glm::length(at - transform().position());
            auto* hp = object().getComponent<NpcDamage>();
            // With a maximum of 100, a guard at 50 still fights normally and one at 49 looks for
            // cover.
            const bool hurt = hp && hp->maxHitPoints > 0 && hp->hitPoints < hp->maxHitPoints / 2;
            engine::SceneObject* cover = hurt ? world().findWithTag("Cover") : nullptr;
            if (cover && glm::length(cover->transform().position() - transform().position()) < 10) {
                // Behind the cover as the player sees it.
                const engine::Vec3 away = engine::math::normalizeSafe(cover->transform().position() - at) * 1.2f;
                // The spot lies 1.2 m past the cover on the line from the player: player at 0 and
                // cover at 5 gives 6.2.
                moveTowards(cover->transform().position() + away, dt);
            } else if (distance > keepDistance) {
                moveTowards(at, dt);
            }
            shoot(*target, distance);
            break;
        }
        case GuardState::Search:
            turnTowards(lastKnown, dt);
            moveTowards(lastKnown, dt);
            // Arriving does not end the search; the guard waits at the spot until the time is up.
            if (now - m_lastSeen > loseTime) {
                state = GuardState::Patrol;
                setPatrol(true);
            }
            break;
    }
}

void GuardCombat::onDisable() {
    seesPlayer = false;
    // A disabled guard gets no update to put the flash out, so it is done here.
    if (engine::SceneObject* flash = muzzleFlash.get()) flash->setActive(false);
}

void GuardCombat::reflect(engine::TypeBuilder<GuardCombat>& t) {
    t.name("GuardCombat")
        .base<engine::Component>()
        .field("viewDistance", &GuardCombat::viewDistance)
        .field("viewAngle", &GuardCombat::viewAngle)
        .field("crouchFactor", &GuardCombat::crouchFactor)
        .field("lightLevel", &GuardCombat::lightLevel)
        .field("eyeHeight", &GuardCombat::eyeHeight)
        .field("turnSpeed", &GuardCombat::turnSpeed)
        .field("moveSpeed", &GuardCombat::moveSpeed)
        .field("keepDistance", &GuardCombat::keepDistance)
        .field("loseTime", &GuardCombat::loseTime)
        .field("fireInterval", &GuardCombat::fireInterval)
        .field("damage", &GuardCombat::damage)
        .field("nearDistance", &GuardCombat::nearDistance)
        .field("hitChanceNear", &GuardCombat::hitChanceNear)
        .field("hitChanceFar", &GuardCombat::hitChanceFar)
        .field("reactionTime", &GuardCombat::reactionTime)
        .field("muzzleFlash", &GuardCombat::muzzleFlash)
        .field("fireSound", &GuardCombat::fireSound)
        .field("state", &GuardCombat::state)
        .field("seesPlayer", &GuardCombat::seesPlayer)
        .field("shotsFired", &GuardCombat::shotsFired)
        .field("lastKnown", &GuardCombat::lastKnown);
}

}  // namespace game
