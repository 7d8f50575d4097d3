// CharachterWalkingSoundControl: the footstep sound on its object plays
// muted except while StaticVariables.walking is set (the player's movement
// sets it while the body walks).
#pragma once

#include "engine/scene/component.h"

namespace game {

class CharachterWalkingSoundControl : public engine::Component {
public:
    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<CharachterWalkingSoundControl>& t);
};

}  // namespace game
