/*
 * Turns SDL's keyboard, mouse, wheel and finger events into the engine's input state and into
 * pointer events for its UI. A frame runs beginFrame, then handle for each event, then endFrame,
 * which turns held keys and summed motion into axes; applyCursorLock follows the world's step.
 * Held keys, held buttons and finger numbers last from frame to frame, while motion and wheel are
 * per-frame sums. Whether the mouse is captured decides if a press goes to the game or to the UI.
 */
#include "client/input_mapper.h"

#include <algorithm>

#include "engine/automation/input_recorder.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_event_system.h"

namespace covert::client {
namespace {

constexpr int kMouse = engine::UiEventSystem::kMousePointer;

// The button names of the keys that have one.
const char* buttonOfKey(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_LCTRL:
            return "Fire1";
        case SDL_SCANCODE_LALT:
            return "Fire2";
        case SDL_SCANCODE_LSHIFT:
            return "Fire3";
        case SDL_SCANCODE_SPACE:
            return "Jump";
        case SDL_SCANCODE_RETURN:
            return "Submit";
        case SDL_SCANCODE_ESCAPE:
            return "Cancel";
        case SDL_SCANCODE_P:
            return "Pause";
        case SDL_SCANCODE_R:
            return "Reload";
        case SDL_SCANCODE_C:
            return "Crouch";
        case SDL_SCANCODE_E:
            return "Use";
        case SDL_SCANCODE_G:
            return "Grenade";
        case SDL_SCANCODE_1:
            return "Weapon1";
        case SDL_SCANCODE_2:
            return "Weapon2";
        case SDL_SCANCODE_3:
            return "Weapon3";
        case SDL_SCANCODE_4:
            return "Weapon4";
        default:
            // A key without a button name is still kept in m_keys, which is how the movement keys
            // reach endFrame.
            return nullptr;
    }
}

// "Fire1".."Fire3" follow a key and a mouse button each.
const char* const kFireOfMouse[3] = {"Fire1", "Fire2", "Fire3"};
// Indexed by mouse button like the names above, so the two arrays must keep the same order.
const SDL_Scancode kFireKey[3] = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_LSHIFT};

