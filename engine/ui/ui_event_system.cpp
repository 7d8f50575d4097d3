/*
 * Turns raw pointer positions into hover, press, drag and click events on scene objects. Each
 * pointer id has a Pointer entry that lasts between calls; every move hit-tests the new position,
 * updates hover and, while pressed, may start or continue a drag. A press fixes the press object
 * and the drag candidate, and release settles both. Callbacks run inside these calls and may
 * disable or destroy objects, so state is written before they run and targets are held as Refs and
 * tested again afterwards. beforeUpdate tidies up pointers whose targets went away between events.
 */
#include "engine/ui/ui_event_system.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {
namespace {

// Runs a callback of a component; an exception is logged with where it came
// from, and the event goes on to the next receiver.
template <class F>
void guarded(Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        c.world().log().error(std::string("Exception in ") + c.type().name + "." + what + " on " + c.object().path() +
                              ": " + e.what());
    } catch (...) {
        c.world().log().error(std::string("Exception in ") + c.type().name + "." + what + " on " + c.object().path());
    }
}

// The active components of an object, taken before any of them runs: a
// callback may add components, and one disabled by an earlier one is skipped.
template <class F>
void forEachActive(SceneObject& object, F&& f) {
    std::vector<Ref<Component>> snapshot;
    for (const auto& c : object.components()) snapshot.emplace_back(c.get());
    // Each component is tested just before its turn, so one that an earlier callback removed or
    // disabled gets no event.
    for (const Ref<Component>& ref : snapshot)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) f(*c);
}

template <class T>
bool hasActive(const SceneObject& object) {
    for (const auto& c : object.components())
        if (dynamic_cast<const T*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// Lets a press on a child, such as a label, count for the button around it. Null when neither the
// hit nor an ancestor takes presses.
SceneObject* pressTargetOf(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->parent())
        if (hasActive<Selectable>(*o) || hasActive<EventTrigger>(*o)) return o;
    return nullptr;
}

// Searched separately from the press object, so a button inside a scroll view can take the press
// while the view is the one to drag.
SceneObject* dragTargetOf(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->type().lifecycle.drag && c->isActiveAndEnabled()) return o;
    return nullptr;
}

// False for a null or destroyed object as well as an inactive one; needed again after any callback
// that could change the object.
bool live(const Ref<SceneObject>& ref) {
    SceneObject* o = ref.get();
    return o && o->activeInHierarchy();
}

// An object counts as within itself; null is within nothing.
bool within(const SceneObject* o, const SceneObject& ancestor) {
    return o && (o == &ancestor || o->isDescendantOf(ancestor));
}

// The member pointer selects which of EventTrigger's events fires, so one loop serves enter, exit,
// down and up.
void triggerEvent(SceneObject& object, SceneEvent EventTrigger::*event, const char* what) {
    forEachActive(object, [&](Component& c) {
        if (auto* t = dynamic_cast<EventTrigger*>(&c)) guarded(c, what, [&] { (t->*event).invoke(); });
    });
}

enum class DragPhase { Begin, Move, End };

void sendDrag(SceneObject& object, DragPhase phase, const PointerEvent& e) {
    forEachActive(object, [&](Component& c) {
        switch (phase) {
            case DragPhase::Begin:
                guarded(c, "onBeginDrag", [&] { c.onBeginDrag(e); });
                break;
            case DragPhase::Move:
                guarded(c, "onDrag", [&] { c.onDrag(e); });
                break;
            case DragPhase::End:
                guarded(c, "onEndDrag", [&] { c.onEndDrag(e); });
                break;
        }
    });
}

}  // namespace

UiEventSystem& UiEventSystem::of(World& world) {
    if (UiEventSystem* s = world.system<UiEventSystem>()) return *s;
    return world.addSystem(std::make_unique<UiEventSystem>(world));
}

SceneObject* UiEventSystem::raycast(Vec2 position) const {
    std::vector<UiDrawItem> items = collectUiHitList(m_world);
    // The list runs bottom to top, so going backwards finds the topmost graphic first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // GUITextures are not Graphics; skipping them is also what makes the cast below valid.
        if (it->kind == UiDrawKind::GuiTexture) continue;
        if (!static_cast<Graphic*>(it->component)->raycastTarget) continue;
        // Both tests are needed: a widget scrolled out of its mask keeps its rectangle but must
        // not catch the pointer there.
        if (it->rect.contains(position) && it->clip.contains(position)) return it->object;
    }
    return nullptr;
}

const PointerEvent* UiEventSystem::pointer(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it == m_pointers.end() ? nullptr : &it->second.event;
}

bool UiEventSystem::isPointerOver(const SceneObject& object) const {
    for (const auto& [id, p] : m_pointers)
        if (p.present && within(p.event.pointerEnter.get(), object)) return true;
    return false;
}

