/*
 * Each frame this reads two input axes, limits how far each may stray from last frame's value, and
 * passes the outcome to the Animator found in start. lastV and lastH carry the limited values
 * between updates, so the easing depends on them. Nothing here moves the object itself.
 */
#include "game/characters/player_control.h"

#include "engine/components/animator.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace game {

void PlayerControl::start() {
    lastV = lastH = speed = direction = 0;
    animator = object().getComponent<engine::Animator>();
    if (!animator) log().error("No animator found:" + object().name());
}

void PlayerControl::update() {
    engine::Animator* a = animator.get();
    if (!a) return;
    const engine::Input& input = world().input();
    float h = input.axis("Horizontal");
    float v = input.axis("Vertical");
    // With maxMove 0.1, an axis that jumps from 0 to 1 gives 0.1, 0.2, 0.3 on successive frames,
    // and a release eases back the same way.
    v = engine::math::clamp(v, lastV - maxMove, lastV + maxMove);
    h = engine::math::clamp(h, lastH - maxMove, lastH + maxMove);
    // Sideways input alone gives speed 0, while v = -0.5 with h = 0.5 gives 0.5, since squaring
    // drops the sign.
    speed = v == 0 ? 0 : v * v + h * h;
    direction = h;
    a->SetFloat("Speed", speed);
    a->SetFloat("Direction", direction);
    // The limited values are stored, not the raw axes, or the next clamp would start from the full
    // input.
    lastV = v;
    lastH = h;
}

void PlayerControl::reflect(engine::TypeBuilder<PlayerControl>& t) {
    t.name("PlayerControl")
        .base<engine::Component>()
        .field("maxMove", &PlayerControl::maxMove)
        .field("animator", &PlayerControl::animator)
        .field("lastV", &PlayerControl::lastV)
        .field("lastH", &PlayerControl::lastH)
        .field("speed", &PlayerControl::speed)
        .field("direction", &PlayerControl::direction);
}

}  // namespace game
