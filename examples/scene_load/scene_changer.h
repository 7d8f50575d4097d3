// SceneChanger: waits, then asks for the next scene. The load happens at the
// end of the frame in which it is asked for: every object of the current
// scene is destroyed (each component hears onDestroy), then the next scene's
// objects wake and start on the following frame. Nothing of a scene outlives
// it unless it is marked persistent: a keeper stays and notices each new
// scene.
#pragma once

#include <string>

#include "engine/scene/component.h"

class SceneChanger : public engine::Behaviour {
public:
    std::string nextScene;  // empty: stay
    float delay = 1.0f;     // seconds before asking for it
    bool keeper = false;    // this object is kept across loads

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    static void reflect(engine::TypeBuilder<SceneChanger>& t);

private:
    engine::Routine LoadLater();
    std::string m_scene;  // the keeper's last seen scene
};
