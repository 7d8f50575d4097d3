// The on-screen touch controls of a mission. Each presses the same game
// input the keyboard and mouse do, so the kit cannot tell them apart, and
// reports through the ButtonGuide on its object in every update while held.
//
//   TouchButton    holds the input button `button` while pressed (an
//                  EventTrigger binds Press(true) on down, Press(false) on
//                  up): fire "Fire1", crouch "Crouch", jump "Jump", reload
//                  "Reload", zoom "Aim", sprint "Sprint", action "Use",
//                  grenade "Grenade"
//   TouchJoystick  a drag from the stick's centre sets "Horizontal" and
//                  "Vertical" (full at `radius` pixels); let go, both 0
//   TouchLookPad   a drag turns the view: its motion of the frame becomes
//                  "Mouse X" and "Mouse Y"
//   TouchControls  shows its object's children exactly while the input is
//                  touch (Input::touchInput) and the mission is played
//   TouchLayer     keeps the object `layer` active exactly while the input
//                  is touch (with `onTouch` false: exactly while it is not,
//                  for the keys' help), and leaves its children's own
//                  switches alone, for widgets a mission shows and hides
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class TouchButton : public engine::Component {
public:
    std::string button = "Fire1";

    // State.
    bool pressed = false;

    void Press(bool down);

    void update() override;
    void onDisable() override;

    static void reflect(engine::TypeBuilder<TouchButton>& t);
};

class TouchJoystick : public engine::Component {
public:
    float radius = 60;  // pixels

    // State.
    bool held = false;
    engine::Vec2 value{0};

    void onBeginDrag(const engine::PointerEvent& e) override;
    void onDrag(const engine::PointerEvent& e) override;
    void onEndDrag(const engine::PointerEvent& e) override;
    void update() override;
    void onDisable() override;

    static void reflect(engine::TypeBuilder<TouchJoystick>& t);
};

class TouchLookPad : public engine::Component {
public:
    float sensitivity = 0.1f;  // axis per pixel, as the mouse's

    // State.
    bool held = false;

    void onBeginDrag(const engine::PointerEvent& e) override;
    void onDrag(const engine::PointerEvent& e) override;
    void onEndDrag(const engine::PointerEvent& e) override;
    void update() override;

    static void reflect(engine::TypeBuilder<TouchLookPad>& t);

private:
    engine::Vec2 m_motion{0};
    bool m_wrote = false;
};

class TouchControls : public engine::Component {
public:
    // State.
    bool shown = false;

    void update() override;

    static void reflect(engine::TypeBuilder<TouchControls>& t);
};

class TouchLayer : public engine::Component {
public:
    engine::Ref<engine::SceneObject> layer;
    bool onTouch = true;

    void onEnable() override { follow(); }
    void update() override { follow(); }

    static void reflect(engine::TypeBuilder<TouchLayer>& t);

private:
    void follow();
};

}  // namespace game
