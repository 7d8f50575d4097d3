/*
 * Polls the pressed state of the Button on the same object and feeds the input system from it.
 * While pressed, update writes the value for its kind again each time and notifies the
 * ButtonGuide; otherwise it calls release. The held flag links the two: it marks that this control
 * has pushed something which release must take back.
 */
#include "game/kit/touch_control.h"

#include "engine/input/input.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/menus/button_guide.h"

namespace game {

void TouchControl::update() {
    const auto* button = object().getComponent<engine::Button>();
    // An object with no Button counts as not pressed, so a push under way is released.
    bool pressed = button && button->currentState() == engine::SelectionState::Pressed;
    if (!pressed) {
        release();
        return;
    }
    held = true;
    engine::Input& in = world().input();
    switch (kind) {
        case TouchControlKind::Button:
            if (!input.empty()) in.setButton(input, true);
            break;
        case TouchControlKind::Joystick:
            in.setAxis("Vertical", axisValue);
            break;
        case TouchControlKind::TrackPad:
            if (!input.empty()) in.setAxis(input, axisValue);
            break;
    }
    if (auto* guide = object().getComponent<ButtonGuide>()) guide->ButtonPressed();
}

// A disabled control gets no further update to notice that the finger is gone, so the input is let
// go here.
void TouchControl::onDisable() { release(); }

// Only what this control itself pushed is let go, so a keyboard or a script
// holding the same input keeps it.
void TouchControl::release() {
    // An idle control comes through here in each update; without this return it would keep writing
    // 0 or false over other sources of the same input.
    if (!held) return;
    held = false;
    engine::Input& in = world().input();
    switch (kind) {
        case TouchControlKind::Button:
            if (!input.empty()) in.setButton(input, false);
            break;
        case TouchControlKind::Joystick:
            in.setAxis("Vertical", 0);
            break;
        case TouchControlKind::TrackPad:
            if (!input.empty()) in.setAxis(input, 0);
            break;
    }
}

void TouchControl::reflect(engine::TypeBuilder<TouchControl>& t) {
    t.name("TouchControl")
        .field("kind", &TouchControl::kind)
        .field("input", &TouchControl::input)
        .field("axisValue", &TouchControl::axisValue)
        .field("held", &TouchControl::held);
}

}  // namespace game
