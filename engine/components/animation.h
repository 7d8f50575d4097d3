// Animation: the legacy clip player. Named clips, each a set of curves that
// drive float fields of components on the object or its children (a door's
// angle, a countdown's number, an image's alpha) plus events at times. One
// clip plays at a time.
//
// Each frame, after the updates and routines (lateUpdate): the playing clip's
// time advances by deltaTime × speed, every curve is sampled at it and
// written to its field, and the events passed fire in time order. A clip
// that does not repeat writes its last values when it reaches its length and
// stops (ClampForever holds them and keeps playing). Enabling the component
// with playAutomatically plays the default clip from the start.
//
// A clip may also name a clip of the character's model (its
// SkinnedMeshRenderer's), which poses the figure over the clip's length.
// Playing another clip cross-fades the poses over `crossFade` seconds; a
// clip that stopped holds its last pose. clipBlend() says what to show.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/components/animation_event.h"
#include "engine/components/pose.h"
#include "engine/scene/component.h"

namespace engine {

enum class AnimationWrapMode {
    Once,          // stop at the end
    Loop,          // start again from 0
    PingPong,      // forwards, then backwards, and so on
    ClampForever,  // hold the last values and keep playing
};

template <>
struct EnumNames<AnimationWrapMode> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"Once", 0}, {"Loop", 1}, {"PingPong", 2}, {"ClampForever", 3}};
    }
};

struct Keyframe {
    float time = 0;
    float value = 0;

    static void reflect(RecordBuilder<Keyframe>& t) {
        t.name("Keyframe").field("time", &Keyframe::time).field("value", &Keyframe::value);
    }
};

struct AnimationCurve {
    // The animated object: "" (or ".") for the player's own object, else a
    // path of child names below it ("Door/Hinge").
    std::string path;
    // A component type name, or "Transform" for localPosition.x,
    // localEulerAngles.y, localScale.z and the like.
    std::string component;
    // The float within the component: "counter", "color.a", "rect.x" (see
    // engine/components/animated_field.h for what a path may name).
    std::string field;
    // Linear between keys; the first and last values hold outside them.
    std::vector<Keyframe> keys;

    // The curve's value at `t` seconds; 0 for a curve without keys. Keys must
    // be in time order (playing a clip sorts them).
    float evaluate(float t) const;

    static void reflect(RecordBuilder<AnimationCurve>& t) {
        t.name("AnimationCurve")
            .field("path", &AnimationCurve::path)
            .field("component", &AnimationCurve::component)
            .field("field", &AnimationCurve::field)
            .field("keys", &AnimationCurve::keys);
    }
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    AnimationWrapMode wrapMode = AnimationWrapMode::Once;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;

    static void reflect(RecordBuilder<AnimationClip>& t) {
        t.name("AnimationClip")
            .field("name", &AnimationClip::name)
            .field("length", &AnimationClip::length)
            .field("wrapMode", &AnimationClip::wrapMode)
            .field("curves", &AnimationClip::curves)
            .field("events", &AnimationClip::events);
    }
};

class Animation : public Component {
public:
    // Configuration (scene data).
    std::vector<AnimationClip> clips;
    std::string clip;  // the default clip
    bool playAutomatically = true;
    float speed = 1;          // below 0 counts as 0
    float crossFade = 0.25f;  // seconds over which playing another clip blends the poses

    // State, rewritten by the player.
    bool isPlaying = false;
    std::string playingClip;  // empty when stopped
    float playTime = 0;       // seconds since the playing clip started (not wrapped)

    // Plays the clip from its start and stops any other. A clip already
    // playing carries on undisturbed, so it may be asked for every frame.
    // An unknown name is logged (once per name); false then.
    bool Play(const std::string& clipName);
    // The default clip.
    bool Play() { return Play(clip); }
    // Stops playing; the animated fields keep their last values.
    void Stop();
    bool IsPlaying(const std::string& clipName) const { return isPlaying && playingClip == clipName; }
    const AnimationClip* findClip(const std::string& clipName) const;

    // The clips to pose the character with, now.
    ClipBlend clipBlend() const;

    void onEnable() override;
    void lateUpdate() override;

    static void reflect(TypeBuilder<Animation>& t);

private:
    void startClip(AnimationClip& clip, float fade);
    void sample(const AnimationClip& clip, float t);
    void reportOnce(const std::string& key, const std::string& message);
    std::string describe() const;

    double m_time = 0;
    bool m_fresh = false;
    uint64_t m_entries = 0;  // counts starts and stops, so events can tell a change happened
    // The clip the figure shows: the playing one, or the last one played.
    CrossFade::Leaving m_shown;
    CrossFade m_fade;
    std::set<std::string, std::less<>> m_reported;
};

}  // namespace engine
