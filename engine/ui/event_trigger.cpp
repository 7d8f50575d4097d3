/*
 * Registers the five pointer events under the names reflection knows them by; the component holds
 * only these events and no logic of its own.
 */
#include "engine/ui/event_trigger.h"

namespace engine {

void EventTrigger::reflect(TypeBuilder<EventTrigger>& t) {
    t.name("EventTrigger")
        .base<Component>()
        .field("onPointerEnter", &EventTrigger::onPointerEnter)
        .field("onPointerExit", &EventTrigger::onPointerExit)
        .field("onPointerDown", &EventTrigger::onPointerDown)
        .field("onPointerUp", &EventTrigger::onPointerUp)
        .field("onPointerClick", &EventTrigger::onPointerClick);
}

}  // namespace engine
