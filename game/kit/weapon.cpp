/*
 * Turns input into shots, reloads and zoom for one weapon. update puts out an expired flash, eases
 * the zoom and then, while play is on, calls Fire or starts Reload. Fire asks canShoot, spends a
 * bullet, sends its pellets through spreadAround and firePellet, and starts Reload itself when the
 * clip runs empty. Reload is a routine that waits halfway; its reloading flag holds back shots and
 * a second reload until it finishes or onDisable clears it.
 */
#include "game/kit/weapon.h"

#include <algorithm>
#include <cmath>

#include "engine/components/audio_source.h"
#include "engine/components/camera.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/kit/mouse_look.h"
#include "game/kit/shot_noise.h"
#include "game/kit/weapon_impact.h"
#include "game/state/static_variables.h"

namespace game {

using SV = StaticVariables;

namespace {

// A direction within `degrees` of `forward`, uniform over the cone's disc.
engine::Vec3 spreadAround(const engine::Vec3& forward, float degrees, engine::Random& random) {
    if (degrees <= 0) return forward;
    // The cross product with the world's up vanishes when forward is nearly vertical, so the x
    // axis takes its place there.
    const engine::Vec3 side = engine::math::normalizeSafe(
        glm::cross(forward, std::abs(forward.y) > 0.99f ? engine::Vec3(1, 0, 0) : engine::Vec3(0, 1, 0)));
    const engine::Vec3 up = glm::cross(side, forward);
    const float angle = random.range(0.0f, 6.2831853f);
    // The square root makes the points even over the disc's area. A random value of 0.25 lands at
    // half the radius, and the inner half of the radius does hold a quarter of the area; without
    // the root, shots would crowd the centre.
    const float off = std::tan(glm::radians(degrees)) * std::sqrt(random.value());
    return engine::math::normalizeSafe(forward + (side * std::cos(angle) + up * std::sin(angle)) * off);
}

}  // namespace

bool Weapon::canShoot() const {
    return !SV::Function && !reloading && (melee || bulletsLeft > 0) && world().time().timePrecise() >= m_nextShot;
}

void Weapon::Fire() {
    if (!canShoot()) return;
    // Counted from the moment of this shot: one fired at 10.00 with an interval of 0.15 allows the
    // next from 10.15 on.
    m_nextShot = world().time().timePrecise() + fireInterval;
    if (!melee) --bulletsLeft;
    ++shotsFired;
    engine::Camera* camera = aimCamera.get();
    // Without a camera no ray is cast, but the bullet, the noise, the flash and the sound still
    // happen.
    if (camera) {
        engine::Camera::Ray ray = camera->viewportPointToRay({0.5f, 0.5f});
        // Aimed through the sights a gun keeps a third of its spread.
        const float cone = aiming ? spread / 3 : spread;
        // A pellet count of 0 or less still fires one ray.
        for (int p = 0; p < std::max(1, pellets); ++p)
            firePellet(ray.origin, spreadAround(ray.direction, cone, world().random()));
    }
    if (engine::SceneObject* body = shooter.get()) {
        if (auto* look = body->getComponent<MouseLook>()) look->pitch -= recoil;
        if (!melee) ShotNoise::emit(world(), body->transform().position(), hearingRadius, body);
    }
    if (engine::SceneObject* flash = muzzleFlash.get()) {
        flash->setActive(true);
        m_flashUntil = world().time().timePrecise() + muzzleFlashTime;
    }
    if (auto* source = object().getComponent<engine::AudioSource>(); source && !fireSound.empty())
        source->PlayOneShot(fireSound);
    // Started without looking at the spare bullets, since Reload returns at once when there are
    // none.
    if (!melee && bulletsLeft == 0) startRoutine(Reload(), "Reload");
}

void Weapon::firePellet(const engine::Vec3& origin, const engine::Vec3& direction) {
    engine::QueryOptions options;
    options.maxDistance = range;
    options.hitTriggers = false;
    // All hits are fetched rather than the first alone, so that the shooter's own colliders can be
    // passed over. The loop relies on the hits coming nearest first and ends at the first one that
    // counts.
    for (const engine::RaycastHit& hit : engine::physics::raycastAll(world(), origin, direction, options)) {
        engine::SceneObject* o = hit.object();
        if (!o) continue;
        // The shooter's own body is in the way only in third-person view.
        if (const engine::SceneObject* body = shooter.get(); body && (o == body || o->isDescendantOf(*body))) continue;
        resolveShot(world(), hit, damage, direction);
        break;
    }
}

engine::Routine Weapon::Reload() {
    if (melee || SV::Function || reloading || spareBullets <= 0 || bulletsLeft >= bulletsPerClip) co_return;
    reloading = true;
    if (auto* source = object().getComponent<engine::AudioSource>(); source && !reloadSound.empty())
        source->PlayOneShot(reloadSound);
    co_await engine::Wait{reloadTime};
    // Worked out after the wait, so spare bullets gained meanwhile are used. With a clip of 30, 12
    // left and 10 spare, it takes min(10, 18) = 10, leaving 22 loaded and none spare.
    int taken = std::min(spareBullets, bulletsPerClip - bulletsLeft);
    bulletsLeft += taken;
    spareBullets -= taken;
    reloading = false;
}

void Weapon::start() {
    if (engine::Camera* camera = aimCamera.get()) m_normalFieldOfView = camera->fieldOfView;
    if (engine::SceneObject* flash = muzzleFlash.get()) flash->setActive(false);
}

// Called in each update, also with false, because the view needs several frames to ease back after
// the button is let go.
void Weapon::aim(bool on) {
    aiming = on && zoomFieldOfView > 0;
    engine::Camera* camera = aimCamera.get();
    if (!camera || zoomFieldOfView <= 0) return;
    // Catches the normal view if start had no camera to read it from.
    if (m_normalFieldOfView <= 0) m_normalFieldOfView = camera->fieldOfView;
    const float wanted = aiming ? zoomFieldOfView : m_normalFieldOfView;
    // Quick but not a cut: about a tenth of a second to settle.
    const float k = std::min(1.0f, world().time().deltaTime() * 20);
    // Closes a share of the remaining gap per frame. At 60 frames a second k is 1/3, so going from
    // 60 to 30 degrees gives 50, then about 43.3. The cap of 1 keeps a frame longer than 0.05
    // seconds from overshooting.
    camera->fieldOfView += (wanted - camera->fieldOfView) * k;
    // Easing by a share never quite arrives, so the last bit is snapped.
    if (std::abs(camera->fieldOfView - wanted) < 0.05f) camera->fieldOfView = wanted;
}

void Weapon::onDisable() {
    // Switching weapons ends a reload under way (its routine ends with the
    // object); the clip stays as it was. The view leaves the sights.
    reloading = false;
    aiming = false;
    // Set in one step, as a disabled weapon has no more updates to ease with.
    if (engine::Camera* camera = aimCamera.get(); camera && zoomFieldOfView > 0 && m_normalFieldOfView > 0)
        camera->fieldOfView = m_normalFieldOfView;
    if (engine::SceneObject* flash = muzzleFlash.get()) flash->setActive(false);
}

void Weapon::update() {
    // Checked before the test for play, so a flash also goes out after the controls are taken
    // away. -1 means that no flash is waiting.
    if (m_flashUntil >= 0 && world().time().timePrecise() >= m_flashUntil) {
        m_flashUntil = -1;
        if (engine::SceneObject* flash = muzzleFlash.get()) flash->setActive(false);
    }
    const bool playing = SV::CanControl && !SV::Paused;
    const engine::Input& input = world().input();
    // Comes before Fire, so a shot in the same frame already has the narrower cone. Losing the
    // controls counts as letting go of the sights.
    aim(playing && (input.mouseButton(1) || input.button("Aim")));
    if (!playing) return;
    if (automatic ? input.button("Fire1") : input.buttonDown("Fire1")) Fire();
    if (input.buttonDown("Reload")) startRoutine(Reload(), "Reload");
}

void Weapon::reflect(engine::TypeBuilder<Weapon>& t) {
    t.name("Weapon")
        .base<engine::Behaviour>()
        .field("weaponName", &Weapon::weaponName)
        .field("damage", &Weapon::damage)
        .field("range", &Weapon::range)
        .field("fireInterval", &Weapon::fireInterval)
        .field("spread", &Weapon::spread)
        .field("pellets", &Weapon::pellets)
        .field("automatic", &Weapon::automatic)
        .field("melee", &Weapon::melee)
        .field("recoil", &Weapon::recoil)
        .field("zoomFieldOfView", &Weapon::zoomFieldOfView)
        .field("hearingRadius", &Weapon::hearingRadius)
        .field("bulletsPerClip", &Weapon::bulletsPerClip)
        .field("reloadTime", &Weapon::reloadTime)
        .field("owned", &Weapon::owned)
        .field("aimCamera", &Weapon::aimCamera)
        .field("shooter", &Weapon::shooter)
        .field("muzzleFlash", &Weapon::muzzleFlash)
        .field("muzzleFlashTime", &Weapon::muzzleFlashTime)
        .field("fireSound", &Weapon::fireSound)
        .field("reloadSound", &Weapon::reloadSound)
        .field("bulletsLeft", &Weapon::bulletsLeft)
        .field("spareBullets", &Weapon::spareBullets)
        .field("reloading", &Weapon::reloading)
        .field("aiming", &Weapon::aiming)
        .field("shotsFired", &Weapon::shotsFired)
        .op("Fire", &Weapon::Fire)
        .op("Reload", &Weapon::Reload);
}

}  // namespace game
