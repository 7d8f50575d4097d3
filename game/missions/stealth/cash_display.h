// CashDisplay: HUD labels for the cash balance and the mission counters,
// each block written every frame while its switch is on.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace game {

class MainScript;

class CashDisplay : public engine::Component {
public:
    using TextRef = engine::Ref<engine::Text>;

    engine::Ref<MainScript> main;
    bool CashDisp = false;           // Cashtext = stored "Cash"
    bool CheckPointCounter = false;  // TotalCheckPoints, PickedCheckPoints (two digits)
    bool PlayerPosPanel = false;     // TotalOpponents; PlayerPos as 1st, 2nd or 3rd
    bool PickUpCounter = false;      // TotalPickUps, PickedPickUps (two digits)
    bool Targets = false;            // TargetText = TotalTarget
    TextRef TotalCheckPoints;
    TextRef PickedCheckPoints;
    TextRef TotalOpponents;
    TextRef PlayerPos;
    TextRef TotalPickUps;
    TextRef PickedPickUps;
    TextRef Cashtext;
    TextRef TargetText;

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<CashDisplay>& t);
};

}  // namespace game
