// DamageIndicator: the HUD's answer to a hit taken. For flashTime seconds
// after each hit the red flash fades out from flashAlpha, and of the four
// direction marks (ahead, right, behind, left of the view) the one facing
// where the hit came from fades with it.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
}

namespace game {

class FirstPersonPlayer;

class DamageIndicator : public engine::Component {
public:
    engine::Ref<FirstPersonPlayer> player;
    engine::Ref<engine::SceneObject> view;  // whose heading "ahead" means; none: the player body's
    engine::Ref<engine::Image> flash;
    std::vector<engine::Ref<engine::Image>> directions;  // ahead, right, behind, left
    float flashTime = 0.6f;
    float flashAlpha = 0.35f;

    // State: the direction mark shown (-1 none).
    int shownDirection = -1;

    void update() override;

    static void reflect(engine::TypeBuilder<DamageIndicator>& t);
};

}  // namespace game
