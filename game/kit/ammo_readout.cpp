#include "game/kit/ammo_readout.h"

#include <string>

#include "engine/ui/text.h"
#include "game/kit/weapon.h"
#include "game/kit/weapon_holder.h"

namespace game {

void AmmoReadout::update() {
    WeaponHolder* h = holder.get();
    engine::Text* label = BulletText.get();
    if (!h || !label) return;
    if (const Weapon* w = h->current())
        label->text = std::to_string(w->bulletsLeft) + "/" + std::to_string(w->spareBullets);
}

void AmmoReadout::reflect(engine::TypeBuilder<AmmoReadout>& t) {
    t.name("AmmoReadout")
        .base<engine::Component>()
        .field("holder", &AmmoReadout::holder)
        .field("BulletText", &AmmoReadout::BulletText);
}

}  // namespace game
