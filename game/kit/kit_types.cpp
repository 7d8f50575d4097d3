/*
 * Puts the kit's combat, HUD and touch component types into the type registry, one add for each
 * type.
 */
#include "game/kit/kit_types.h"

#include "engine/reflect/registry.h"
#include "game/kit/button_guide.h"
#include "game/kit/civilian_flee.h"
#include "game/kit/damage_indicator.h"
#include "game/kit/explosive_object.h"
#include "game/kit/grenade.h"
#include "game/kit/guard_combat.h"
#include "game/kit/shot_target.h"
#include "game/kit/touch_controls.h"
#include "game/kit/weapon_impact.h"

namespace game {

// The list does not take in every component of the kit: NpcDamage, PlayerMovement, MouseLook and
// ScreenFader, for instance, are not added here.
void registerKitTypes(engine::TypeRegistry& registry) {
    registry.add<WeaponImpact>();
    registry.add<ImpactEffect>();
    registry.add<ShotTarget>();
    registry.add<ExplosiveObject>();
    registry.add<Grenade>();
    registry.add<GuardCombat>();
    registry.add<CivilianFlee>();
    registry.add<DamageIndicator>();
    registry.add<ButtonGuide>();
    registry.add<TouchButton>();
    registry.add<TouchJoystick>();
    registry.add<TouchLookPad>();
    registry.add<TouchControls>();
    registry.add<TouchLayer>();
}

}  // namespace game
