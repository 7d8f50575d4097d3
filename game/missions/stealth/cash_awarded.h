// CashAwarded: the complete screen's award, counting up from 0 to the
// level's AwardCash by IncrementMultiplier a frame once the screen shows.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace game {

class MainScript;

class CashAwarded : public engine::Component {
public:
    engine::Ref<engine::Text> CashAward;
    int TargetValue = 0;
    int CurrentValue = 0;
    int IncrementMultiplier = 0;
    engine::Ref<MainScript> main;

    // Takes the controller and the current level's award.
    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<CashAwarded>& t);
};

}  // namespace game
