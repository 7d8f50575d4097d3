// Weapon: one gun of the player's weapon holder. It fires along the centre
// of aimCamera's view, hitting the nearest solid collider within range; an
// NpcDamage on the hit object or one of its parents takes the damage.
//
// While the player works on a device (StaticVariables.Function) the weapon
// neither fires nor reloads.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
}

namespace game {

class Weapon : public engine::Behaviour {
public:
    float damage = 25;
    float range = 100;
    float fireInterval = 0.15f;  // seconds of game time between shots
    int bulletsPerClip = 30;
    float reloadTime = 1.5f;
    engine::Ref<engine::Camera> aimCamera;
    engine::Ref<engine::SceneObject> shooter;  // the player body, never hit by its own shots

    // State: the loaded and the spare ammunition.
    int bulletsLeft = 30;
    int spareBullets = 90;
    bool reloading = false;

    // One shot, when loaded, not reloading and not working on a device.
    void Fire();
    // Refills the clip from the spare ammunition after reloadTime.
    engine::Routine Reload();

    // "Fire1" held fires while the player has the controls; "Reload" reloads.
    void update() override;
    void onDisable() override;

    static void reflect(engine::TypeBuilder<Weapon>& t);

private:
    double m_nextShot = 0;
};

}  // namespace game
