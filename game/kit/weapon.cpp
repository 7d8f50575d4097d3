#include "game/kit/weapon.h"

#include <algorithm>

#include "engine/components/camera.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/kit/npc_damage.h"
#include "game/state/static_variables.h"

namespace game {

void Weapon::Fire() {
    if (StaticVariables::Function || reloading || bulletsLeft <= 0) return;
    if (world().time().timePrecise() < m_nextShot) return;
    m_nextShot = world().time().timePrecise() + fireInterval;
    --bulletsLeft;
    engine::Camera* camera = aimCamera.get();
    if (!camera) return;
    engine::Camera::Ray ray = camera->viewportPointToRay({0.5f, 0.5f});
    engine::QueryOptions options;
    options.maxDistance = range;
    options.hitTriggers = false;
    for (const engine::RaycastHit& hit : engine::physics::raycastAll(world(), ray.origin, ray.direction, options)) {
        engine::SceneObject* o = hit.object();
        if (!o) continue;
        // The shooter's own body is in the way only in third-person view.
        if (const engine::SceneObject* body = shooter.get(); body && (o == body || o->isDescendantOf(*body))) continue;
        if (NpcDamage* target = o->getComponentInParent<NpcDamage>()) target->ApplyDamage(damage);
        break;
    }
}

engine::Routine Weapon::Reload() {
    if (StaticVariables::Function || reloading || spareBullets <= 0 || bulletsLeft >= bulletsPerClip) co_return;
    reloading = true;
    co_await engine::Wait{reloadTime};
    int taken = std::min(spareBullets, bulletsPerClip - bulletsLeft);
    bulletsLeft += taken;
    spareBullets -= taken;
    reloading = false;
}

void Weapon::onDisable() {
    // Switching weapons ends a reload under way (its routine ends with the
    // object); the clip stays as it was.
    reloading = false;
}

void Weapon::update() {
    if (!StaticVariables::CanControl) return;
    const engine::Input& input = world().input();
    if (input.button("Fire1")) Fire();
    if (input.buttonDown("Reload")) startRoutine(Reload(), "Reload");
}

void Weapon::reflect(engine::TypeBuilder<Weapon>& t) {
    t.name("Weapon")
        .base<engine::Behaviour>()
        .field("damage", &Weapon::damage)
        .field("range", &Weapon::range)
        .field("fireInterval", &Weapon::fireInterval)
        .field("bulletsPerClip", &Weapon::bulletsPerClip)
        .field("reloadTime", &Weapon::reloadTime)
        .field("aimCamera", &Weapon::aimCamera)
        .field("shooter", &Weapon::shooter)
        .field("bulletsLeft", &Weapon::bulletsLeft)
        .field("spareBullets", &Weapon::spareBullets)
        .field("reloading", &Weapon::reloading)
        .op("Fire", &Weapon::Fire)
        .op("Reload", &Weapon::Reload);
}

}  // namespace game
