// Weapon: one gun of the player's weapon holder. A shot is a ray (a pellet
// fan for a shotgun) from the centre of aimCamera's view, spread by the
// weapon's cone, that stops at the nearest solid collider within range.
// What it hits takes the damage (a character's NpcDamage, an explosive),
// reacts as a range target (weapon_impact.h) and shows an impact mark; the
// shot itself kicks the view up, flashes at the muzzle, plays its sound and
// is heard by the characters around (ShotNoise).
//
// "Fire1" fires while the player has the controls and play is not paused
// (held for an automatic weapon, one shot a press otherwise); "Reload"
// reloads, and an empty clip reloads by itself. While the player works on a
// device (StaticVariables.Function) the weapon neither fires nor reloads.
// The right mouse button (or "Aim", the touch zoom) narrows aimCamera's
// field of view to zoomFieldOfView while held; 0 means the weapon does not
// aim.
#pragma once

#include <string>

#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
struct RaycastHit;
}  // namespace engine

namespace game {

class Weapon : public engine::Behaviour {
public:
    std::string weaponName;
    float damage = 25;
    float range = 100;
    float fireInterval = 0.15f;  // seconds of game time between shots
    float spread = 0.5f;         // degrees off the view centre, at most
    int pellets = 1;             // rays a shot
    bool automatic = false;      // fires while held
    bool melee = false;          // a blade: needs no ammunition, makes no noise
    float recoil = 1;            // degrees the view kicks up a shot
    float zoomFieldOfView = 0;   // while aiming; 0: the weapon does not aim
    float hearingRadius = 30;    // how far characters hear the shot
    int bulletsPerClip = 30;
    float reloadTime = 1.5f;
    bool owned = false;  // the player carries it: it can be selected
    engine::Ref<engine::Camera> aimCamera;
    engine::Ref<engine::SceneObject> shooter;      // the player body, never hit by its own shots
    engine::Ref<engine::SceneObject> muzzleFlash;  // shown for a moment at each shot
    float muzzleFlashTime = 0.05f;
    engine::AudioClip fireSound;
    engine::AudioClip reloadSound;

    // State: the loaded and the spare ammunition.
    int bulletsLeft = 30;
    int spareBullets = 90;
    bool reloading = false;
    bool aiming = false;
    int shotsFired = 0;

    // One shot, when loaded, not reloading and not working on a device.
    void Fire();
    // Refills the clip from the spare ammunition after reloadTime.
    engine::Routine Reload();

    void start() override;
    void update() override;
    void onDisable() override;

    static void reflect(engine::TypeBuilder<Weapon>& t);

private:
    void firePellet(const engine::Vec3& origin, const engine::Vec3& direction);
    bool canShoot() const;
    void aim(bool on);
    double m_nextShot = 0;
    double m_flashUntil = -1;
    float m_normalFieldOfView = 0;
};

}  // namespace game
