// TouchControl: an on-screen control of the first-person HUD. While the
// player holds it down (its Button is pressed) it works the kit's input as
// the keyboard would: a touch button holds an input button ("Fire1",
// "Jump", ...), a joystick pushes the movement axes, a track-pad turns the
// view. Each update that it is held it reports a press to the ButtonGuide on
// its own object, which the tutorial listens to.
#pragma once

#include <string>

#include "engine/reflect/type.h"
#include "engine/scene/component.h"

namespace game {

enum class TouchControlKind { Button, Joystick, TrackPad };

class TouchControl : public engine::Component {
public:
    TouchControlKind kind = TouchControlKind::Button;
    std::string input;    // Button: the input button held; Joystick: unused; TrackPad: the axis turned
    float axisValue = 1;  // how far a held joystick pushes "Vertical", or a track-pad turns its axis

    // State: held this update.
    bool held = false;

    void update() override;
    void onDisable() override;

    static void reflect(engine::TypeBuilder<TouchControl>& t);

private:
    void release();
};

}  // namespace game

template <>
struct engine::EnumNames<game::TouchControlKind> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"Button", 0}, {"Joystick", 1}, {"TrackPad", 2}};
    }
};
