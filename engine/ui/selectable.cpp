/*
 * Derives a widget's state and tint afresh on each call instead of storing them. currentColor asks
 * currentState, which combines the widget's own switches with what the UI event system reports
 * about pointers, so there is no cached state to refresh after a field changes.
 */
#include "engine/ui/selectable.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

SelectionState Selectable::currentState() const {
    if (!isInteractable()) return SelectionState::Disabled;
    const UiEventSystem* events = world().system<UiEventSystem>();
    if (!events) return SelectionState::Normal;
    // Tested before hover because a pointer pressing the widget is over it too, and Pressed must
    // win.
    if (events->isPressedOver(object())) return SelectionState::Pressed;
    if (events->isPointerOver(object())) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::currentColor() const {
    if (transition == Transition::None) return Color{};
    Color c;
    switch (currentState()) {
        case SelectionState::Normal:
            c = normalColor;
            break;
        case SelectionState::Highlighted:
            c = highlightedColor;
            break;
        case SelectionState::Pressed:
            c = pressedColor;
            break;
        case SelectionState::Disabled:
            c = disabledColor;
            break;
    }
    // The multiplier scales alpha as well: at 2 the default disabled alpha of 0.5 becomes 1, and
    // channels above 1 are cut to 1.
    return {math::clamp01(c.r * colorMultiplier), math::clamp01(c.g * colorMultiplier),
            math::clamp01(c.b * colorMultiplier), math::clamp01(c.a * colorMultiplier)};
}

Graphic* Selectable::effectiveTargetGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    // Looks only on this object, not its children, and searches again on each call.
    return object().getComponent<Graphic>();
}

void Selectable::reflect(TypeBuilder<Selectable>& t) {
    t.name("Selectable")
        .base<Component>()
        .field("interactable", &Selectable::interactable)
        .field("transition", &Selectable::transition)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .field("colorMultiplier", &Selectable::colorMultiplier)
        .field("fadeDuration", &Selectable::fadeDuration);
}

}  // namespace engine
