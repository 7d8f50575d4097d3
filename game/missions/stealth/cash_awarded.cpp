/*
 * Animates an award label. The start step takes the target from the controller's current level
 * record, and update then moves the shown value towards it and writes the label. Without a
 * controller or a level record, TargetValue keeps the value the scene gave it.
 */
#include "game/missions/stealth/cash_awarded.h"

#include <algorithm>
#include <string>

#include "engine/ui/text.h"
#include "game/missions/stealth/main_script.h"

namespace game {

void CashAwarded::start() {
    main = MainScript::Instance(world());
    if (MainScript* m = main.get())
        if (const GameMenu* level = m->currentLevel()) TargetValue = level->AwardCash;
}

void CashAwarded::update() {
    // The min stops the last step at the target: with 500 and steps of 30, 480 goes to 500, not
    // 510.
    if (CurrentValue < TargetValue)
        CurrentValue = std::min(CurrentValue + IncrementMultiplier, TargetValue);
    else
        CurrentValue = TargetValue;
    if (engine::Text* label = CashAward.get()) label->text = std::to_string(CurrentValue);
}

void CashAwarded::reflect(engine::TypeBuilder<CashAwarded>& t) {
    t.name("CashAwarded")
        .base<engine::Component>()
        .field("CashAward", &CashAwarded::CashAward)
        .field("TargetValue", &CashAwarded::TargetValue)
        .field("CurrentValue", &CashAwarded::CurrentValue)
        .field("IncrementMultiplier", &CashAwarded::IncrementMultiplier)
        .field("main", &CashAwarded::main);
}

}  // namespace game
