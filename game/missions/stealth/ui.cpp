/*
 * Describes the HUD's record of references to the reflection system by pairing each member with a
 * name. The header only forward-declares Text and Image, so their full definitions are included
 * here.
 */
#include "game/missions/stealth/ui.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

// UI is a plain struct built with a RecordBuilder, so unlike the components it names no base. The
// strings match the member spellings exactly, "panals" and "HelpPanal" included; a new member
// needs its own entry to be described.
void UI::reflect(engine::RecordBuilder<UI>& t) {
    t.name("UI")
        .field("PauseScreen", &UI::PauseScreen)
        .field("CompleteScreen", &UI::CompleteScreen)
        .field("FailScreen", &UI::FailScreen)
        .field("CutScreen", &UI::CutScreen)
        .field("ObjectiveScreen", &UI::ObjectiveScreen)
        .field("RateUs", &UI::RateUs)
        .field("TimePanel", &UI::TimePanel)
        .field("FunctionProgressBar", &UI::FunctionProgressBar)
        .field("Loading", &UI::Loading)
        .field("ObjectiveText", &UI::ObjectiveText)
        .field("FailTextTitle", &UI::FailTextTitle)
        .field("FailText", &UI::FailText)
        .field("TimeText", &UI::TimeText)
        .field("TargetText", &UI::TargetText)
        .field("BulletText", &UI::BulletText)
        .field("HealthImage", &UI::HealthImage)
        .field("HealthText", &UI::HealthText)
        .field("TestingLevelIdText", &UI::TestingLevelIdText)
        .field("Buttons", &UI::Buttons)
        .field("panals", &UI::panals)
        .field("DattackButton", &UI::DattackButton)
        .field("CountDown", &UI::CountDown)
        .field("CountDownText", &UI::CountDownText)
        .field("HelpPanal", &UI::HelpPanal);
}

}  // namespace game
