/*
 * Shows or hides the component's own object; reflect registers both switches under the op names
 * "Open" and "Close".
 */
#include "game/services/service_panel.h"

#include "engine/scene/scene_object.h"

namespace game {

void ServicePanel::Open() { object().setActive(true); }

void ServicePanel::Close() { object().setActive(false); }

void ServicePanel::reflect(engine::TypeBuilder<ServicePanel>& t) {
    t.name("ServicePanel").base<engine::Behaviour>().op("Open", &ServicePanel::Open).op("Close", &ServicePanel::Close);
}

}  // namespace game
