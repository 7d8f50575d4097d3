// CountDownText: the start countdown (3, 2, 1, go). Something else lowers
// `counter` (an animation of the scene); at 0.5 or below the go sign shows,
// and a second later the race starts, the controller's direction arrow
// shows and the countdown switches itself off.
#pragma once

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace game {

class MainScript;

class CountDownText : public engine::Behaviour {
public:
    float counter = 3;
    engine::Ref<engine::Text> CountDownT;
    engine::Ref<engine::Text> CountDownTShadow;
    engine::Ref<engine::SceneObject> GOText;
    engine::AudioClip CoinSound;  // not used
    engine::Ref<MainScript> main;

    void start() override;
    // Above 0.5 both labels show the counter rounded (halves to even).
    void update() override;

    static void reflect(engine::TypeBuilder<CountDownText>& t);

private:
    engine::Routine Sub();
    bool m_going = false;
};

}  // namespace game
