// TurnObjectOff: DestoryObj (bound to a button or an animation event)
// destroys the component's own object at the end of the frame.
#pragma once

#include "engine/scene/component.h"

namespace game {

class TurnObjectOff : public engine::Component {
public:
    void DestoryObj();

    static void reflect(engine::TypeBuilder<TurnObjectOff>& t);
};

}  // namespace game
