// ButtonType: the controls the tutorial guides the player through, in the
// order of its steps. ButtonGuide: sits on each on-screen control and
// reports its presses to whoever guides the player through the controls: a
// held control reports once per update while held. The tutorial's sequence
// (found when the guide starts) hears every report; onPressed carries them
// to anything else the scene binds, and presses counts them.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace game {

class HelpScript;

// Grenade comes after the tutorial's steps: the tutorial never waits for it.
enum class ButtonType { walk, Look, Fire, reload, Zome, Run, Jump, Crouch, Dog, Function, Grenade };

class ButtonGuide : public engine::Component {
public:
    ButtonType Type = ButtonType::Fire;
    engine::SceneEvent onPressed;
    engine::Ref<HelpScript> help;  // none outside the tutorial

    // State.
    int presses = 0;

    void start() override;

    void ButtonPressed();

    static void reflect(engine::TypeBuilder<ButtonGuide>& t);
};

}  // namespace game

template <>
struct engine::EnumNames<game::ButtonType> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"walk", 0}, {"Look", 1},   {"Fire", 2}, {"reload", 3},   {"Zome", 4},    {"Run", 5},
                {"Jump", 6}, {"Crouch", 7}, {"Dog", 8},  {"Function", 9}, {"Grenade", 10}};
    }
};
