#include "game/kit/npc_damage.h"

#include <algorithm>

#include "engine/scene/scene_object.h"

namespace game {

void NpcDamage::ApplyDamage(float amount) {
    if (dead || amount <= 0) return;
    hitPoints = std::max(0.0f, hitPoints - amount);
    if (hitPoints > 0) return;
    dead = true;
    if (engine::SceneObject* first = object().child(0)) first->setTag("Untagged");
    onDie.invoke();
}

void NpcDamage::reflect(engine::TypeBuilder<NpcDamage>& t) {
    t.name("NpcDamage")
        .base<engine::Component>()
        .field("hitPoints", &NpcDamage::hitPoints)
        .field("onDie", &NpcDamage::onDie)
        .field("dead", &NpcDamage::dead)
        .op("ApplyDamage", &NpcDamage::ApplyDamage);
}

}  // namespace game
