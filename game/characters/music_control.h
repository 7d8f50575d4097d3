// MusicControl: the stealth scene's music. It stays at RelativeTransform's
// position and is muted while a start animation runs, play is paused or
// over, or the objective screen is up. Belongs in a scene whose object
// "MainScript" carries the mission controller.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class AudioSource;
}

namespace game {

class MainScript;

class MusicControl : public engine::Component {
public:
    engine::Ref<MainScript> main;  // found at start
    engine::Ref<engine::SceneObject> RelativeTransform;
    engine::Ref<engine::AudioSource> Music_AS;  // the object's own source, taken at start

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<MusicControl>& t);
};

}  // namespace game
