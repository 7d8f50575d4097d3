// ServicePanel: a panel of the services' templates that a button of its own
// opens or closes (the warning toast's OK, for one). Panels are shown by
// activating their object; this is that switch, bindable from scene data.
#pragma once

#include "engine/scene/component.h"

namespace game {

class ServicePanel : public engine::Behaviour {
public:
    void Open();
    void Close();

    static void reflect(engine::TypeBuilder<ServicePanel>& t);
};

}  // namespace game
