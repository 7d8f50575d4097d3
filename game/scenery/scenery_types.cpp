/*
 * Adds the decoration components to the type registry, one call per type.
 */
#include "game/scenery/scenery_types.h"

#include "engine/reflect/registry.h"
#include "game/scenery/bar_fill_effect.h"
#include "game/scenery/fan_rotation.h"
#include "game/scenery/object_disappear.h"
#include "game/scenery/opacity_change.h"
#include "game/scenery/rotation.h"
#include "game/scenery/tire_rotation.h"
#include "game/scenery/turn_object_off.h"
#include "game/scenery/wheel_rotation_traffic_car.h"

namespace game {

// Extensions has no entry because it is not a component: its constructor is deleted and its helper
// is static.
void registerSceneryTypes(engine::TypeRegistry& registry) {
    registry.add<Rotation>();
    registry.add<FanRotation>();
    registry.add<TireRotation>();
    registry.add<WheelRotationTrafficCar>();
    registry.add<ObjectDisappear>();
    registry.add<OpacityChange>();
    registry.add<BarFillEffect>();
    registry.add<TurnObjectOff>();
}

}  // namespace game
