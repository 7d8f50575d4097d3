// Button: runs onClick when clicked (a pointer pressed and released over it,
// see engine/ui/ui_event_system.h) or when code calls click().
#pragma once

#include "engine/scene/scene_event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
public:
    // Scene files bind calls here; code adds listeners.
    SceneEvent onClick;

    // Invokes onClick when interactable, enabled and active; otherwise nothing.
    void click();

    static void reflect(TypeBuilder<Button>& t);
};

}  // namespace engine
