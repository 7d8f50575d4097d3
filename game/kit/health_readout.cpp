/*
 * Copies the player's hit points into the HUD each update; a missing player leaves bar and label
 * as they were, and either widget may be absent.
 */
#include "game/kit/health_readout.h"

#include <cmath>
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/kit/first_person_player.h"

namespace game {

void HealthReadout::update() {
    const FirstPersonPlayer* p = player.get();
    if (!p) return;
    if (engine::Image* bar = HealthImage.get()) bar->setFillAmount(p->hitPoints / 100.0f);
    // A remainder of 0.4 points shows as 1, not as 0.
    if (engine::Text* label = HealthText.get()) label->text = std::to_string(int(std::ceil(p->hitPoints)));
}

void HealthReadout::reflect(engine::TypeBuilder<HealthReadout>& t) {
    t.name("HealthReadout")
        .base<engine::Component>()
        .field("player", &HealthReadout::player)
        .field("HealthImage", &HealthReadout::HealthImage)
        .field("HealthText", &HealthReadout::HealthText);
}

}  // namespace game
