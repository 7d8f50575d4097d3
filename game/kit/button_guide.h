// ButtonGuide: sits on each on-screen control and reports its presses to
// whoever guides the player through the controls (the tutorial). A held
// control reports once per update while held. Type says which control it
// is; presses counts the reports, and onPressed carries them to the guide
// the scene binds.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace game {

enum class ButtonType { Joystick, Fire, Crouch, Jump, Reload, Zoom, Sprint, Action, LookPad };

class ButtonGuide : public engine::Component {
public:
    ButtonType Type = ButtonType::Fire;
    engine::SceneEvent onPressed;

    // State.
    int presses = 0;

    void ButtonPressed();

    static void reflect(engine::TypeBuilder<ButtonGuide>& t);
};

}  // namespace game

template <>
struct engine::EnumNames<game::ButtonType> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"Joystick", 0}, {"Fire", 1},   {"Crouch", 2}, {"Jump", 3},   {"Reload", 4},
                {"Zoom", 5},     {"Sprint", 6}, {"Action", 7}, {"LookPad", 8}};
    }
};
