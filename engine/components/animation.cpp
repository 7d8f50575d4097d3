/*
 * Plays one keyframed clip at a time on an object and its children. Play and onEnable lead to
 * startClip, which resets the clock and sorts the keys; lateUpdate then moves the clock, samples
 * the curves into their fields and fires the events passed. The clip shown and the fade are kept
 * apart from the playing state, so clipBlend still has a pose to give after Stop. Starts and stops
 * both raise m_entries, which lets the event loop notice that a call changed the playback.
 */
#include "engine/components/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/components/animated_field.h"
#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

float AnimationCurve::evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The checks above leave t between the first and last keys, so with sorted keys the search
    // finds neither begin() nor end() and `next - 1` is valid. It finds the first key later than
    // t, so where several keys share a time, the last of them starts the segment.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    if (b.time <= a.time) return b.value;
    return math::lerpUnclamped(a.value, b.value, (t - a.time) / (b.time - a.time));
}

// Play is overloaded, so the cast selects the version that takes a clip name.
void Animation::reflect(TypeBuilder<Animation>& t) {
    t.name("Animation")
        .base<Component>()
        .field("clips", &Animation::clips)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("speed", &Animation::speed)
        .field("crossFade", &Animation::crossFade)
        .field("isPlaying", &Animation::isPlaying)
        .field("playingClip", &Animation::playingClip)
        .field("playTime", &Animation::playTime)
        .op("Play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::Play))
        .op("Stop", &Animation::Stop);
}

std::string Animation::describe() const { return "Animation on " + object().path(); }

// insert reports true only for a new key, so a problem met every frame is logged once. A different
// message under a key already used stays silent.
void Animation::reportOnce(const std::string& key, const std::string& message) {
    if (m_reported.insert(key).second) log().warning(describe() + ": " + message);
}

// The pointer leads into `clips` and goes stale when that vector changes. Among clips of the same
// name the first wins.
const AnimationClip* Animation::findClip(const std::string& clipName) const {
    for (const AnimationClip& c : clips)
        if (c.name == clipName) return &c;
    return nullptr;
}

namespace {

// ClampForever counts as Once here because its time does not wrap either; lateUpdate handles the
// difference, holding instead of stopping.
TimelineRepeat repeatOf(AnimationWrapMode wrap) {
    switch (wrap) {
        case AnimationWrapMode::Loop:
            return TimelineRepeat::Loop;
        case AnimationWrapMode::PingPong:
            return TimelineRepeat::PingPong;
        case AnimationWrapMode::Once:
        case AnimationWrapMode::ClampForever:
            break;
    }
    return TimelineRepeat::Once;
}

}  // namespace

ClipBlend Animation::clipBlend() const {
    ClipBlend blend;
    if (!m_shown.clip.empty()) {
        blend.clip = m_shown.clip;
        blend.fraction = timelineFraction(m_shown.time, m_shown.length, m_shown.repeat);
    } else {
        blend.clip = clip;  // nothing played yet: the default clip's first pose
    }
    m_fade.describe(blend);
    return blend;
}

void Animation::startClip(AnimationClip& c, float fade) {
    // Must come before m_shown is overwritten, because the fade starts from the clip being left.
    if (!m_shown.clip.empty()) m_fade.begin(m_shown, fade);
    m_shown = {c.name, 0.0, std::max(double(c.length), 0.0), repeatOf(c.wrapMode), true};
    // evaluate searches by time, so the keys are put in order in the component's own data. The
    // stable sort keeps keys that share a time in their given order, so values 0 and 5 both at 1 s
    // make a jump from 0 to 5.
    for (AnimationCurve& curve : c.curves)
        std::stable_sort(curve.keys.begin(), curve.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    isPlaying = true;
    playingClip = c.name;
    playTime = 0;
    m_time = 0;
    // Makes the next lateUpdate include events at exactly time 0, which a normal move leaves out.
    m_fresh = true;
    ++m_entries;
}

bool Animation::Play(const std::string& clipName) {
    auto it = std::find_if(clips.begin(), clips.end(), [&](const AnimationClip& c) { return c.name == clipName; });
    if (it == clips.end()) {
        reportOnce(clipName, "no clip \"" + clipName + "\"");
        return false;
    }
    // Leaves the clock alone for a clip that is still playing. One that has ended or been stopped
    // has isPlaying false and starts again from 0.
    if (IsPlaying(clipName)) return true;
    startClip(*it, crossFade);
    return true;
}

void Animation::Stop() {
    // The clip name and time stay in m_shown, so clipBlend goes on giving the pose reached.
    m_shown.advancing = false;
    isPlaying = false;
    playingClip.clear();
    playTime = 0;
    m_time = 0;
    m_fresh = false;
    ++m_entries;
}

void Animation::onEnable() {
    if (!playAutomatically || clip.empty()) return;
    auto it = std::find_if(clips.begin(), clips.end(), [&](const AnimationClip& c) { return c.name == clip; });
    if (it == clips.end()) {
        reportOnce(clip, "the default clip \"" + clip + "\" does not exist");
        return;
    }
    // Calls startClip directly, since Play would leave an already playing clip running. Emptying
    // m_shown first means there is nothing to fade from.
    m_fade.clear();
    m_shown = {};
    startClip(*it, 0);
}

void Animation::sample(const AnimationClip& c, float t) {
    for (size_t i = 0; i < c.curves.size(); ++i) {
        const AnimationCurve& curve = c.curves[i];
        if (curve.keys.empty()) continue;
        // Clip name and curve index, such as "Open#2", so each curve gets its own single warning.
        const std::string key = c.name + "#" + std::to_string(i);
        const std::string what = "clip \"" + c.name + "\", curve " + curve.component + "." + curve.field;
        std::string_view path = curve.path;
        if (path.starts_with("./")) path.remove_prefix(2);
        SceneObject* target = path.empty() || path == "." ? &object() : object().findPath(path);
        if (!target) {
            reportOnce(key, what + ": no child \"" + curve.path + "\"");
            continue;
        }
        const float value = curve.evaluate(t);
        std::string error;
        if (curve.component == "Transform") {
            if (!writeTransformChannel(target->transform(), curve.field, value, error))
                reportOnce(key, what + ": " + error);
            continue;
        }
        const ComponentType* type = world().types().find(curve.component);
        Component* component = type ? target->getComponent(*type) : nullptr;
        if (!component) {
            reportOnce(key, what + ": " + target->path() + " has no " + curve.component);
            continue;
        }
        if (!writeFloatField(*component, curve.field, value, error)) reportOnce(key, what + ": " + error);
    }
}

void Animation::lateUpdate() {
    // Comes before the isPlaying check so that a fade still finishes after its clip has stopped.
    m_fade.advance(double(time().deltaTime()) * std::max(speed, 0.0f));
    if (!isPlaying) return;
    const AnimationClip* c = findClip(playingClip);
    if (!c) {
        // The clip list changed under a playing clip.
        Stop();
        return;
    }
    const double length = std::max(double(c->length), 0.0);
    AnimationWrapMode wrap = c->wrapMode;
    // fmod by a zero length would give NaN, so such a clip is treated as Once and ends on its
    // first update.
    if (length <= 0 && (wrap == AnimationWrapMode::Loop || wrap == AnimationWrapMode::PingPong))
        wrap = AnimationWrapMode::Once;

    const double from = m_time;
    const bool includeFrom = m_fresh;
    m_fresh = false;
    double to = from + double(time().deltaTime()) * std::max(speed, 0.0f);
    bool ends = false;
    double at = to;  // where the curves are sampled
    TimelineRepeat repeat = TimelineRepeat::Once;
    switch (wrap) {
        case AnimationWrapMode::Once:
            if (to >= length) {
                to = at = length;
                ends = true;
            }
            break;
        case AnimationWrapMode::ClampForever:
            at = std::min(to, length);
            break;
        case AnimationWrapMode::Loop:
            at = std::fmod(to, length);
            repeat = TimelineRepeat::Loop;
            break;
        case AnimationWrapMode::PingPong:
            // With length 2, a time of 3 is on the way back and samples at 4 - 3 = 1; a time of 5
            // wraps to 1, going forwards again.
            at = std::fmod(to, 2 * length);
            if (at > length) at = 2 * length - at;
            repeat = TimelineRepeat::PingPong;
            break;
    }
    m_time = to;
    playTime = float(to);
    m_shown.time = to;
    sample(*c, float(at));

    // Repeating clips pass unwrapped time, as eventsPassed does the wrapping. Otherwise the end is
    // capped at the length, so a ClampForever clip held beyond it gives an end before `from` and
    // no events.
    const double eventsTo = repeat == TimelineRepeat::Once ? std::min(to, length) : to;
    std::vector<size_t> due = eventsPassed(c->events, from, eventsTo, includeFrom, length, repeat);
    const uint64_t entry = m_entries;
    if (!due.empty()) {
        // The calls may play or stop clips, or change this player's data.
        const std::vector<AnimationEvent> events = c->events;
        const std::string source = describe() + ", clip " + c->name;
        for (size_t index : due) {
            fireAnimationEvent(object(), events[index], source);
            // The remaining events belong to a run that is over. Returning also skips the Stop
            // below, which would otherwise end a clip that an event has just started.
            if (m_entries != entry || !isActiveAndEnabled()) return;
        }
    }
    if (ends) Stop();
}

}  // namespace engine
