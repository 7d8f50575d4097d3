// What a shot does where it lands, and the hit counting the shooting ranges
// bind to their targets.
//
// A hit object reacts by its tag: "Bottle" is switched off; "CenterPoint"
// logs "Center Hit" and, in levels 6, 7 and 8, is untagged and switched off;
// "Can" logs "Hitted" and is untagged (and switched off in level 8);
// "SignTarget" sets its Animator's "IsBulletHit" (the sign falls). Untagging
// makes a target react once.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Log;
class SceneObject;
class World;
struct RaycastHit;
}  // namespace engine

namespace game {

// The range target reactions above, by the hit object's tag.
void reactToShot(engine::SceneObject& hit, engine::Log& log);

// Counts one target hit: HitTargetCounter + 1, logged with the total, and
// the level complete when the count reaches TotalTarget exactly while the
// mission has not failed.
void countTargetHit(engine::Log& log);

// A bullet (or pellet) that struck `hit` travelling along `direction`: the
// damage to a character or an explosive above the hit collider, the target
// reaction, and the impact mark ("BloodImpact" on a character, else
// "BulletImpact", from the resources).
void resolveShot(engine::World& world, const engine::RaycastHit& hit, float damage, const engine::Vec3& direction);

// ImpactEffect: a short-lived impact mark (sparks, a bullet hole). It bursts
// its particles when it comes alive and removes its object after lifetime
// seconds of game time.
class ImpactEffect : public engine::Component {
public:
    float lifetime = 4;
    int burst = 12;

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<ImpactEffect>& t);

private:
    double m_until = 0;
};

// WeaponImpact: the kit's weapon-impact handler as a scene object; its
// LevelCompleteCheck is the counting operation bound in the scene.
class WeaponImpact : public engine::Component {
public:
    void LevelCompleteCheck();

    static void reflect(engine::TypeBuilder<WeaponImpact>& t);
};

}  // namespace game
