/*
 * Turns the time since the player's last hit into a fade k that falls from 1 to 0, and uses it as
 * the strength of both the flash and one direction mark. The hit's time and place are read from
 * the player every frame, so a new hit restarts the fade without any call to this class.
 */
#include "game/kit/damage_indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "game/kit/first_person_player.h"

namespace game {

void DamageIndicator::update() {
    const FirstPersonPlayer* p = player.get();
    float k = 0;
    // A negative lastHitTime means no fade, and the flashTime test prevents a division by zero. At
    // flashTime 0.6, a hit 0.15 s old gives k = 0.75.
    if (p && p->lastHitTime >= 0 && flashTime > 0)
        k = std::clamp(1.0f - float(world().time().timePrecise() - p->lastHitTime) / flashTime, 0.0f, 1.0f);
    if (engine::Image* f = flash.get()) f->color.a = flashAlpha * k;
    shownDirection = -1;
    if (k > 0) {
        // k is above 0 only when a player exists, so p can be used here without another check.
        const engine::SceneObject* facing = view ? view.get() : &p->object();
        engine::Vec3 ahead = facing->transform().forward();
        engine::Vec3 to = p->lastHitFrom - p->transform().position();
        ahead.y = to.y = 0;
        // Clockwise from ahead, seen from above.
        const float angle = glm::degrees(std::atan2(ahead.x * to.z - ahead.z * to.x, glm::dot(ahead, to)));
        // A hit from the right gives angle -90 and index 1; one from the left gives 90, which
        // rounds to -1. Since % keeps the sign in C++, the added 4 turns that into 3.
        shownDirection = (int(std::lround(-angle / 90.0f)) % 4 + 4) % 4;
    }
    // Every mark is written each frame, which clears the previous one when the direction changes;
    // -1 matches none.
    for (size_t i = 0; i < directions.size(); ++i)
        if (engine::Image* mark = directions[i].get()) mark->color.a = int(i) == shownDirection ? k : 0.0f;
}

void DamageIndicator::reflect(engine::TypeBuilder<DamageIndicator>& t) {
    t.name("DamageIndicator")
        .base<engine::Component>()
        .field("player", &DamageIndicator::player)
        .field("view", &DamageIndicator::view)
        .field("flash", &DamageIndicator::flash)
        .field("directions", &DamageIndicator::directions)
        .field("flashTime", &DamageIndicator::flashTime)
        .field("flashAlpha", &DamageIndicator::flashAlpha)
        .field("shownDirection", &DamageIndicator::shownDirection);
}

}  // namespace game
