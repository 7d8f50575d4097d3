/*
 * Turns the state of a clip player into bone matrices. A player's time becomes a fraction of its
 * timeline, and a cross-fade adds the clip being left with its own fraction and a weight. From
 * that blend, each clip is sampled over the rest pose, the two poses are mixed bone by bone, and
 * the result is chained through the bone hierarchy. Poses are indexed like the model's bones
 * throughout, so the stages share no other state.
 */
#include "engine/components/pose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/io/model_file.h"

namespace engine {

float timelineFraction(double time, double length, TimelineRepeat repeat) {
    // Written as a negation so that a NaN length also counts as finished, and the division below
    // never sees zero.
    if (!(length > 0)) return 1.0f;
    const double u = std::max(time, 0.0) / length;
    switch (repeat) {
        case TimelineRepeat::Once:
            return float(std::min(u, 1.0));
        case TimelineRepeat::Loop:
            // Keeps the part after the whole turns: time 2.5 in a length of 2 gives u = 1.25 and
            // returns 0.25. Exactly at the end it returns 0, not 1.
            return float(u - std::floor(u));
        case TimelineRepeat::PingPong: {
            // One cycle is two lengths, there and back: u = 1.25 is on the way back and returns
            // 0.75.
            const double v = std::fmod(u, 2.0);
            return float(v > 1.0 ? 2.0 - v : v);
        }
    }
    return 0.0f;
}

// --- Cross-fades ------------------------------------------------------------------

void CrossFade::begin(Leaving leaving, float duration) {
    if (!(duration > 0)) {
        m_active = false;
        return;
    }
    // Mid-fade, the clip coming in shows less than the one going out:
    // keep fading out the latter.
    if (!m_active || weight() >= 0.5f) m_leaving = std::move(leaving);
    m_elapsed = 0;
    m_duration = duration;
    m_active = true;
}

void CrossFade::advance(double dt) {
    if (!m_active) return;
    // This time may run past the clip's length; timelineFraction wraps or clamps it when the fade
    // is described.
    if (m_leaving.advancing) m_leaving.time += dt;
    m_elapsed += dt;
    if (m_elapsed >= m_duration) m_active = false;
}

float CrossFade::weight() const {
    if (!m_active) return 1.0f;
    // An active fade has a duration above 0, because begin() refuses any other, so the division is
    // sound.
    return float(std::clamp(m_elapsed / m_duration, 0.0, 1.0));
}

void CrossFade::describe(ClipBlend& blend) const {
    blend.weight = weight();
    if (!m_active) {
        // An empty `from` tells evaluatePose that there is no second clip to sample.
        blend.from.clear();
        blend.fromFraction = 0;
        return;
    }
    blend.from = m_leaving.clip;
    blend.fromFraction = timelineFraction(m_leaving.time, m_leaving.length, m_leaving.repeat);
}

// --- Poses ------------------------------------------------------------------------

void restPose(const ModelData& model, Pose& out) {
    out.resize(model.bones.size());
    for (size_t i = 0; i < model.bones.size(); ++i)
        out[i] = {model.bones[i].translation, model.bones[i].rotation, model.bones[i].scale};
}

namespace {

Vec4 sampleChannel(const ModelChannel& c, float t) {
    const std::vector<float>& times = c.times;
    // These two returns leave t strictly between the first and last keys, so the search below
    // finds a key that has one before it. The caller has already skipped channels without keys.
    if (t <= times.front()) return c.values.front();
    if (t >= times.back()) return c.values.back();
    const size_t next = size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const size_t prev = next - 1;
    const float span = times[next] - times[prev];
    if (c.step || !(span > 0)) return c.values[prev];
    const float f = (t - times[prev]) / span;
    const Vec4 a = c.values[prev], b = c.values[next];
    if (c.path != ChannelPath::Rotation) return glm::mix(a, b, f);
    // Channel values hold x, y, z, w, while the quaternion constructor takes w first.
    const Quat q = glm::slerp(Quat(a.w, a.x, a.y, a.z), Quat(b.w, b.x, b.y, b.z), f);
    return {q.x, q.y, q.z, q.w};
}

Quat shorterMix(const Quat& a, const Quat& b, float t) {
    // Nearest way round; normalised linear is close to spherical at the
    // small angles a cross-fade spans, and much cheaper.
    const Quat target = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(Quat(glm::mix(a.w, target.w, t), glm::mix(a.x, target.x, t), glm::mix(a.y, target.y, t),
                               glm::mix(a.z, target.z, t)));
}

}  // namespace

void sampleClip(const ModelData& model, const ModelClip& clip, float seconds, Pose& out) {
    // Channels overwrite only the part they animate, so the rest pose must be laid down first.
    restPose(model, out);
    const float t = std::clamp(seconds, 0.0f, clip.duration);
    for (const ModelChannel& c : clip.channels) {
        if (c.bone < 0 || size_t(c.bone) >= out.size() || c.times.empty()) continue;
        const Vec4 v = sampleChannel(c, t);
        BonePose& b = out[size_t(c.bone)];
        switch (c.path) {
            case ChannelPath::Translation:
                b.translation = Vec3(v);
                break;
            case ChannelPath::Rotation:
                b.rotation = Quat(v.w, v.x, v.y, v.z);
                break;
            case ChannelPath::Scale:
                b.scale = Vec3(v);
                break;
        }
    }
}

// `out` may be the same pose as `from` or `to`, as in evaluatePose: each bone's parts are read
// before they are written, and no bone reads another.
void blendPoses(const Pose& from, const Pose& to, float weight, Pose& out) {
    const size_t n = std::min(from.size(), to.size());
    out.resize(n);
    const float w = math::clamp01(weight);
    for (size_t i = 0; i < n; ++i) {
        out[i].translation = glm::mix(from[i].translation, to[i].translation, w);
        out[i].rotation = shorterMix(from[i].rotation, to[i].rotation, w);
        out[i].scale = glm::mix(from[i].scale, to[i].scale, w);
    }
}

void boneMatrices(const ModelData& model, const Pose& pose, std::vector<Mat4>& out) {
    const size_t n = std::min(model.bones.size(), pose.size());
    out.resize(n);
    // Parents come first: each bone's global is its parent's (already in
    // `out`) times its local; the inverse binds go on afterwards.
    for (size_t i = 0; i < n; ++i) {
        const BonePose& p = pose[i];
        // Scale applies first, then rotation, then translation.
        Mat4 local = glm::translate(Mat4(1), p.translation) * glm::mat4_cast(p.rotation);
        local = glm::scale(local, p.scale);
        const int parent = model.bones[i].parent;
        // A parent index at or after i has no finished global yet, so such a bone is treated as a
        // root.
        out[i] = parent >= 0 && size_t(parent) < i ? out[size_t(parent)] * local : local;
    }
    // This needs its own pass: children multiply by their parent's global, which must not yet
    // contain the inverse bind.
    for (size_t i = 0; i < n; ++i) out[i] = out[i] * model.bones[i].inverseBind;
}

void evaluatePose(const ModelData& model, const ClipBlend& blend, Pose& out, std::string* missing) {
    auto sample = [&](const std::string& name, float fraction, Pose& into) {
        const ModelClip* clip = model.findClip(name);
        if (!clip) {
            // An empty name means nothing plays and is not reported. If both clips of a fade are
            // unknown, the leaving one is named, being sampled second.
            if (missing && !name.empty()) *missing = name;
            restPose(model, into);
            return;
        }
        sampleClip(model, *clip, math::clamp01(fraction) * clip->duration, into);
    };
    sample(blend.clip, blend.fraction, out);
    // At full weight the leaving clip would add nothing, so the second sampling is skipped.
    if (blend.from.empty() || blend.weight >= 1.0f) return;
    Pose leaving;
    sample(blend.from, blend.fromFraction, leaving);
    blendPoses(leaving, out, blend.weight, out);
}

}  // namespace engine
