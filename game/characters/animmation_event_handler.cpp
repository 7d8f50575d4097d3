/*
 * Invokes scene-bound events by position, either through a running counter or by an explicit
 * index. Both ways check the bounds before invoking, and only the counter way logs a miss.
 */
#include "game/characters/animmation_event_handler.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace game {

void AnimmationEventHandler::onEnable() { Event_Counter = 0; }

void AnimmationEventHandler::Call_Animation_Event() {
    if (Event_Counter >= 0 && size_t(Event_Counter) < My_events.size()) {
        // Counted first: an event may call back into the sequence.
        size_t index = size_t(Event_Counter++);
        My_events[index].invoke();
        return;
    }
    // With 3 events, the first three calls run indexes 0 to 2. The fourth lands here with
    // Event_Counter at 3 and leaves it there, so each further call logs again until the counter is
    // reset. A negative counter also ends here.
    log().error(object().path() + ": AnimmationEventHandler has no event left to invoke (" +
                std::to_string(My_events.size()) + " events, " + std::to_string(Event_Counter) + " invoked)");
}

void AnimmationEventHandler::Call_Animation_Event_Index(int index) {
    if (index >= 0 && size_t(index) < My_events.size()) My_events[size_t(index)].invoke();
}

void AnimmationEventHandler::reflect(engine::TypeBuilder<AnimmationEventHandler>& t) {
    t.name("AnimmationEventHandler")
        .base<engine::Component>()
        .field("Event_Counter", &AnimmationEventHandler::Event_Counter)
        .field("My_events", &AnimmationEventHandler::My_events)
        .op("Call_Animation_Event", &AnimmationEventHandler::Call_Animation_Event)
        .op("Call_Animation_Event_Index", &AnimmationEventHandler::Call_Animation_Event_Index);
}

}  // namespace game
