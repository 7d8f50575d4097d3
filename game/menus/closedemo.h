// closedemo: the quit button's handler.
#pragma once

#include "engine/scene/component.h"

namespace game {

class closedemo : public engine::Behaviour {
public:
    void CloseDemo();

    static void reflect(engine::TypeBuilder<closedemo>& t);
};

}  // namespace game
