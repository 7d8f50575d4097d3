// HealthReadout: the HUD's health bar and number, every frame: the bar is
// filled to hit points / 100, the label shows the hit points rounded up.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class FirstPersonPlayer;

class HealthReadout : public engine::Component {
public:
    engine::Ref<FirstPersonPlayer> player;
    engine::Ref<engine::Image> HealthImage;
    engine::Ref<engine::Text> HealthText;

    void update() override;

    static void reflect(engine::TypeBuilder<HealthReadout>& t);
};

}  // namespace game
