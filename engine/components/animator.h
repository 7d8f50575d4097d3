// Animator: the animation controller. A set of named states (each a timeline
// of a length, looping or not, with events), parameters that game code sets,
// and transitions between states on those parameters. It animates no pose:
// a front end draws the character in `currentState` at `normalizedTime`.
//
// Each frame, after the updates and routines (lateUpdate), so parameters set
// anywhere in the frame count in the same frame:
//   1. the current state's time advances by deltaTime × speed, and the events
//      passed fire in time order;
//   2. the first transition (in list order) that applies switches the state;
//      the triggers its conditions name are consumed. One switch per frame.
// Enabling the animator (also activating its object) enters the default
// state from the start; parameters keep their values.
//
// A character's pose comes from the clip named as the state in the model its
// SkinnedMeshRenderer names. A switch of state cross-fades from the state
// left to the one entered over `crossFade` seconds (a transition may set its
// own `duration`), so the figure does not snap; clipBlend() says what to
// show. The fade is bookkeeping only: states, times, events and transitions
// run as they would without it.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/components/animation_event.h"
#include "engine/components/pose.h"
#include "engine/scene/component.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

enum class AnimatorConditionMode {
    If,        // bool or trigger set
    IfNot,     // bool clear
    Greater,   // float or int above threshold
    Less,      // float or int below threshold
    Equals,    // int equal to threshold
    NotEqual,  // int not equal to threshold
};

template <>
struct EnumNames<AnimatorParameterType> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}};
    }
};

template <>
struct EnumNames<AnimatorConditionMode> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}};
    }
};

// A clip a state draws instead of its own while a Bool parameter is set: one
// state ("run the route") can look like crawling, crouching or jumping as the
// game flips postures, without the state machine leaving the state.
struct AnimatorMotion {
    std::string when;  // a Bool parameter
    std::string clip;  // the model clip drawn while it is set
    float length = 1;  // seconds
    bool loop = true;

    static void reflect(RecordBuilder<AnimatorMotion>& t) {
        t.name("AnimatorMotion")
            .field("when", &AnimatorMotion::when)
            .field("clip", &AnimatorMotion::clip)
            .field("length", &AnimatorMotion::length)
            .field("loop", &AnimatorMotion::loop);
    }
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds; 0 or less: the state is over as soon as it starts
    bool loop = false;
    std::vector<AnimationEvent> events;
    // Drawn instead of the state's own clip: the first whose parameter is set.
    std::vector<AnimatorMotion> motions{};

    static void reflect(RecordBuilder<AnimatorState>& t) {
        t.name("AnimatorState")
            .field("name", &AnimatorState::name)
            .field("length", &AnimatorState::length)
            .field("loop", &AnimatorState::loop)
            .field("events", &AnimatorState::events)
            .field("motions", &AnimatorState::motions);
    }
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float floatValue = 0;
    int intValue = 0;
    bool boolValue = false;  // also a trigger's "set"

    static void reflect(RecordBuilder<AnimatorParameter>& t) {
        t.name("AnimatorParameter")
            .field("name", &AnimatorParameter::name)
            .field("type", &AnimatorParameter::type)
            .field("floatValue", &AnimatorParameter::floatValue)
            .field("intValue", &AnimatorParameter::intValue)
            .field("boolValue", &AnimatorParameter::boolValue);
    }
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;

    static void reflect(RecordBuilder<AnimatorCondition>& t) {
        t.name("AnimatorCondition")
            .field("parameter", &AnimatorCondition::parameter)
            .field("mode", &AnimatorCondition::mode)
            .field("threshold", &AnimatorCondition::threshold);
    }
};

struct AnimatorTransition {
    std::string from;  // a state name; empty or "Any": from every other state
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    // With an exit time the transition also waits until the state's
    // normalized time reaches exitTime (1 = the end of its first play).
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = -1;  // cross-fade seconds; below 0: the animator's crossFade

    static void reflect(RecordBuilder<AnimatorTransition>& t) {
        t.name("AnimatorTransition")
            .field("from", &AnimatorTransition::from)
            .field("to", &AnimatorTransition::to)
            .field("conditions", &AnimatorTransition::conditions)
            .field("hasExitTime", &AnimatorTransition::hasExitTime)
            .field("exitTime", &AnimatorTransition::exitTime)
            .field("duration", &AnimatorTransition::duration);
    }
};

class Animator : public Component {
public:
    // Configuration (scene data).
    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorTransition> transitions;
    float speed = 1;          // playback speed of every state; below 0 counts as 0
    float crossFade = 0.25f;  // seconds over which a switch of state blends the poses

    // State, read by front ends and tests; the animator rewrites them.
    std::string currentState;  // empty when there are no states
    // Plays of the current state so far: 0.5 is half way through the first;
    // a looping state goes past 1 (the whole part counts the loops), one
    // that does not loop stops at 1 and holds its last pose.
    float normalizedTime = 0;

    // Switches to the state from its start. A state already playing keeps
    // playing undisturbed, so a state may be asked for every frame. An
    // unknown name is logged (once per name) and changes nothing.
    void Play(const std::string& stateName);
    bool hasState(const std::string& stateName) const { return findState(stateName) != nullptr; }

    // Parameters. Setting a name that is not declared adds it with the
    // setter's type; setting one of another type is logged and changes
    // nothing. Reading an undeclared name gives 0 / false.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    // A trigger stays set until a transition that names it is taken.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // nullptr when not declared (or set).
    const AnimatorParameter* findParameter(const std::string& name) const;

    // The clips to pose the character with, now.
    ClipBlend clipBlend() const;

    void onEnable() override;
    void lateUpdate() override;

    static void reflect(TypeBuilder<Animator>& t);

private:
    const AnimatorState* findState(const std::string& name) const;
    AnimatorParameter* parameterFor(const std::string& name, AnimatorParameterType type);
    void enter(const AnimatorState& state, float fade);
    // Advances `state` (the current one, or null) and takes a transition;
    // gives the current state afterwards.
    const AnimatorState* advanceState(const AnimatorState* state, double step);
    // The motion of `state` to draw now: an index, or -1 for its own clip.
    int chooseMotion(const AnimatorState& state) const;
    // What is drawn now, as the fade would leave it.
    CrossFade::Leaving drawn(const AnimatorState& state) const;
    void followPosture(const AnimatorState* state);
    bool conditionHolds(const AnimatorCondition& condition) const;
    std::string describe() const;

    double m_time = 0;       // seconds into the current state
    bool m_fresh = false;    // entered and not yet advanced: events at 0 are due
    uint64_t m_entries = 0;  // counts state entries, so events can tell a switch happened
    CrossFade m_fade;
    int m_motion = -1;                              // the current state's motion drawn, -1: its own clip
    double m_motionTime = 0;                        // seconds into the clip drawn
    std::set<std::string, std::less<>> m_reported;  // unknown names already logged
};

}  // namespace engine
