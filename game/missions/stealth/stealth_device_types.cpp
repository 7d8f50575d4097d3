/*
 * Adds the components of the stealth scene's devices to the engine's type registry, one call per
 * type. The types describe themselves: PauseKeys and ShootingTargets, for instance, give their
 * name and fields in a static reflect method.
 */
#include "game/missions/stealth/stealth_device_types.h"

#include "engine/reflect/registry.h"
#include "game/missions/stealth/activatorr.h"
#include "game/missions/stealth/ai_health.h"
#include "game/missions/stealth/alarm_light.h"
#include "game/missions/stealth/bullet_hit_handle.h"
#include "game/missions/stealth/bullet_hit_trigger.h"
#include "game/missions/stealth/door_control.h"
#include "game/missions/stealth/edge_climb_trigger_activate.h"
#include "game/missions/stealth/function.h"
#include "game/missions/stealth/function_progres.h"
#include "game/missions/stealth/look_at.h"
#include "game/missions/stealth/look_at_cam.h"
#include "game/missions/stealth/objective_activator.h"
#include "game/missions/stealth/parking.h"
#include "game/missions/stealth/pause_keys.h"
#include "game/missions/stealth/shooting_targets.h"

namespace game {

// A further device component needs both its header above and a line here.
void registerStealthDeviceTypes(engine::TypeRegistry& registry) {
    registry.add<ShootingTargets>();
    registry.add<BulletHitTrigger>();
    registry.add<BulletHitHandle>();
    registry.add<AIHealth>();
    registry.add<Function>();
    registry.add<functionProgres>();
    registry.add<Activatorr>();
    registry.add<ObjectiveActivator>();
    registry.add<DoorControl>();
    registry.add<EdgeClimbTriggerActivate>();
    registry.add<LookAt>();
    registry.add<lookAtCam>();
    registry.add<Parking>();
    // No header above carries CamSwitcher's name; its declaration arrives through one of the
    // others, so an include that looks unused may still be needed.
    registry.add<CamSwitcher>();
    registry.add<PauseKeys>();
    registry.add<AlarmLight>();
}

}  // namespace game
