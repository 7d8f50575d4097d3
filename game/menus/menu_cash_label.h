// MenuCashLabel: the player's balance on a menu screen, refreshed every frame
// (a rewarded video or a purchase changes it while the screen is open). A
// negative stored balance shows as 0.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace game {

class MenuCashLabel : public engine::Behaviour {
public:
    engine::Ref<engine::Text> Label;  // unset: the Text on this object
    std::string Prefix = "CASH: ";
    std::string Suffix = " $";

    void update() override;

    static void reflect(engine::TypeBuilder<MenuCashLabel>& t);
};

}  // namespace game
