/*
 * Copies stored cash and the shared mission counters into HUD labels. Each update reads the values
 * afresh, so other code just changes StaticVariables or the preferences and never has to notify
 * the labels. The switches choose which blocks run, and a label missing from a block that is on is
 * skipped.
 */
#include "game/missions/stealth/cash_display.h"

#include <string>

#include "engine/prefs/preference_store.h"
#include "engine/ui/text.h"
#include "game/missions/stealth/main_script.h"
#include "game/missions/stealth/time.h"
#include "game/state/static_variables.h"

namespace game {

namespace {
// An empty reference is ignored, so a scene may wire part of a block's labels.
void write(const CashDisplay::TextRef& ref, std::string value) {
    if (engine::Text* label = ref.get()) label->text = std::move(value);
}
}  // namespace

void CashDisplay::start() {
    // The switches are tested once, at start; turning a counter on later does not fetch the
    // controller.
    if (CheckPointCounter || PickUpCounter) main = MainScript::Instance(world());
}

void CashDisplay::update() {
    using SV = StaticVariables;
    // Read from the preference store each frame, so an award paid by MainScript::AwardCash appears
    // on the next update.
    if (CashDisp) write(Cashtext, std::to_string(prefs().getInt(SV::Cash)));
    if (Targets) write(TargetText, std::to_string(SV::TotalTarget));
    if (CheckPointCounter) {
        write(TotalCheckPoints, time::ToDualDigit(SV::TotalCheckPoints));
        write(PickedCheckPoints, time::ToDualDigit(SV::CheckPointsPicked));
    }
    if (PlayerPosPanel) {
        write(TotalOpponents, std::to_string(SV::TotalOpponents));
        // Positions 1 to 3 have a suffix here, giving 1st, 2nd and 3rd; any other position yields
        // null.
        const char* suffix = SV::PosPlayer == 1   ? "st"
                             : SV::PosPlayer == 2 ? "nd"
                             : SV::PosPlayer == 3 ? "rd"
                                                  : nullptr;
        // With no suffix the label is left alone: a runner dropping from 3rd to 4th still reads
        // 3rd.
        if (suffix) write(PlayerPos, std::to_string(SV::PosPlayer) + suffix);
    }
    if (PickUpCounter) {
        write(TotalPickUps, time::ToDualDigit(SV::TotalPickUps));
        write(PickedPickUps, time::ToDualDigit(SV::PickedPickUps));
    }
}

void CashDisplay::reflect(engine::TypeBuilder<CashDisplay>& t) {
    t.name("CashDisplay")
        .base<engine::Component>()
        .field("main", &CashDisplay::main)
        .field("CashDisp", &CashDisplay::CashDisp)
        .field("CheckPointCounter", &CashDisplay::CheckPointCounter)
        .field("PlayerPosPanel", &CashDisplay::PlayerPosPanel)
        .field("PickUpCounter", &CashDisplay::PickUpCounter)
        .field("Targets", &CashDisplay::Targets)
        .field("TotalCheckPoints", &CashDisplay::TotalCheckPoints)
        .field("PickedCheckPoints", &CashDisplay::PickedCheckPoints)
        .field("TotalOpponents", &CashDisplay::TotalOpponents)
        .field("PlayerPos", &CashDisplay::PlayerPos)
        .field("TotalPickUps", &CashDisplay::TotalPickUps)
        .field("PickedPickUps", &CashDisplay::PickedPickUps)
        .field("Cashtext", &CashDisplay::Cashtext)
        .field("TargetText", &CashDisplay::TargetText);
}

}  // namespace game
