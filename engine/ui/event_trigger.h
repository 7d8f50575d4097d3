// EventTrigger: scene-bound calls for raw pointer events on its object, for
// widgets that act on press and release rather than on a click (a hold-to-
// attack button binds its operation with true on down and false on up).
// Like a Button, it takes the press of pointers that hit its object or a
// child, so it blocks a Button above it in the tree.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace engine {

class EventTrigger : public Component {
public:
    SceneEvent onPointerEnter;
    SceneEvent onPointerExit;
    SceneEvent onPointerDown;
    SceneEvent onPointerUp;
    SceneEvent onPointerClick;

    static void reflect(TypeBuilder<EventTrigger>& t);
};

}  // namespace engine
