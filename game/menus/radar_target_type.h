// RadarTargetType: what kind of target a radar marker stands for; it picks
// the marker's icons.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/type.h"

namespace game {

enum class RadarTargetType { Simple = 0, Building = 1, Turrel = 2, RocketTurrel = 3 };

}  // namespace game

template <>
struct engine::EnumNames<game::RadarTargetType> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"Simple", 0}, {"Building", 1}, {"Turrel", 2}, {"RocketTurrel", 3}};
    }
};
