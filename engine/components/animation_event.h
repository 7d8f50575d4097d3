// Timeline events shared by the animation controller (Animator) and the
// legacy clip player (Animation): at a time into a state or clip, call an
// operation on one of the animated object's components, as a scene event's
// bound call would. This is how a cut-scene or a character's animation
// drives the game's hooks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/type.h"

namespace engine {

class SceneObject;

struct AnimationEvent {
    float time = 0;         // seconds into the state or clip
    std::string component;  // component type name; empty: the first component that has `op`
    std::string op;         // operation name
    // The operation's argument as text, converted to what the operation
    // takes: "true"/"false", a number, an enumerator name, a string, or an
    // object path ("./Child", "/Root/Object") for object and component
    // arguments. Ignored by operations without an argument.
    std::string arg;

    static void reflect(RecordBuilder<AnimationEvent>& t) {
        t.name("AnimationEvent")
            .field("time", &AnimationEvent::time)
            .field("component", &AnimationEvent::component)
            .field("op", &AnimationEvent::op)
            .field("arg", &AnimationEvent::arg);
    }
};

// Calls the event on `object`. A missing component or operation, or an
// argument that does not convert, is logged (naming `source`, e.g.
// "Animator on /Hero, state Walk") and nothing is called. False then.
bool fireAnimationEvent(SceneObject& object, const AnimationEvent& event, std::string_view source);

// How a timeline repeats past its length.
enum class TimelineRepeat {
    Once,      // events after the length never fire
    Loop,      // the events recur every `length` seconds
    PingPong,  // forward then backward: each event recurs on the way back too
};

// The indices of `events` passed while the play time (seconds since the
// start, not wrapped) moves from `from` to `to`: events with from < t <= to,
// or from <= t when `includeFrom` (the first advance of a fresh start), in
// the order they are passed. A move across very many cycles in one frame
// fires the events of the last cycles only.
std::vector<size_t> eventsPassed(const std::vector<AnimationEvent>& events, double from, double to, bool includeFrom,
                                 double length, TimelineRepeat repeat);

}  // namespace engine
