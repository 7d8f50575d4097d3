// UiEventSystem: pointer input for the UI. Front ends and automation scripts
// feed it pointer events (the mouse and each finger are pointers with their
// own id); it hit-tests the widgets and delivers hovers, presses, clicks and
// drags to them. Events are delivered at once, inside the call.
//
// For each pointer:
//   hit      the topmost active raycast-target graphic under it (reverse draw
//            order, engine/ui/ui_draw_list.h), inside any masks above it. It
//            blocks whatever lies below, handler or not.
//   press    pointerDown gives the press to the nearest object, from the hit
//            up through its parents, with an active Selectable or
//            EventTrigger: EventTrigger.onPointerDown runs, a Slider takes
//            the value under the pointer, a ScrollRect on the drag object
//            stops coasting.
//   click    pointerUp over the same press object (its nearest press object
//            is still the pressed one) clicks it: Button.click(),
//            Toggle.flip(), EventTrigger.onPointerClick. Released elsewhere,
//            or after the drag went to another object, nothing is clicked.
//   drag     the drag object is the nearest object, from the hit up, with an
//            active component that overrides a drag callback (a ScrollRect, a
//            Slider, a game behaviour). Once the pointer is dragThreshold
//            pixels from where it went down (at once for a slider), every
//            active component of that object gets onBeginDrag, then onDrag on
//            each move, then onEndDrag on release. If the press object is
//            another object, it gets onPointerUp then and no click follows
//            (a swipe that starts on a button in a scroll view scrolls).
//            An object is dragged by one pointer at a time.
//   hover    EventTrigger.onPointerEnter / onPointerExit as the hit changes
//            (for the hit object and its parents); Selectables read hover and
//            press to show their state. Hover is tested again at each frame's
//            start, so widgets that move or appear under a still pointer
//            notice it.
// Callbacks that throw are logged and the event carries on.
#pragma once

#include <map>

#include "engine/scene/world.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class UiEventSystem final : public WorldSystem {
public:
    static constexpr int kMousePointer = -1;
    static constexpr float kMultiClickTime = 0.3f;  // seconds between clicks that count as one series

    explicit UiEventSystem(World& world) : m_world(world) {}
    // The world's event system, added on first use. Call it first outside the
    // frame's system hooks (front ends do at start-up): adding a system while
    // the world runs them is not allowed.
    static UiEventSystem& of(World& world);

    float dragThreshold = 10.0f;  // pixels

    // Screen pixels from the bottom-left corner. A down for a pointer that is
    // already down releases it first; an up or move for a pointer never seen
    // starts tracking it.
    void pointerDown(int pointerId, Vec2 position);
    void pointerMove(int pointerId, Vec2 position);
    void pointerUp(int pointerId, Vec2 position);
    // The pointer is gone (a finger lifted after its up, the mouse left the
    // window): hover ends; a press still held ends without a click and a drag
    // in progress ends.
    void pointerExit(int pointerId);

    // The topmost raycast target at a screen position, or nullptr.
    SceneObject* raycast(Vec2 position) const;
    // The pointer's latest state, or nullptr for one not tracked; valid until
    // the next event or frame.
    const PointerEvent* pointer(int pointerId) const;
    // Some pointer is over the object or one of its children.
    bool isPointerOver(const SceneObject& object) const;
    // Some pointer pressed the object and is over it now.
    bool isPressedOver(const SceneObject& object) const;

    void beforeUpdate(World& world) override;

private:
    struct Pointer {
        PointerEvent event;
        bool present = false;
        bool eligibleForClick = false;
        Ref<SceneObject> dragCandidate;
    };

    Pointer& track(int pointerId);
    void moveTo(Pointer& p, Vec2 position);
    void setHover(Pointer& p, SceneObject* hit);
    void processDrag(Pointer& p);
    void release(Pointer& p, bool allowClick);
    void click(Pointer& p, SceneObject& target);

    World& m_world;
    std::map<int, Pointer> m_pointers;  // nodes stay put while callbacks run
};

}  // namespace engine
