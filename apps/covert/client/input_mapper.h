// InputMapper: SDL's events into the engine's input and the UI's pointers.
//
//   keys     "Horizontal" -1/+1 from A/D and Left/Right, "Vertical" from S/W
//            and Down/Up (raw: no smoothing); buttons "Fire1" (left Ctrl),
//            "Fire2" (left Alt), "Fire3" and "Sprint" (left Shift), "Jump"
//            (Space), "Submit" (Return), "Cancel" (Escape), "Pause" (P),
//            "Reload" (R), "Crouch" (C), "Use" (E), "Grenade" (G),
//            "Weapon1".."Weapon4"
//            (1 to 4); keys go by position, so WASD stays put on other
//            layouts
//   mouse    buttons 0 left, 1 right, 2 middle (also "Fire1".."Fire3");
//            "Mouse X"/"Mouse Y" the motion of the frame, 0.1 a pixel
//            (the engine keeps axes within -1..1); "Mouse ScrollWheel" the
//            wheel's clicks of the frame. While the game has the pointer
//            captured (Input::cursorLocked) the buttons act on the game
//            only; otherwise the left button and the motion are the UI's
//            mouse pointer and the buttons reach no game button, so a
//            click on a panel never fires a gun
//   touch    each finger a UI pointer of its own (ids from 0); the first
//            finger down also acts as mouse button 0 and moves the mouse
//            position, as games written for the mouse expect; fingers
//            press no game button and turn no view (the on-screen controls
//            do that). A finger makes the input touch (Input::touchInput),
//            a key or mouse motion makes it keyboard and mouse again; while
//            it is touch the keys' and mouse's axes are left to the
//            on-screen stick and look pad
//
// Positions reach the engine in pixels from the bottom-left corner; SDL
// gives them from the top-left in window units, or as 0..1 of the window
// for fingers.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include <SDL_events.h>

#include "engine/core/math.h"

namespace engine {
class InputRecorder;
class World;
}  // namespace engine

namespace covert::client {

class InputMapper {
public:
    static constexpr float kMouseAxisPerPixel = 0.1f;

    explicit InputMapper(engine::World& world) : m_world(world) {}

    // The window's size in its own units and in pixels (drawable size).
    void setWindowSize(int width, int height, int pixelWidth, int pixelHeight);

    // Call before the frame's events: forgets last frame's mouse motion.
    void beginFrame();
    void handle(const SDL_Event& event);
    // Call after the frame's events, before the world's step: writes the
    // axes.
    void endFrame();

    // Captures or releases the pointer as the game asks (SDL's relative
    // mouse mode); call after each step.
    void applyCursorLock();
    // The player's look settings: the mouse axes times `sensitivity`, and
    // "Mouse Y" the other way round when `invert`.
    void setLook(float sensitivity, bool invert) {
        m_lookSensitivity = sensitivity;
        m_invertLook = invert;
    }

    // The bottom-left pixel position of a point in SDL's window units.
    engine::Vec2 toScreen(float x, float y) const;

    // Hears every pointer event given to the UI, in order (null: none).
    void setRecorder(engine::InputRecorder* recorder) { m_recorder = recorder; }

private:
    enum class Pointer { Down, Move, Up, Exit };
    void uiPointer(int pointer, Pointer action, engine::Vec2 position);
    void key(SDL_Scancode code, bool down);
    void button(int mouseButton, bool down);
    void finger(const SDL_TouchFingerEvent& e);
    int fingerPointer(SDL_FingerID id, bool allocate);

    engine::World& m_world;
    int m_width = 1, m_height = 1;
    int m_pixelWidth = 1, m_pixelHeight = 1;
    std::set<SDL_Scancode> m_keys;
    bool m_mouseDown[3] = {false, false, false};
    bool m_gameButton[3] = {false, false, false};  // pressed while captured: belongs to the game
    engine::Vec2 m_motion{0};
    float m_wheel = 0;
    bool m_locked = false;
    float m_lookSensitivity = 1;
    bool m_invertLook = false;
    std::map<SDL_FingerID, int> m_fingers;  // SDL's finger id to the UI pointer id
    bool m_hasMouseFinger = false;
    SDL_FingerID m_mouseFinger = 0;
    engine::InputRecorder* m_recorder = nullptr;
};

}  // namespace covert::client
