/*
 * Fires onClick behind a single interactability check, and registers the event and click() for
 * reflection.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::click() {
    if (isInteractable()) onClick.invoke();
}

void Button::reflect(TypeBuilder<Button>& t) {
    t.name("Button").base<Selectable>().field("onClick", &Button::onClick).op("click", &Button::click);
}

}  // namespace engine
