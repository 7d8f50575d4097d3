// MenuSceneLink: a button's way to a screen that no code names (the shops,
// the control-scheme screen): the scene's wiring passes the scene name. The
// loading overlay shows first, as on every menu screen.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class MenuSceneLink : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Loading;

    void Open(std::string scene);

    static void reflect(engine::TypeBuilder<MenuSceneLink>& t);
};

}  // namespace game
