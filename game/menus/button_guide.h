// ButtonType: the controls the tutorial guides the player through, in the
// order of its steps. ButtonGuide: sits on each guided on-screen control and
// reports that control's presses to the scene's tutorial sequence.
#pragma once

#include "engine/core/object.h"
#include "engine/reflect/type.h"
#include "engine/scene/component.h"

namespace game {

class HelpScript;

enum class ButtonType { walk, Look, Fire, reload, Zome, Run, Jump, Crouch, Dog, Function };

class ButtonGuide : public engine::Behaviour {
public:
    ButtonType Type = ButtonType::walk;
    engine::Ref<HelpScript> help;  // found when the guide starts; none outside the tutorial

    void start() override;

    // The control was pressed (each update while it is held): passes the
    // press on to the sequence, which takes only the one it awaits.
    void ButtonPressed();

    static void reflect(engine::TypeBuilder<ButtonGuide>& t);
};

}  // namespace game

template <>
struct engine::EnumNames<game::ButtonType> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"walk", 0}, {"Look", 1}, {"Fire", 2},   {"reload", 3}, {"Zome", 4},
                {"Run", 5},  {"Jump", 6}, {"Crouch", 7}, {"Dog", 8},    {"Function", 9}};
    }
};
