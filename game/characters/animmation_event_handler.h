// AnimmationEventHandler: lets a clip's or state's timeline events reach
// calls bound in the scene. Call_Animation_Event runs the events one after
// another (an error once they are used up); Call_Animation_Event_Index runs
// one by position and leaves the sequence where it was. Enabling the
// component starts the sequence again at the first event.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace game {

class AnimmationEventHandler : public engine::Component {
public:
    int Event_Counter = 0;
    std::vector<engine::SceneEvent> My_events;

    void onEnable() override;
    void Call_Animation_Event();
    // An index outside the list does nothing.
    void Call_Animation_Event_Index(int index);

    static void reflect(engine::TypeBuilder<AnimmationEventHandler>& t);
};

}  // namespace game