bool UiEventSystem::isPressedOver(const SceneObject& object) const {
    // The press must belong to this very object, while the pointer may be over one of its
    // children.
    for (const auto& [id, p] : m_pointers)
        if (p.event.pressed && p.event.pointerPress.get() == &object && within(p.event.pointerEnter.get(), object))
            return true;
    return false;
}

UiEventSystem::Pointer& UiEventSystem::track(int pointerId) {
    auto [it, added] = m_pointers.try_emplace(pointerId);
    Pointer& p = it->second;
    if (added) p.event.pointerId = pointerId;
    return p;
}

// Only the parts of the two parent chains that differ get events. Moving from one button to its
// sibling exits the first and enters the second, but their common panel hears nothing. Null stands
// for no object, so leaving everything exits the whole old chain.
void UiEventSystem::setHover(Pointer& p, SceneObject* hit) {
    SceneObject* old = p.event.pointerEnter.get();
    if (old == hit) return;
    // Both lists are complete before any callback runs, because a callback may reparent or destroy
    // objects on the way up.
    std::vector<Ref<SceneObject>> left, entered;
    for (SceneObject* o = old; o; o = o->parent())
        if (!within(hit, *o)) left.emplace_back(o);
    for (SceneObject* o = hit; o; o = o->parent())
        if (!within(old, *o)) entered.emplace_back(o);
    // Set before the callbacks, so they already see the new hover when they query the event
    // system.
    p.event.pointerEnter = hit;
    for (const Ref<SceneObject>& o : left)
        if (o) triggerEvent(*o, &EventTrigger::onPointerExit, "onPointerExit");
    // Outermost first, as a pointer crosses a panel's edge before its button's.
    for (auto it = entered.rbegin(); it != entered.rend(); ++it)
        if (*it) triggerEvent(**it, &EventTrigger::onPointerEnter, "onPointerEnter");
}

void UiEventSystem::moveTo(Pointer& p, Vec2 position) {
    p.present = true;
    // Must come before the position is overwritten, as delta is the distance from the previous
    // event.
    p.event.delta = position - p.event.position;
    p.event.position = position;
    setHover(p, raycast(position));
}

void UiEventSystem::pointerDown(int pointerId, Vec2 position) {
    Pointer& p = track(pointerId);
    // Done before moveTo, so the old press is judged by where the pointer was, not by where the
    // new press lands.
    if (p.event.pressed) release(p, true);
    moveTo(p, position);
    // The jump to the press position is not drag movement.
    p.event.delta = Vec2(0);

    // Read back from the Ref, since hover callbacks in moveTo may have destroyed the object that
    // was hit.
    SceneObject* hit = p.event.pointerEnter.get();
    SceneObject* press = pressTargetOf(hit);
    p.event.pressed = true;
    p.event.dragging = false;
    p.event.pressPosition = position;
    p.event.pressTime = m_world.time().unscaledTime();
    p.event.pointerPress = press;
    p.event.pointerDrag = nullptr;
    p.eligibleForClick = true;
    // Only a candidate: the drag starts in processDrag, once the pointer has moved far enough.
    p.dragCandidate = dragTargetOf(hit);

    // A finger on a coasting list stops it, drag or no drag.
    if (SceneObject* d = p.dragCandidate.get())
        forEachActive(*d, [](Component& c) {
            if (auto* s = dynamic_cast<ScrollRect*>(&c)) s->stopMovement();
        });
    // The candidate is already stored, so empty space in a scroll view can still be dragged
    // without a press object.
    if (!press) return;
    triggerEvent(*press, &EventTrigger::onPointerDown, "onPointerDown");
    forEachActive(*press, [&](Component& c) {
        if (auto* s = dynamic_cast<Slider*>(&c)) guarded(c, "press", [&] { s->setFromScreenPosition(position); });
    });
}

void UiEventSystem::pointerMove(int pointerId, Vec2 position) {
    Pointer& p = track(pointerId);
    moveTo(p, position);
    if (p.event.pressed) processDrag(p);
}

// Begins a drag when the conditions are met, then delivers the current movement. The move that
// crosses the threshold therefore sends both onBeginDrag and onDrag.
void UiEventSystem::processDrag(Pointer& p) {
    if (!p.event.dragging) {
        SceneObject* target = p.dragCandidate.get();
        if (!target || !target->activeInHierarchy()) return;
        bool immediate = hasActive<Slider>(*target);
        // Measured from the press position, so slow moves add up: at a threshold of 10, steps of 4
        // pixels in one direction start the drag on the third, at 12.
        if (!immediate && glm::length(p.event.position - p.event.pressPosition) < dragThreshold) return;
        // Another pointer already drags this object. The candidate is kept, so a later move tries
        // again once that drag has ended.
        for (const auto& [id, other] : m_pointers)
            if (&other != &p && other.event.dragging && other.event.pointerDrag.get() == target) return;

        p.event.dragging = true;
        p.event.pointerDrag = target;
        // The drag takes over from a different press object, which gets its onPointerUp now and
        // loses the click. When both are the same object, the press stays and release still
        // handles it.
        if (SceneObject* press = p.event.pointerPress.get(); press && press != target) {
            p.event.pointerPress = nullptr;
            p.eligibleForClick = false;
            triggerEvent(*press, &EventTrigger::onPointerUp, "onPointerUp");
        }
        sendDrag(*target, DragPhase::Begin, p.event);
    }
    // The begin may have deactivated the target; then the drag is over.
    if (!live(p.event.pointerDrag)) return;
    // A move to the same position sends nothing.
    if (p.event.delta != Vec2(0)) sendDrag(*p.event.pointerDrag.get(), DragPhase::Move, p.event);
}

