// Where a sound in the world is heard: its loudness for each ear from the
// listener's place and facing. Kept apart from SDL so it can be checked
// without a sound device.
#pragma once

#include "engine/core/math.h"

namespace covert::client {

struct StereoGain {
    float left = 1;
    float right = 1;
};

// Distance attenuation (full within minDistance, falling as minDistance / d,
// gone at maxDistance with a soft edge over its last tenth) times a
// constant-power pan by how far the source lies to the listener's right.
// Panning stops short of one ear alone, as a head lets some sound round it;
// a source ahead or behind is heard equally in both, at full loudness.
// spatialBlend 0 is a sound with no place (music, UI), 1 fully placed.
StereoGain spatialGain(const engine::Vec3& listener, const engine::Vec3& listenerRight, const engine::Vec3& source,
                       float minDistance, float maxDistance, float spatialBlend);

// A soft limiter for the summed mix: untouched up to 0.75, then bending
// smoothly towards ±1, which it never reaches, so loud moments are squeezed
// rather than clipped.
float softLimit(float sample);

}  // namespace covert::client
