/*
 * Holds the state of axes, buttons and the mouse, and passes screenshot requests to the capture
 * provider. The setters compare the new state with the old one and latch an edge when it changes;
 * the queries read those edges until endFrame clears them. Setters therefore have to run before
 * the frame's readers, and endFrame after them.
 */
#include "engine/input/input.h"

namespace engine {

float Input::axis(std::string_view name) const {
    auto it = m_axes.find(name);
    return it == m_axes.end() ? 0.0f : it->second;
}

// Not clamped: key axes stay within -1..1 by themselves, and mouse axes
// carry the motion of the frame, which may be larger.
void Input::setAxis(std::string_view name, float value) { m_axes[std::string(name)] = value; }

// Looks up with find rather than operator[], so asking for an unknown name adds no entry and reads
// as up.
bool Input::button(std::string_view name) const {
    auto it = m_buttons.find(name);
    return it != m_buttons.end() && it->second.down;
}

bool Input::buttonDown(std::string_view name) const {
    auto it = m_buttons.find(name);
    return it != m_buttons.end() && it->second.pressedThisFrame;
}

bool Input::buttonUp(std::string_view name) const {
    auto it = m_buttons.find(name);
    return it != m_buttons.end() && it->second.releasedThisFrame;
}

// Repeating the same state makes no edge. A press and release within one frame leaves both edges
// set with down false, so a quick tap still shows in buttonDown.
void Input::setButton(std::string_view name, bool down) {
    ButtonState& b = m_buttons[std::string(name)];
    if (down && !b.down) b.pressedThisFrame = true;
    if (!down && b.down) b.releasedThisFrame = true;
    b.down = down;
}

bool Input::mouseButton(int button) const { return button >= 0 && button < 3 && m_mouse[button].down; }
bool Input::mouseButtonDown(int button) const { return button >= 0 && button < 3 && m_mouse[button].pressedThisFrame; }
bool Input::mouseButtonUp(int button) const { return button >= 0 && button < 3 && m_mouse[button].releasedThisFrame; }

void Input::setMouseButton(int button, bool down) {
    if (button < 0 || button >= 3) return;
    ButtonState& b = m_mouse[button];
    if (down && !b.down) b.pressedThisFrame = true;
    if (!down && b.down) b.releasedThisFrame = true;
    b.down = down;
}

// Held buttons stay down and axes keep their value until they are set again.
void Input::endFrame() {
    for (auto& [name, b] : m_buttons) b.pressedThisFrame = b.releasedThisFrame = false;
    for (auto& b : m_mouse) b.pressedThisFrame = b.releasedThisFrame = false;
}

bool Screen::capture(const std::filesystem::path& file, int superSize, std::string& error) {
    if (!m_capture) {
        error = "screen capture is not possible without a display";
        return false;
    }
    return m_capture->capture(file, superSize < 1 ? 1 : superSize, error);
}

}  // namespace engine
