// RadarTypeInfo: the icons of one target type on the radar: Icon for the
// near marker, ArrowIcon for the far one.
#pragma once

#include "engine/core/assets.h"
#include "engine/reflect/type.h"
#include "game/menus/radar_target_type.h"

namespace game {

struct RadarTypeInfo {
    RadarTargetType Type = RadarTargetType::Simple;
    engine::Sprite Icon;
    engine::Sprite ArrowIcon;

    static void reflect(engine::RecordBuilder<RadarTypeInfo>& t) {
        t.name("RadarTypeInfo")
            .field("Type", &RadarTypeInfo::Type)
            .field("Icon", &RadarTypeInfo::Icon)
            .field("ArrowIcon", &RadarTypeInfo::ArrowIcon);
    }
};

}  // namespace game