void UiEventSystem::pointerUp(int pointerId, Vec2 position) {
    Pointer& p = track(pointerId);
    // Brings hover and drag to the release position first, so the click test and onEndDrag use it.
    // Skipped when the pointer is already there.
    if (position != p.event.position || !p.present) pointerMove(pointerId, position);
    if (p.event.pressed) release(p, true);
}

void UiEventSystem::pointerExit(int pointerId) {
    auto it = m_pointers.find(pointerId);
    if (it == m_pointers.end()) return;
    Pointer& p = it->second;
    // Released while the hover is still set, so onPointerUp runs before onPointerExit. The entry
    // itself stays until beforeUpdate removes it.
    if (p.event.pressed) release(p, false);
    setHover(p, nullptr);
    p.present = false;
}

// Ends the press, then the drag: onPointerUp, a possible click, then onEndDrag. The fields are
// cleared last, so onEndDrag still finds pointerDrag set although dragging is already false.
void UiEventSystem::release(Pointer& p, bool allowClick) {
    // Local copies, so the targets to notify stay the same whatever the callbacks do to the
    // pointer's state.
    Ref<SceneObject> press = p.event.pointerPress;
    Ref<SceneObject> drag = p.event.dragging ? p.event.pointerDrag : Ref<SceneObject>();
    p.event.pressed = false;
    if (live(press)) {
        triggerEvent(*press.get(), &EventTrigger::onPointerUp, "onPointerUp");
        // live is asked again because onPointerUp may have deactivated the object. Comparing press
        // targets, not raw hits, lets the pointer go down on a button's label and up on its edge.
        if (allowClick && p.eligibleForClick && live(press) && pressTargetOf(p.event.pointerEnter.get()) == press.get())
            click(p, *press.get());
    }
    p.event.dragging = false;
    if (live(drag)) sendDrag(*drag.get(), DragPhase::End, p.event);
    p.event.pointerPress = nullptr;
    p.event.pointerDrag = nullptr;
    p.dragCandidate = nullptr;
    p.eligibleForClick = false;
}

void UiEventSystem::click(Pointer& p, SceneObject& target) {
    float now = m_world.time().unscaledTime();
    // With a limit of 0.3 seconds, clicks at 1.0, 1.2 and 1.6 count 1, 2 and 1, since the last gap
    // is 0.4. The count belongs to the pointer, not to the object clicked.
    p.event.clickCount =
        (p.event.clickCount > 0 && now - p.event.clickTime <= kMultiClickTime) ? p.event.clickCount + 1 : 1;
    p.event.clickTime = now;
    // Each active component is handled in turn, so a Button and an EventTrigger on one object both
    // react.
    forEachActive(target, [&](Component& c) {
        if (auto* b = dynamic_cast<Button*>(&c))
            guarded(c, "onClick", [&] { b->click(); });
        else if (auto* t = dynamic_cast<Toggle*>(&c))
            guarded(c, "onValueChanged", [&] { t->flip(); });
        else if (auto* e = dynamic_cast<EventTrigger*>(&c))
            guarded(c, "onPointerClick", [&] { e->onPointerClick.invoke(); });
    });
}

void UiEventSystem::beforeUpdate(World&) {
    std::vector<int> gone;
    for (auto& [id, p] : m_pointers) {
        // Forgetting the press here means an object that is hidden and shown again during a press
        // is not clicked on release.
        if (p.event.pressed && !live(p.event.pointerPress)) p.event.pointerPress = nullptr;
        // The target is no longer active, so the drag ends without onEndDrag. Dropping the
        // candidate as well keeps the same press from starting the drag anew.
        if (p.event.dragging && !live(p.event.pointerDrag)) {
            p.event.dragging = false;
            p.event.pointerDrag = nullptr;
            p.dragCandidate = nullptr;
        }
        // A pointer that has not moved is hit-tested again, because the widgets may have.
        if (p.present)
            setHover(p, raycast(p.event.position));
        else if (!p.event.pressed)
            gone.push_back(id);
    }
    // Erased after the loop, as removing the entry being visited would invalidate the iteration.
    for (int id : gone) m_pointers.erase(id);
}

}  // namespace engine
