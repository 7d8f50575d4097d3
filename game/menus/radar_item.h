// RadarItem: marks its object as a radar target of TargetType. It registers
// with the scene's radar when it starts (targets created later register when
// they start) and is removed from it when its object is destroyed.
#pragma once

#include "game/menus/adventure_behaviour.h"
#include "game/menus/radar_target_type.h"

namespace game {

class RadarItem : public AdventureBehaviour {
public:
    RadarTargetType TargetType = RadarTargetType::Simple;

    void start() override;

    static void reflect(engine::TypeBuilder<RadarItem>& t);
};

}  // namespace game
