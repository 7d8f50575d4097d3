// The humanoid's clips: each a pose as a function of time, sampled into
// keyframes when the file is written.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rig.h"

namespace modelgen {

struct ClipSpec {
    std::string name;
    float duration;  // seconds
    bool loop;       // the last pose is the first again
    int keys;        // samples, both ends included
    std::function<Pose(float)> pose;
};

const std::vector<ClipSpec>& clips();

}  // namespace modelgen
