// PlayerPrf: creates the saved-progress keys on the first run. It sits in
// the start scene, so it runs before any menu reads them.
//
// The keys of the preference store (all integers; a missing key reads 0):
//   "Levels"               highest unlocked level, 1-based (created as 1)
//   "Cash"                 cash balance (created as 0)
//   "Chars" + 0..6         1 = character owned ("Chars0" created as 1, the rest 0)
//   "weaponsprefs" + i     1 = weapon i owned ("weaponsprefs0" created as 1)
//   "LastWapon"            weapon last taken into play (weapon shop)
//   "screen"               running number of screenshots
//   "RateUS_NewShow_Pref"  1 = the review prompt is never shown again
//   "houseAdCounter", one counter per promoted app, "HouseAdTottleCount"
//                          cross-promotion rotation and show counts
// The key strings come from StaticVariables.LevelPrefs, .Cash, .CharPrefs
// and WeaponStats.WeaponPrefs. The game never deletes a key.
#pragma once

#include "engine/scene/component.h"

namespace game {

class PlayerPrf : public engine::Behaviour {
public:
    // Sets the time scale to 1, then writes each missing key with its first
    // value and logs it; an existing key is never overwritten.
    void start() override;

    static void reflect(engine::TypeBuilder<PlayerPrf>& t) { t.name("PlayerPrf").base<engine::Behaviour>(); }
};

}  // namespace game
