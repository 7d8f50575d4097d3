/*
 * Rewrites the labels from the holder's current numbers on every update and keeps no copy, so a
 * shot or a reload needs no notification.
 */
#include "game/kit/ammo_readout.h"

#include <string>

#include "engine/ui/text.h"
#include "game/kit/weapon.h"
#include "game/kit/weapon_holder.h"

namespace game {

void AmmoReadout::update() {
    WeaponHolder* h = holder.get();
    engine::Text* label = BulletText.get();
    if (!h) return;
    // Handled before the label check, so the grenade count works in a scene without a BulletText.
    if (engine::Text* grenades = GrenadeText.get()) grenades->text = "x" + std::to_string(h->grenades);
    if (!label) return;
    // 7 rounds loaded and 21 spare read "7/21".
    if (const Weapon* w = h->current())
        label->text = std::to_string(w->bulletsLeft) + "/" + std::to_string(w->spareBullets);
}

void AmmoReadout::reflect(engine::TypeBuilder<AmmoReadout>& t) {
    t.name("AmmoReadout")
        .base<engine::Component>()
        .field("holder", &AmmoReadout::holder)
        .field("BulletText", &AmmoReadout::BulletText)
        .field("GrenadeText", &AmmoReadout::GrenadeText);
}

}  // namespace game
