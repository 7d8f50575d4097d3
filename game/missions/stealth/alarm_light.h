// AlarmLight: a mission's alarm beacon. Dark and silent while the mission
// is going; once it is lost (StaticVariables::LevelFailed):
//   - the beacon turns round its up axis at turnSpeed, its beam leaning
//     `tilt` degrees below the plane of the lamp's base (towards what the
//     lamp stands on; one hung from a ceiling takes a negative tilt to light
//     the floor), and its Light comes on in `color`, pulsing pulseRate times
//     a second between 0.15 and 1 times `intensity`;
//   - the glass glows with the pulse, and a Light on it (the red wash round
//     the lamp) pulses with it at glowIntensity;
//   - the AudioSource beside this behaviour loops its clip, the siren.
// All of it runs in unscaled time, as the game stops under the fail screen.
// When the flag clears (a retry) the lamp goes dark and quiet again.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class AlarmLight : public engine::Behaviour {
public:
    // The part that turns and holds the Light (the lamp's own object when
    // unset), and the glass whose MeshRenderer glows (none when unset).
    engine::Ref<engine::SceneObject> beacon;
    engine::Ref<engine::SceneObject> glass;
    engine::Color color{1, 0.06f, 0.03f, 1};
    float intensity = 4;
    float glowIntensity = 3;
    float pulseRate = 2;    // pulses a second
    float turnSpeed = 240;  // degrees a second
    float tilt = 15;        // degrees

    // State, rewritten by the lamp.
    bool sounding = false;

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<AlarmLight>& t);

private:
    engine::SceneObject& beaconObject();
    void setSounding(bool on);
    void show(float level);

    engine::Quat m_rest{1, 0, 0, 0};  // the beacon's own rotation, round which it turns
    float m_seconds = 0;              // since the alarm went off
};

}  // namespace game
