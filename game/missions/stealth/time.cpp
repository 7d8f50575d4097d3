#include "game/missions/stealth/time.h"

namespace game {

namespace {
// Truncation towards zero throughout. Values outside int's range (or NaN)
// cannot come from a level time; they are pinned so the cast stays defined.
int truncated(float seconds) {
    if (!(seconds > -2.0e9f)) return seconds != seconds ? 0 : -2000000000;
    if (seconds > 2.0e9f) return 2000000000;
    return int(seconds);
}
int wholeMinutes(float seconds) { return truncated(seconds) / 60; }
int remainderSeconds(float seconds) { return truncated(seconds) % 60; }
}  // namespace

std::string time::ToDualDigit(int value) {
    if (value > 9) return std::to_string(value);
    return "0" + std::to_string(value);
}

std::string time::ToHourseMinutesSeconds(float seconds) {
    if (!(seconds > 0)) return "00:00";
    return ToDualDigit(wholeMinutes(seconds)) + ":" + ToDualDigit(remainderSeconds(seconds));
}

std::string time::ToMinutesSeconds(float seconds) {
    std::string minutes = ToDualDigit(wholeMinutes(seconds));
    std::string secs = ToDualDigit(remainderSeconds(seconds));
    if (secs == "00") return minutes + "Minutes";
    return minutes + "Min, " + secs + "Sec";
}

}  // namespace game
