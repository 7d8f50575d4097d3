/*
 * Translates pointer events into the input buttons and axes that the rest of the game reads. The
 * button writes its input on a change of state, while the joystick and the look pad only store
 * what the drag events bring and write the axes in update. Held controls notify their ButtonGuide
 * from update, so the guide hears of them even when the finger is still. The last two components
 * switch objects on and off by whether the input is touch.
 */
#include "game/kit/touch_controls.h"

#include <algorithm>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/pointer_event.h"
#include "game/kit/button_guide.h"
#include "game/state/static_variables.h"

namespace game {

namespace {
void report(engine::Component& control) {
    if (auto* guide = control.object().getComponent<ButtonGuide>()) guide->ButtonPressed();
}
}  // namespace

void TouchButton::Press(bool down) {
    // A repeated down or up is dropped, so the input is written once per change; this also lets
    // onDisable call Press(false) whether or not the button was down.
    if (pressed == down) return;
    pressed = down;
    world().input().setButton(button, down);
}

void TouchButton::update() {
    if (pressed) report(*this);
}

void TouchButton::onDisable() { Press(false); }

void TouchButton::reflect(engine::TypeBuilder<TouchButton>& t) {
    t.name("TouchButton")
        .base<engine::Component>()
        .field("button", &TouchButton::button)
        .field("pressed", &TouchButton::pressed)
        .op("Press", &TouchButton::Press);
}

void TouchJoystick::onBeginDrag(const engine::PointerEvent& e) {
    held = true;
    // The position of the first event is used at once, so update has a fresh value.
    onDrag(e);
}

void TouchJoystick::onDrag(const engine::PointerEvent& e) {
    // Measured from where the press began. With a radius of 60, a drag of 30 pixels gives 0.5, and
    // one of 90 gives 1.5, which is cut to length 1 with its direction kept. The floor of 1 avoids
    // dividing by zero.
    engine::Vec2 offset = (e.position - e.pressPosition) / std::max(1.0f, radius);
    if (glm::length(offset) > 1) offset = glm::normalize(offset);
    value = offset;
}

void TouchJoystick::onEndDrag(const engine::PointerEvent&) {
    held = false;
    value = engine::Vec2(0);
    // update stops writing once held is false, so the axes have to be zeroed here or they would
    // keep the last push.
    world().input().setAxis("Horizontal", 0);
    world().input().setAxis("Vertical", 0);
}

void TouchJoystick::update() {
    if (!held) return;
    world().input().setAxis("Horizontal", value.x);
    world().input().setAxis("Vertical", value.y);
    report(*this);
}

void TouchJoystick::onDisable() {
    if (held) onEndDrag({});
}

void TouchJoystick::reflect(engine::TypeBuilder<TouchJoystick>& t) {
    t.name("TouchJoystick")
        .base<engine::Component>()
        .field("radius", &TouchJoystick::radius)
        .field("held", &TouchJoystick::held)
        .field("value", &TouchJoystick::value);
}

void TouchLookPad::onBeginDrag(const engine::PointerEvent&) { held = true; }

// Summed, because several drag events may arrive between two updates.
void TouchLookPad::onDrag(const engine::PointerEvent& e) { m_motion += e.delta; }

void TouchLookPad::onEndDrag(const engine::PointerEvent&) { held = false; }

void TouchLookPad::update() {
    // A still finger (or none) leaves the axes at 0, not at the last motion.
    if (!held && m_motion == engine::Vec2(0) && !m_wrote) return;
    world().input().setAxis("Mouse X", m_motion.x * sensitivity);
    world().input().setAxis("Mouse Y", m_motion.y * sensitivity);
    // Remembers that a nonzero motion was written, so the next update runs once more to put the
    // axes back to 0. At a sensitivity of 0.1, 10 pixels write 1, the next update without motion
    // writes 0, and after that a released pad leaves the axes alone.
    m_wrote = m_motion != engine::Vec2(0);
    m_motion = engine::Vec2(0);
    if (held) report(*this);
}

void TouchLookPad::reflect(engine::TypeBuilder<TouchLookPad>& t) {
    t.name("TouchLookPad")
        .base<engine::Component>()
        .field("sensitivity", &TouchLookPad::sensitivity)
        .field("held", &TouchLookPad::held);
}

void TouchControls::update() {
    const bool want = world().input().touchInput() && StaticVariables::CanControl && !StaticVariables::Paused;
    // The children are touched only when the wish changes, so one of them switched by other code
    // in between keeps its state until the next change.
    if (want == shown) return;
    shown = want;
    for (const auto& child : object().children()) child->setActive(want);
}

void TouchControls::reflect(engine::TypeBuilder<TouchControls>& t) {
    t.name("TouchControls").base<engine::Component>().field("shown", &TouchControls::shown);
}

void TouchLayer::follow() {
    engine::SceneObject* target = layer.get();
    if (!target) return;
    // With onTouch false the comparison turns round, and the layer is active when the input is not
    // touch.
    const bool want = world().input().touchInput() == onTouch;
    if (target->activeSelf() != want) target->setActive(want);
}

void TouchLayer::reflect(engine::TypeBuilder<TouchLayer>& t) {
    t.name("TouchLayer")
        .base<engine::Component>()
        .field("layer", &TouchLayer::layer)
        .field("onTouch", &TouchLayer::onTouch);
}

}  // namespace game
