// PointerEvent: what the UI event system tells a component about one pointer
// (the mouse, or one finger) when it drags the component's object. Positions
// are screen pixels from the bottom-left corner; times are unscaled seconds,
// so a paused game (time scale 0) still measures swipes.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class SceneObject;

struct PointerEvent {
    int pointerId = 0;  // UiEventSystem::kMousePointer for the mouse, else the front end's touch id
    Vec2 position{0};
    Vec2 delta{0};          // movement since this pointer's previous event
    Vec2 pressPosition{0};  // where it went down
    float pressTime = 0;    // when it went down
    float clickTime = 0;    // when it last clicked (0: never)
    int clickCount = 0;     // clicks in a row, each within UiEventSystem::kMultiClickTime of the last
    bool pressed = false;
    bool dragging = false;
    Ref<SceneObject> pointerEnter;  // the topmost raycast target under it
    Ref<SceneObject> pointerPress;  // the object that took the press (a Selectable or EventTrigger), if any
    Ref<SceneObject> pointerDrag;   // the object receiving the drag, if any
};

}  // namespace engine
