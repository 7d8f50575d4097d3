/*
 * Runs a state machine over named states once a frame and works out which clips to draw.
 * lateUpdate moves the fade and the drawn clip on, then advanceState moves the state's own clock,
 * fires events and tries the transitions, and followPosture last swaps the drawn motion. Play,
 * onEnable and transitions all switch through enter, which resets both clocks. m_time drives
 * events and exit times while m_motionTime drives only the picture, so a change of motion does not
 * disturb the state.
 */
#include "engine/components/animator.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.name("Animator")
        .base<Component>()
        .field("states", &Animator::states)
        .field("defaultState", &Animator::defaultState)
        .field("parameters", &Animator::parameters)
        .field("transitions", &Animator::transitions)
        .field("speed", &Animator::speed)
        .field("crossFade", &Animator::crossFade)
        .field("currentState", &Animator::currentState)
        .field("normalizedTime", &Animator::normalizedTime)
        .op("Play", &Animator::Play)
        .op("SetTrigger", &Animator::SetTrigger)
        .op("ResetTrigger", &Animator::ResetTrigger);
}

std::string Animator::describe() const { return "Animator on " + object().path(); }

const AnimatorState* Animator::findState(const std::string& name) const {
    for (const AnimatorState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// The first motion in list order wins: with crouch and jump listed in that order and both set, the
// result is 0. GetBool also reads triggers, so a set trigger can select a motion until it is
// consumed.
int Animator::chooseMotion(const AnimatorState& state) const {
    for (size_t i = 0; i < state.motions.size(); ++i)
        if (GetBool(state.motions[i].when)) return int(i);
    return -1;
}

// The index is checked against the list because `motions` may have shrunk since m_motion was
// chosen; a stale index falls back to the state's own clip. The time is m_motionTime, not m_time,
// as a motion may have started midway through the state.
CrossFade::Leaving Animator::drawn(const AnimatorState& state) const {
    if (m_motion >= 0 && size_t(m_motion) < state.motions.size()) {
        const AnimatorMotion& motion = state.motions[size_t(m_motion)];
        return {motion.clip, m_motionTime, motion.length, motion.loop ? TimelineRepeat::Loop : TimelineRepeat::Once};
    }
    return {state.name, m_motionTime, state.length, state.loop ? TimelineRepeat::Loop : TimelineRepeat::Once};
}

void Animator::enter(const AnimatorState& state, float fade) {
    // Must come before the resets below: drawn reads m_motion and m_motionTime, which still belong
    // to the state being left. When currentState names no known state there is nothing to fade
    // from, and no fade is begun.
    if (const AnimatorState* leaving = findState(currentState)) m_fade.begin(drawn(*leaving), fade);
    currentState = state.name;
    normalizedTime = 0;
    m_time = 0;
    m_fresh = true;
    m_motion = chooseMotion(state);
    m_motionTime = 0;
    ++m_entries;
}

void Animator::followPosture(const AnimatorState* state) {
    if (!state) return;
    // A state without motions draws its own clip: nothing to choose.
    if (state->motions.empty() && m_motion == -1) return;
    const int motion = chooseMotion(*state);
    if (motion == m_motion) return;
    // A change of posture fades like a change of state, and the new clip
    // starts from its beginning (a jump from its take-off).
    m_fade.begin(drawn(*state), crossFade);
    m_motion = motion;
    // Only the clip's clock restarts. Three seconds into a state, a newly set motion draws from 0
    // while m_time stays at 3, so events and exit times keep their schedule.
    m_motionTime = 0;
}

void Animator::onEnable() {
    // Coming back on shows the default state at once, as a fresh start.
    m_fade.clear();
    const AnimatorState* start = nullptr;
    if (!defaultState.empty()) {
        start = findState(defaultState);
        if (!start && m_reported.insert(defaultState).second)
            log().warning(describe() + ": the default state \"" + defaultState + "\" does not exist");
    } else if (!states.empty()) {
        start = &states.front();
    }
    if (start) {
        enter(*start, 0);
    } else {
        currentState.clear();
        normalizedTime = 0;
        m_time = 0;
        m_motion = -1;
        m_motionTime = 0;
        m_fresh = false;
    }
}

void Animator::Play(const std::string& stateName) {
    const AnimatorState* state = findState(stateName);
    if (!state) {
        // Game code asks for its state every frame; one line is enough.
        if (m_reported.insert(stateName).second) log().warning(describe() + ": no state \"" + stateName + "\"");
        return;
    }
    if (stateName == currentState) return;
    enter(*state, crossFade);
}

// --- Parameters --------------------------------------------------------------------

const AnimatorParameter* Animator::findParameter(const std::string& name) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// Finds the parameter to write, adding it when the name is new, and gives nullptr on a type
// mismatch, which each setter takes as a no-op. The pointer goes into the `parameters` vector, so
// it must be used before another one is added.
AnimatorParameter* Animator::parameterFor(const std::string& name, AnimatorParameterType type) {
    for (AnimatorParameter& p : parameters) {
        if (p.name != name) continue;
        if (p.type == type) return &p;
        if (m_reported.insert("parameter " + name).second)
            log().warning(describe() + ": parameter \"" + name + "\" is a " +
                          EnumNames<AnimatorParameterType>::names()[size_t(p.type)].first + ", not a " +
                          EnumNames<AnimatorParameterType>::names()[size_t(type)].first);
        return nullptr;
    }
    AnimatorParameter& added = parameters.emplace_back();
    added.name = name;
    added.type = type;
    return &added;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (AnimatorParameter* p = parameterFor(name, AnimatorParameterType::Bool)) p->boolValue = value;
}

bool Animator::GetBool(const std::string& name) const {
    const AnimatorParameter* p = findParameter(name);
    // A trigger reads as a bool here, though SetBool refuses to write one; a Float or Int reads as
    // false whatever its value.
    return p && (p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger) && p->boolValue;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (AnimatorParameter* p = parameterFor(name, AnimatorParameterType::Float)) p->floatValue = value;
}

float Animator::GetFloat(const std::string& name) const {
    const AnimatorParameter* p = findParameter(name);
    return p && p->type == AnimatorParameterType::Float ? p->floatValue : 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (AnimatorParameter* p = parameterFor(name, AnimatorParameterType::Int)) p->intValue = value;
}

int Animator::GetInteger(const std::string& name) const {
    const AnimatorParameter* p = findParameter(name);
    return p && p->type == AnimatorParameterType::Int ? p->intValue : 0;
}

void Animator::SetTrigger(const std::string& name) {
    if (AnimatorParameter* p = parameterFor(name, AnimatorParameterType::Trigger)) p->boolValue = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (AnimatorParameter* p = parameterFor(name, AnimatorParameterType::Trigger)) p->boolValue = false;
}

// Turns the parameter into a number, whatever its type, so each mode works on each type: a set
// bool is 1 and passes Greater with threshold 0.5. An undeclared name passes IfNot, and Less with
// threshold 1. Double holds both int and float values exactly.
bool Animator::conditionHolds(const AnimatorCondition& condition) const {
    // An undeclared parameter reads as zero, as the getters do.
    double value = 0;
    if (const AnimatorParameter* p = findParameter(condition.parameter)) {
        switch (p->type) {
            case AnimatorParameterType::Float:
                value = p->floatValue;
                break;
            case AnimatorParameterType::Int:
                value = p->intValue;
                break;
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger:
                value = p->boolValue ? 1 : 0;
                break;
        }
    }
    const double threshold = condition.threshold;
    switch (condition.mode) {
        case AnimatorConditionMode::If:
            return value != 0;
        case AnimatorConditionMode::IfNot:
            return value == 0;
        case AnimatorConditionMode::Greater:
            return value > threshold;
        case AnimatorConditionMode::Less:
            return value < threshold;
        case AnimatorConditionMode::Equals:
            return value == threshold;
        case AnimatorConditionMode::NotEqual:
            return value != threshold;
    }
    return false;
}

// --- The frame ---------------------------------------------------------------------

ClipBlend Animator::clipBlend() const {
    ClipBlend blend;
    if (const AnimatorState* state = findState(currentState)) {
        const CrossFade::Leaving now = drawn(*state);
        blend.clip = now.clip;
        blend.fraction = timelineFraction(now.time, now.length, now.repeat);
    }
    m_fade.describe(blend);
    return blend;
}

void Animator::lateUpdate() {
    const double step = double(time().deltaTime()) * std::max(speed, 0.0f);
    // Advanced before any switch, so a fade begun later in this frame is not shortened by this
    // frame's step.
    m_fade.advance(step);
    // Looked up by name once: only events and transitions change the state
    // within the frame, and advanceState looks again after those.
    const AnimatorState* state = findState(currentState);
    if (state) {
        // The clip drawn's timeline, without copying its name as drawn() does.
        double length = state->length;
        bool loop = state->loop;
        if (m_motion >= 0 && size_t(m_motion) < state->motions.size()) {
            length = state->motions[size_t(m_motion)].length;
            loop = state->motions[size_t(m_motion)].loop;
        }
        // Done before advanceState, because a state entered there sets m_motionTime to 0 and its
        // clip should first be shown from its beginning.
        m_motionTime += step;
        if (!loop) m_motionTime = std::min(m_motionTime, std::max(length, 0.0));
    }
    followPosture(advanceState(state, step));
}

const AnimatorState* Animator::advanceState(const AnimatorState* state, double step) {
    if (!state) return nullptr;

    const double length = state->length;
    const double from = m_time;
    const bool includeFrom = m_fresh;
    // Cleared before the events fire, so that if one of them enters a state, the true set by enter
    // survives.
    m_fresh = false;
    double to = from + step;
    // A looping state's time is not wrapped: with length 2, from 3.9 and step 0.2 it becomes 4.1
    // and normalizedTime 2.05. Without loop it stops at the length, and a negative length counts
    // as 0.
    if (!state->loop) to = std::min(to, std::max(length, 0.0));
    m_time = to;
    normalizedTime = length > 0 ? float(to / length) : 1.0f;

    std::vector<size_t> due;
    if (!state->events.empty())
        due = eventsPassed(state->events, from, to, includeFrom, length,
                           state->loop ? TimelineRepeat::Loop : TimelineRepeat::Once);
    if (!due.empty()) {
        // The calls may play another state, or change this animator's data.
        const std::vector<AnimationEvent> events = state->events;
        const std::string source = describe() + ", state " + state->name;
        // A count rather than the name, since a call that plays another state and then this one
        // again leaves currentState equal while the entry is a new one.
        const uint64_t entry = m_entries;
        for (size_t index : due) {
            fireAnimationEvent(object(), events[index], source);
            // The state may have been switched, or `states` changed.
            if (m_entries != entry || !isActiveAndEnabled()) return findState(currentState);
        }
        // A call may have reallocated `states` without any switch, so the old pointer cannot be
        // used further.
        state = findState(currentState);
    }

    for (const AnimatorTransition& transition : transitions) {
        const bool fromAny = transition.from.empty() || transition.from == "Any";
        // A transition from any state passes over its own target; otherwise, while its conditions
        // held, it would restart that state each frame.
        if (fromAny ? transition.to == currentState : transition.from != currentState) continue;
        if (transition.hasExitTime && normalizedTime < transition.exitTime) continue;
        if (!std::all_of(transition.conditions.begin(), transition.conditions.end(),
                         [&](const AnimatorCondition& c) { return conditionHolds(c); }))
            continue;
        const AnimatorState* target = findState(transition.to);
        if (!target) {
            if (m_reported.insert(transition.to).second)
                log().warning(describe() + ": a transition goes to \"" + transition.to + "\", which does not exist");
            continue;
        }
        // Reached only once the target is known to exist, so a transition to a missing state
        // leaves its triggers set. Any mode consumes them, IfNot included.
        for (const AnimatorCondition& c : transition.conditions)
            for (AnimatorParameter& p : parameters)
                if (p.name == c.parameter && p.type == AnimatorParameterType::Trigger) p.boolValue = false;
        enter(*target, transition.duration >= 0 ? transition.duration : crossFade);
        return target;
    }
    return state;
}

}  // namespace engine
