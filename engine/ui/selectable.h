// Selectable: what the interactive widgets share (Button, Toggle, Slider):
// the interactable switch and the colour that shows the widget's state.
//
// The state comes from the UI event system (engine/ui/ui_event_system.h):
// Pressed while a pointer that pressed it is over it, Highlighted while a
// pointer is over it, Disabled when not interactable. The colour tints the
// target graphic (the client multiplies it with the graphic's own colour;
// the draw list carries it as the item's tint), so code that sets a
// graphic's colour and the state never overwrite each other.
#pragma once

#include "engine/scene/component.h"

namespace engine {

class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component {
public:
    enum class Transition { None, ColorTint };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    // Null: the Graphic on the same object.
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    // Seconds a client may take to blend between state colours; nothing here waits on it.
    float fadeDuration = 0.1f;

    // Interactable, enabled and active.
    bool isInteractable() const { return interactable && isActiveAndEnabled(); }
    SelectionState currentState() const;
    // The tint for the current state (white with transition None).
    Color currentColor() const;
    // targetGraphic, or the Graphic on the same object, or nullptr.
    Graphic* effectiveTargetGraphic() const;

    static void reflect(TypeBuilder<Selectable>& t);

protected:
    Selectable() = default;
};

template <>
struct EnumNames<Selectable::Transition> {
    static std::vector<std::pair<std::string, int>> names() { return {{"None", 0}, {"ColorTint", 1}}; }
};

}  // namespace engine
