// time: the number formats of the mission HUDs. A component only so that a
// scene may carry it; its operations are static.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace game {

class time : public engine::Component {
public:
    // "07" for 7, "00" for 0, "12" for 12; a negative value is not padded
    // away: -3 gives "0-3".
    static std::string ToDualDigit(int value);
    // Whole minutes and seconds, "MM:SS" ("01:15" for 75.9, "100:00" for
    // 6000); "00:00" for zero or less.
    static std::string ToHourseMinutesSeconds(float seconds);
    // "01Min, 30Sec" for 90, "02Minutes" for 120.
    static std::string ToMinutesSeconds(float seconds);

    static void reflect(engine::TypeBuilder<time>& t) { t.name("time").base<engine::Component>(); }
};

}  // namespace game
