/*
 * Turns positions into two ear gains between 0 and 1, and bends mixed samples one at a time,
 * keeping no state between calls.
 */
#include "client/spatial_audio.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace covert::client {

StereoGain spatialGain(const engine::Vec3& listener, const engine::Vec3& listenerRight, const engine::Vec3& source,
                       float minDistance, float maxDistance, float spatialBlend) {
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    if (blend == 0) return {};
    const float nearest = std::max(minDistance, 0.01f);
    // If the two distances are equal, the cut-off below catches everything past them, so the fade
    // never divides by zero.
    const float farthest = std::max(maxDistance, nearest);
    const engine::Vec3 offset = source - listener;
    const float distance = glm::length(offset);
    float loudness = distance <= nearest ? 1.0f : nearest / distance;
    const float edge = farthest - (farthest - nearest) * 0.1f;
    if (distance >= farthest)
        loudness = 0;
    else if (distance > edge)
        loudness *= (farthest - distance) / (farthest - edge);
    float side = 0;
    const float rightLength = glm::length(listenerRight);
    // A source on the listener, or a zero right vector, stays centred instead of dividing by zero.
    if (distance > 1e-4f && rightLength > 1e-6f) side = glm::dot(offset / distance, listenerRight / rightLength);
    // Fully right gives 81 degrees: about 0.22 left, and right capped at 1.
    const float angle = (std::clamp(side, -1.0f, 1.0f) * 0.8f + 1.0f) * 0.25f * 3.14159265f;
    // Scaled so that a source straight ahead is at full loudness in both ears.
    const float left = std::min(1.0f, std::cos(angle) * 1.41421356f) * loudness;
    const float right = std::min(1.0f, std::sin(angle) * 1.41421356f) * loudness;
    return {1 + (left - 1) * blend, 1 + (right - 1) * blend};
}

float softLimit(float sample) {
    const float knee = 0.75f;
    const float magnitude = std::fabs(sample);
    if (magnitude <= knee) return sample;
    // The slope is 1 at the knee, so the curve joins smoothly; 1.0 becomes about 0.94.
    const float bent = knee + (1 - knee) * std::tanh((magnitude - knee) / (1 - knee));
    return std::copysign(std::min(bent, 0.99999f), sample);
}

}  // namespace covert::client
