/*
 * Gives a fresh preference store its starting progress. Each key is tested by itself, so a store
 * that holds some of them gains just the missing ones.
 */
#include "game/state/player_prf.h"

#include <string>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/world.h"
#include "game/state/static_variables.h"
#include "game/state/weapon_stats.h"

namespace game {

void PlayerPrf::start() {
    world().time().setTimeScale(1);
    engine::PreferenceStore& store = prefs();
    const std::string& levels = StaticVariables::LevelPrefs;
    const std::string& cash = StaticVariables::Cash;
    const std::string& chars = StaticVariables::CharPrefs;
    if (!store.hasKey(levels)) {
        store.setInt(levels, 1);
        log().info("Player Prefs Set For Levels: " + std::to_string(store.getInt(levels)));
    }
    // The test is for presence, not value: a player who has spent everything has a saved 0, which
    // counts as set.
    if (!store.hasKey(cash)) {
        store.setInt(cash, 0);
        log().info("Player Prefs Set for Cash : " + std::to_string(store.getInt(cash)));
    }
    if (!store.hasKey(chars + "0")) {
        store.setInt(chars + "0", 1);
        log().info("Player Prefs Set for character 0 : " + std::to_string(store.getInt(chars + "0")));
    }
    // Weapon 0 alone gets a key; the others read 0, not owned, until something writes them.
    if (!store.hasKey(WeaponStats::WeaponPrefs + "0")) store.setInt(WeaponStats::WeaponPrefs + "0", 1);
    // Starts at 1 because character 0 was created above as owned; this covers "Chars1" to
    // "Chars6".
    for (int i = 1; i <= 6; ++i) {
        std::string key = chars + std::to_string(i);
        if (store.hasKey(key)) continue;
        store.setInt(key, 0);
        log().info("Player Prefs Set for character " + std::to_string(i) + " : " + std::to_string(store.getInt(key)));
    }
}

}  // namespace game
