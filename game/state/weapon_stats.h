// WeaponStats: one weapon's shop data (a plain record configured in the
// weapon shop's scene), and the class-wide weapon selection that the shop
// and the mission scenes share.
#pragma once

#include <string>

#include "engine/reflect/type.h"

namespace engine {
class TypeRegistry;
}

namespace game {

struct WeaponStats {
    std::string Name;
    float Damage = 0;
    float Accuracy = 0;
    float Range = 0;

    // The weapon slot: in the shop an index into its list, in a mission the
    // slot of the weapon holder's order that the player starts with.
    static int WeaponId;
    static int WeaponPrice;
    static std::string WeaponPrefs;  // key prefix of weapon ownership

    static void RestoreDefaults();
    static void registerStatics(engine::TypeRegistry& registry);

    static void reflect(engine::RecordBuilder<WeaponStats>& t) {
        t.name("WeaponStats")
            .field("Name", &WeaponStats::Name)
            .field("Damage", &WeaponStats::Damage)
            .field("Accuracy", &WeaponStats::Accuracy)
            .field("Range", &WeaponStats::Range);
    }
};

}  // namespace game
