// Analytics_Type: the commands Analytics_Mediator::Call_Analytics runs, one
// named event each (the table in analytics_mediator.h). The numbers are what
// scene events and scripts pass.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/type.h"

namespace game {

enum class Analytics_Type {
    Initialize_Analytics = 0,
    Level_Start_Event = 1,
    Level_Complete_Event = 2,
    Level_Fail_Event = 3,
    Tutorial_Completed_Event = 4,
    Show_Banner_Event = 5,
    Show_Interstitial_Event = 6,
    Show_Interstitial_Event_At_timer = 7,
    Show_RewardedVideo_Event = 8,
    InHouse_Ad_Shown = 9,
    InHouse_Ad_Clicked = 10,
};

}  // namespace game

template <>
struct engine::EnumNames<game::Analytics_Type> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"Initialize_Analytics", 0},     {"Level_Start_Event", 1},
                {"Level_Complete_Event", 2},     {"Level_Fail_Event", 3},
                {"Tutorial_Completed_Event", 4}, {"Show_Banner_Event", 5},
                {"Show_Interstitial_Event", 6},  {"Show_Interstitial_Event_At_timer", 7},
                {"Show_RewardedVideo_Event", 8}, {"InHouse_Ad_Shown", 9},
                {"InHouse_Ad_Clicked", 10}};
    }
};