// SDL numbers the buttons left 1, middle 2, right 3.
int mouseButtonOf(uint8_t sdlButton) {
    // The game counts left 0, right 1, middle 2, which differs from SDL's order. Other buttons
    // give -1, and handle() drops them.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

void InputMapper::setWindowSize(int width, int height, int pixelWidth, int pixelHeight) {
    // Sizes are kept at 1 or more because the conversion to pixels divides by them, and a window
    // may report 0.
    m_width = width > 0 ? width : 1;
    m_height = height > 0 ? height : 1;
    m_pixelWidth = pixelWidth > 0 ? pixelWidth : 1;
    m_pixelHeight = pixelHeight > 0 ? pixelHeight : 1;
}

engine::Vec2 InputMapper::toScreen(float x, float y) const {
    // With a 1280x720 window over 2560x1440 pixels both factors are 2, so the point (100, 719)
    // becomes (200, 1440 - 1 - 1438) = (200, 1).
    const float sx = float(m_pixelWidth) / float(m_width), sy = float(m_pixelHeight) / float(m_height);
    // Row y from the top is row height - 1 - y from the bottom.
    return {x * sx, float(m_pixelHeight) - 1.0f - y * sy};
}

void InputMapper::beginFrame() {
    m_motion = engine::Vec2(0);
    m_wheel = 0;
}

void InputMapper::key(SDL_Scancode code, bool down) {
    // A key press or release takes control back from touch, so endFrame writes the axes again.
    m_world.input().setTouchInput(false);
    if (down)
        m_keys.insert(code);
    else
        m_keys.erase(code);
    if (const char* name = buttonOfKey(code)) {
        // A button held by its key or by its mouse button stays down.
        bool held = down;
        for (int b = 0; b < 3; ++b)
            if (kFireKey[b] == code) held = held || m_mouseDown[b];
        m_world.input().setButton(name, held);
    }
    // Left Shift feeds two buttons: Fire3 through the table, and Sprint here.
    if (code == SDL_SCANCODE_LSHIFT) m_world.input().setButton("Sprint", down);
}

void InputMapper::button(int b, bool down) {
    // A press that began on the UI ends there even if the pointer was
    // captured meanwhile, and the other way round.
    const bool toGame = down ? m_locked : m_gameButton[b];
    // Remembers where the press went, for its release to follow. A press on a menu stores false,
    // so its release goes to the UI even if the mouse has been captured in between.
    m_gameButton[b] = down && toGame;
    m_mouseDown[b] = down;
    m_world.input().setMouseButton(b, down && toGame);
    // Fire stays down while either its key or its mouse button is held, so letting go of one does
    // not end the other.
    m_world.input().setButton(kFireOfMouse[b], (down && toGame) || m_keys.contains(kFireKey[b]));
}

void InputMapper::applyCursorLock() {
    const bool want = m_world.input().cursorLocked();
    // Called after every step, so SDL is touched only when the game's wish has changed.
    if (want == m_locked) return;
    m_locked = want;
    SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
    // The UI must not keep a press or a hover from before the capture.
    if (want) uiPointer(kMouse, Pointer::Exit, {});
}

void InputMapper::uiPointer(int pointer, Pointer action, engine::Vec2 p) {
    // Indexed by the action's value, so the words must stand in the order of Pointer's
    // enumerators.
    static const char* const kAction[] = {"down", "move", "up", "exit"};
    // All UI pointer events sent by this class pass through here, so a recording holds the same
    // events that the UI received.
    if (m_recorder) m_recorder->pointer(pointer, kAction[int(action)], p);
    engine::UiEventSystem& ui = engine::UiEventSystem::of(m_world);
    switch (action) {
        case Pointer::Down:
            ui.pointerDown(pointer, p);
            break;
        case Pointer::Move:
            ui.pointerMove(pointer, p);
            break;
        case Pointer::Up:
            ui.pointerUp(pointer, p);
            break;
        case Pointer::Exit:
            ui.pointerExit(pointer);
            break;
    }
}

int InputMapper::fingerPointer(SDL_FingerID id, bool allocate) {
    if (auto it = m_fingers.find(id); it != m_fingers.end()) return it->second;
    // A negative answer means the finger is not known; real pointer numbers start at 0.
    if (!allocate) return -2;
    int pointer = 0;
    // Takes the lowest free number: with fingers 0 and 1 down, lifting 0 lets the next finger be 0
    // again, while the other stays 1.
    while (std::any_of(m_fingers.begin(), m_fingers.end(), [&](const auto& f) { return f.second == pointer; }))
        ++pointer;
    m_fingers.emplace(id, pointer);
    return pointer;
}

void InputMapper::finger(const SDL_TouchFingerEvent& e) {
    m_world.input().setTouchInput(true);
    // SDL gives finger positions as fractions of the window, so 0.5 across a width of 1280 is 640
    // before the conversion to pixels.
    const engine::Vec2 p = toScreen(e.x * float(m_width), e.y * float(m_height));
    const bool isMouseFinger = m_hasMouseFinger && m_mouseFinger == e.fingerId;
    switch (e.type) {
        case SDL_FINGERDOWN: {
            const int pointer = fingerPointer(e.fingerId, true);
            // One finger at a time also plays the left mouse button. A second finger does not take
            // the role over when the first lifts; the next finger to touch down does.
            if (!m_hasMouseFinger && !m_mouseDown[0]) {
                m_hasMouseFinger = true;
                m_mouseFinger = e.fingerId;
                m_world.input().setMousePosition(p);
                m_mouseDown[0] = true;
                m_world.input().setMouseButton(0, true);
            }
            uiPointer(pointer, Pointer::Down, p);
            break;
        }
        case SDL_FINGERMOTION: {
            // Allocates here as well, since a finger may have touched down while its events were
            // not being handed in.
            const int pointer = fingerPointer(e.fingerId, true);
            // Fingers turn the view only through the on-screen look pad.
            if (isMouseFinger) m_world.input().setMousePosition(p);
            uiPointer(pointer, Pointer::Move, p);
            break;
        }
        case SDL_FINGERUP: {
            // Nothing is allocated for a finger that is leaving; an unknown one sends the UI
            // nothing.
            const int pointer = fingerPointer(e.fingerId, false);
            if (isMouseFinger) {
                m_world.input().setMousePosition(p);
                m_mouseDown[0] = false;
                m_world.input().setMouseButton(0, false);
                m_hasMouseFinger = false;
            }
            if (pointer >= 0) {
                uiPointer(pointer, Pointer::Up, p);
                // A lifted finger does not hover as a mouse does, so the exit follows the release.
                // Erasing the entry afterwards frees its number.
                uiPointer(pointer, Pointer::Exit, p);
                m_fingers.erase(e.fingerId);
            }
            break;
        }
        default:
            break;
    }
}

void InputMapper::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The system's key repeats are dropped, so a held key counts as one press.
            if (!event.key.repeat) key(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION: {
            // SDL also reports touches as mouse events under this id. They are skipped because
            // finger() has handled the touch itself.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            m_world.input().setTouchInput(false);
            const engine::Vec2 p = toScreen(float(event.motion.x), float(event.motion.y));
            const float sx = float(m_pixelWidth) / float(m_width), sy = float(m_pixelHeight) / float(m_height);
            // Added up, since several motions may arrive in one frame. SDL's y grows downwards and
            // the game's upwards, hence the minus sign.
            m_motion += engine::Vec2(float(event.motion.xrel) * sx, -float(event.motion.yrel) * sy);
            if (m_locked) break;  // captured: motion only, no pointer
            m_world.input().setMousePosition(p);
            uiPointer(kMouse, Pointer::Move, p);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) m_wheel += float(event.wheel.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const int b = mouseButtonOf(event.button.button);
            if (b < 0) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const engine::Vec2 p = toScreen(float(event.button.x), float(event.button.y));
            // Worked out before button() is called, because that call overwrites m_gameButton,
            // which tells where the press went.
            const bool toUi = !(down ? m_locked : m_gameButton[b]);
            if (toUi) m_world.input().setMousePosition(p);
            button(b, down);
            // The UI hears of the left button alone; the others reach the game's input state
            // without a pointer event.
            if (b == 0 && toUi) {
                uiPointer(kMouse, down ? Pointer::Down : Pointer::Up, p);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(event.tfinger);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) uiPointer(kMouse, Pointer::Exit, engine::Vec2(0));
            // Keys released while another window had the focus never arrive.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Loops over a copy, since key() erases from m_keys as it goes.
                for (SDL_Scancode code : std::set<SDL_Scancode>(m_keys)) key(code, false);
                for (int b = 0; b < 3; ++b)
                    if (m_mouseDown[b]) button(b, false);
            }
            break;
        default:
            break;
    }
}

void InputMapper::endFrame() {
    auto held = [&](SDL_Scancode a, SDL_Scancode b) { return m_keys.contains(a) || m_keys.contains(b); };
    // Opposite keys cancel out: D with A gives 1 - 1 = 0, and D with Right is still 1.
    const float h = float(held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT)) - float(held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT));
    const float v = float(held(SDL_SCANCODE_W, SDL_SCANCODE_UP)) - float(held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN));
    engine::Input& input = m_world.input();
    // On a touch screen the on-screen stick and look pad own these axes.
    if (input.touchInput()) return;
    input.setAxis("Horizontal", h);
    input.setAxis("Vertical", v);
    // This is the frame's whole motion, not a speed, so it is not scaled by the step. A
    // lookSensitivity setting of 150 arrives as the factor 1.5.
    input.setAxis("Mouse X", m_motion.x * kMouseAxisPerPixel * m_lookSensitivity);
    input.setAxis("Mouse Y", m_motion.y * kMouseAxisPerPixel * m_lookSensitivity * (m_invertLook ? -1.0f : 1.0f));
    // Goes back to 0 in a frame without wheel events, because beginFrame cleared the sum.
    input.setAxis("Mouse ScrollWheel", m_wheel);
}

}  // namespace covert::client
