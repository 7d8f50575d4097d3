/*
 * This polls the shared mission-lost flag and drives a lamp, its glass and a siren from it. A
 * change of the flag goes through setSounding, which switches the parts and restarts the clock;
 * while the alarm sounds, each update advances that clock and derives both the pulse level and the
 * beacon's angle from it. The rest rotation must be stored at the start, before anything turns the
 * beacon.
 */
#include "game/missions/stealth/alarm_light.h"

#include <cmath>

#include "engine/components/audio_source.h"
#include "engine/components/light.h"
#include "engine/components/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/state/static_variables.h"

namespace game {

engine::SceneObject& AlarmLight::beaconObject() {
    engine::SceneObject* b = beacon.get();
    return b ? *b : object();
}

void AlarmLight::start() {
    engine::SceneObject& b = beaconObject();
    m_rest = b.transform().localRotation();
    if (!b.getComponent<engine::Light>())
        log().error(object().path() + ": AlarmLight's beacon " + b.path() + " has no Light to flash");
    sounding = !StaticVariables::LevelFailed;  // so that the first call sets every part
    setSounding(StaticVariables::LevelFailed);
}

void AlarmLight::update() {
    // Acting only on a change keeps the siren from being restarted and the clock from being zeroed
    // every frame.
    if (StaticVariables::LevelFailed != sounding) setSounding(StaticVariables::LevelFailed);
    if (!sounding) return;
    m_seconds += time().unscaledDeltaTime();
    // Phase counts pulses, and only its fraction matters. At pulseRate 2, 0.25 seconds gives phase
    // 0.5, where the cosine is -1 and the level falls to 0.15; at 0.5 seconds it is back to 1.
    const float phase = m_seconds * pulseRate;
    // Full at the moment it goes off, then pulsing.
    show(1 - 0.85f * (0.5f - 0.5f * std::cos(6.2831853f * (phase - std::floor(phase)))));
    const float turned = std::fmod(m_seconds * turnSpeed, 360.0f);
    // The order matters: the tilt is applied first, then the spin about the up axis, then the rest
    // pose, so the leaning beam sweeps a cone. At turnSpeed 240, two seconds make 480 degrees,
    // wrapped to 120.
    beaconObject().transform().setLocalRotation(m_rest * engine::math::angleAxis(turned, engine::math::kUp) *
                                                engine::math::fromEuler({tilt, 0, 0}));
}

void AlarmLight::setSounding(bool on) {
    sounding = on;
    m_seconds = 0;
    engine::SceneObject& b = beaconObject();
    if (auto* light = b.getComponent<engine::Light>()) light->setEnabled(on);
    if (engine::SceneObject* g = glass.get())
        if (auto* light = g->getComponent<engine::Light>()) light->setEnabled(on);
    if (auto* source = object().getComponent<engine::AudioSource>()) {
        if (on) {
            source->loop = true;
            source->Play();
        } else {
            source->Stop();
        }
    }
    b.transform().setLocalRotation(on ? m_rest * engine::math::fromEuler({tilt, 0, 0}) : m_rest);
    show(on ? 1 : 0);
}

void AlarmLight::show(float level) {
    engine::SceneObject& b = beaconObject();
    if (auto* light = b.getComponent<engine::Light>()) {
        light->color = color;
        light->intensity = intensity * level;
    }
    // Unlit, the dome is dull red glass; lit, it glows at the pulse.
    engine::SceneObject* g = glass.get();
    if (auto* wash = g ? g->getComponent<engine::Light>() : nullptr) {
        wash->color = color;
        wash->intensity = glowIntensity * level;
    }
    if (auto* dome = g ? g->getComponent<engine::MeshRenderer>() : nullptr) {
        // Level 1 gives full colour and the pulse's low of 0.15 gives 0.405, so a sounding dome
        // stays brighter than the unlit 0.35.
        const float shade = level > 0 ? 0.3f + 0.7f * level : 0.35f;
        dome->color = engine::Color{color.r * shade, color.g * shade, color.b * shade, color.a};
        dome->emissive = level > 0;
    }
}

void AlarmLight::reflect(engine::TypeBuilder<AlarmLight>& t) {
    t.name("AlarmLight")
        .base<engine::Behaviour>()
        .field("beacon", &AlarmLight::beacon)
        .field("glass", &AlarmLight::glass)
        .field("color", &AlarmLight::color)
        .field("intensity", &AlarmLight::intensity)
        .field("glowIntensity", &AlarmLight::glowIntensity)
        .field("pulseRate", &AlarmLight::pulseRate)
        .field("turnSpeed", &AlarmLight::turnSpeed)
        .field("tilt", &AlarmLight::tilt)
        .field("sounding", &AlarmLight::sounding);
}

}  // namespace game
