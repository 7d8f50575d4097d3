// Character poses: a model's clips sampled at a time, blended between the
// clip being left and the one coming in, and turned into the bone matrices
// a skinning shader wants.
//
// The Animator and the legacy Animation keep only which clips play and how
// far through they are (a few numbers per frame, headless or not); a front
// end computes the pose from that when, and only where, it draws.
#pragma once

#include <string>
#include <vector>

#include "engine/components/animation_event.h"
#include "engine/core/math.h"

namespace engine {

struct ModelData;
struct ModelClip;

struct BonePose {
    Vec3 translation{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
};
using Pose = std::vector<BonePose>;  // one per bone of the model

// What a player shows: `clip` at `fraction` of its length (0..1), and,
// during a cross-fade, `from` at `fromFraction`; `weight` is `clip`'s share.
struct ClipBlend {
    std::string clip;
    float fraction = 0;
    std::string from;
    float fromFraction = 0;
    float weight = 1;
};

// How far through its length a timeline is after `time` seconds (0..1).
float timelineFraction(double time, double length, TimelineRepeat repeat);

// The clip a player is leaving while the next one fades in.
class CrossFade {
public:
    struct Leaving {
        std::string clip;
        double time = 0;    // seconds into it
        double length = 0;  // its timeline's length, for the fraction
        TimelineRepeat repeat = TimelineRepeat::Once;
        bool advancing = true;  // a stopped clip holds its pose
    };

    // Starts fading out `leaving` over `duration` seconds. Switching again
    // mid-fade keeps fading out whichever clip shows most, so quick changes
    // do not pop. A duration of 0 or less cuts straight over.
    void begin(Leaving leaving, float duration);
    void clear() { m_active = false; }
    // Moves the fade and the leaving clip on by `dt` seconds of playback.
    void advance(double dt);
    bool active() const { return m_active; }
    // The share of the clip coming in: 1 when nothing fades.
    float weight() const;
    // Fills `from`, `fromFraction` and `weight` of `blend`.
    void describe(ClipBlend& blend) const;

private:
    Leaving m_leaving;
    double m_elapsed = 0;
    double m_duration = 0;
    bool m_active = false;
};

// The rest pose of the model's bones.
void restPose(const ModelData& model, Pose& out);
// The clip at `seconds` (clamped to its duration) over the rest pose:
// bones the clip does not move keep their rest.
void sampleClip(const ModelData& model, const ModelClip& clip, float seconds, Pose& out);
// Linear between translations and scales, the shorter way between
// rotations; `weight` 0 is `from`, 1 is `to`.
void blendPoses(const Pose& from, const Pose& to, float weight, Pose& out);
// Each bone's skinning matrix: the model's space at the bind pose to the
// model's space in `pose`.
void boneMatrices(const ModelData& model, const Pose& pose, std::vector<Mat4>& out);

// The blend's pose; a clip the model does not have counts as the rest pose
// and is named in `missing` (when given).
void evaluatePose(const ModelData& model, const ClipBlend& blend, Pose& out, std::string* missing = nullptr);

}  // namespace engine
