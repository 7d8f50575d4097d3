// DoorControl: a door that opens for movers tagged "Door" (a guard's or a
// vehicle's door key) entering its volume and closes when they leave: the
// Door's clip player plays "Open" and "Close".
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class DoorControl : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Door;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<DoorControl>& t);

private:
    void play(const char* clip);
};

}  // namespace game
