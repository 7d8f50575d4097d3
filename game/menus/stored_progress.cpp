/*
 * Reads menu values from the preference store and passes them through one clamp, nearest, which
 * also does the logging. The corrected value is returned to the caller and not written back, so
 * the store keeps the bad one.
 */
#include "game/menus/stored_progress.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/prefs/preference_store.h"
#include "engine/scene/world.h"
#include "game/state/static_variables.h"

namespace game {
namespace {

// What this world has already said about bad stored values.
struct StoredValueWarnings {
    std::set<std::string> said;
};

int nearest(const engine::Component& reader, std::string_view what, int value, int lowest, int highest) {
    // The inner max keeps the bounds in order, which std::clamp requires: a count of 0 makes
    // highest -1, and the result is then 0.
    const int fixed = std::clamp(value, lowest, std::max(lowest, highest));
    if (fixed != value) {
        std::string line = "Stored " + std::string(what) + " " + std::to_string(value) + " is out of range; using " +
                           std::to_string(fixed);
        // The whole line is the key, so the same name with another bad value is logged again.
        if (reader.world().service<StoredValueWarnings>().said.insert(line).second) reader.world().log().warning(line);
    }
    return fixed;
}

}  // namespace

int storedLevels(const engine::Component& reader) {
    const int value = reader.world().prefs().getInt(StaticVariables::LevelPrefs);
    return nearest(reader, "\"" + StaticVariables::LevelPrefs + "\"", value, 1, kLevelCount);
}

int storedCash(const engine::Component& reader) {
    const int value = reader.world().prefs().getInt(StaticVariables::Cash);
    // The upper bound is the value itself, so just negatives change: -50 reads as 0, 300 stays
    // 300.
    return nearest(reader, "\"" + StaticVariables::Cash + "\"", value, 0, value < 0 ? 0 : value);
}

int storedIndex(const engine::Component& reader, std::string_view what, int value, int count) {
    return nearest(reader, what, value, 0, count - 1);
}

}  // namespace game
