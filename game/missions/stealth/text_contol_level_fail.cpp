/*
 * Chooses a title and description from the shared failure flags and copies them to the two labels.
 * It runs once at start and is also exposed as an operation, so a later call reads the flags
 * afresh.
 */
#include "game/missions/stealth/text_contol_level_fail.h"

#include "engine/ui/text.h"
#include "game/missions/stealth/main_script.h"
#include "game/state/static_variables.h"

namespace game {

void TextContolLevelFail::start() {
    main = MainScript::Instance(world());
    LevelFailTextAssign();
}

void TextContolLevelFail::LevelFailTextAssign() {
    const char* title = nullptr;
    const char* desc = nullptr;
    // The first flag set wins: with TimeOver and SpikesHit both up, the time message is shown.
    if (StaticVariables::TimeOver) {
        title = "Time Over!";
        desc = "You Failed to Complete the Objective in Time...";
    } else if (StaticVariables::SpikesHit) {
        title = "Soldier Died!";
        desc = "You Have Failed To Perform Task...";
    } else if (StaticVariables::SoldierDie) {
        title = "Soldier Died!";
        desc = "You Failed To Servive...";
    } else {
        // Leaving here keeps the null title and desc from reaching the labels.
        return;
    }
    // Each label is checked separately, so a screen with only one of them still gets its text.
    if (engine::Text* t = Title.get()) t->text = title;
    if (engine::Text* d = Desc.get()) d->text = desc;
}

void TextContolLevelFail::reflect(engine::TypeBuilder<TextContolLevelFail>& t) {
    t.name("TextContolLevelFail")
        .base<engine::Component>()
        .field("main", &TextContolLevelFail::main)
        .field("Title", &TextContolLevelFail::Title)
        .field("Desc", &TextContolLevelFail::Desc)
        .field("PositionPanel", &TextContolLevelFail::PositionPanel)
        .op("LevelFailTextAssign", &TextContolLevelFail::LevelFailTextAssign);
}

}  // namespace game
