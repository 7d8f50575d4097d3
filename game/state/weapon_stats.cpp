#include "game/state/weapon_stats.h"

#include "engine/reflect/registry.h"

namespace game {

// Defined without values: RestoreDefaults holds them and runs once at static
// initialisation, as for StaticVariables.
int WeaponStats::WeaponId;
int WeaponStats::WeaponPrice;
std::string WeaponStats::WeaponPrefs;

void WeaponStats::RestoreDefaults() {
    WeaponId = 2;
    WeaponPrice = 0;
    WeaponPrefs = "weaponsprefs";
}

namespace {
const bool kDefaultsRestored = (WeaponStats::RestoreDefaults(), true);
}  // namespace

void WeaponStats::registerStatics(engine::TypeRegistry& r) {
    (void)kDefaultsRestored;
    r.addStatic("WeaponStats", "WeaponId", &WeaponId);
    r.addStatic("WeaponStats", "WeaponPrice", &WeaponPrice);
    r.addStatic("WeaponStats", "WeaponPrefs", &WeaponPrefs);
}

}  // namespace game
