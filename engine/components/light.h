// Light: a light source for a renderer, as plain data. A directional light
// shines along its object's forward direction from infinitely far; a point
// light shines from its object's position out to `range`; a spot light does
// too, within a cone of `spotAngle` degrees (the whole cone) round its
// object's forward direction. Only the first directional light casts shadows.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

template <>
struct EnumNames<LightType> {
    static std::vector<std::pair<std::string, int>> names() { return {{"Directional", 0}, {"Point", 1}, {"Spot", 2}}; }
};

class Light : public Component {
public:
    LightType lightType = LightType::Directional;  // "type" in scene files
    Color color;
    float intensity = 1;
    float range = 10;      // point and spot lights: the distance at which the light is gone
    float spotAngle = 60;  // spot lights, degrees
    // Flashes a second (an alarm's rotating beacon); 0 shines steadily. The
    // light pulses between dark and full intensity, in unscaled time, so it
    // keeps flashing over a paused game's fail screen.
    float flashRate = 0;

    static void reflect(TypeBuilder<Light>& t) {
        t.name("Light")
            .base<Component>()
            .field("type", &Light::lightType)
            .field("color", &Light::color)
            .field("intensity", &Light::intensity)
            .field("range", &Light::range)
            .field("spotAngle", &Light::spotAngle)
            .field("flashRate", &Light::flashRate);
    }
};

}  // namespace engine
