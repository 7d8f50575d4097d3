/*
 * Works out which timed events a move of the play time passes, and calls them. eventsPassed turns
 * a span of unwrapped time into event indices, laying out the cycles of a repeating timeline one
 * after another. fireAnimationEvent finds the component and operation for one event, has
 * convertArgument turn the text into the type the operation takes, and calls it through
 * SceneEvent::call. The two share no state: the caller takes the indices from one and hands the
 * events to the other.
 */
#include "engine/components/animation_event.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/reflect/registry.h"
#include "engine/scene/scene_event.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

// A frame that jumps across more cycles than this (a huge step, or a clip
// only a few milliseconds long) fires the events of the last ones only.
constexpr long kMaxCyclesPerMove = 64;

// Empty text counts as zero. from_chars accepts no leading plus, so it is stepped over. The whole
// text must be used up: "3.5" read as an int stops at the dot and fails, and so does a number out
// of range.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty()) {
        out = T{};
        return true;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last;
}

// "./Child", "../Sibling" and "." are relative to the animated object;
// "/Root/Child" and plain names are found in the world.
SceneObject* resolveObject(SceneObject& from, std::string_view reference) {
    if (reference == ".") return &from;
    if (reference.starts_with("./") || reference.starts_with("../")) {
        SceneObject* at = &from;
        while (!reference.empty()) {
            size_t slash = reference.find('/');
            std::string_view part = reference.substr(0, slash);
            // Takes one part off the front per round. "../Door/Hinge" goes to the parent, then to
            // its child Door, then to Hinge; empty parts from doubled slashes are skipped.
            reference = slash == std::string_view::npos ? std::string_view() : reference.substr(slash + 1);
            if (part == "." || part.empty()) continue;
            at = part == ".." ? at->parent() : at->findChild(part);
            if (!at) return nullptr;
        }
        return at;
    }
    // Makes "/Door" and "Door" the same lookup.
    if (reference.starts_with('/')) reference.remove_prefix(1);
    return from.world().find(reference);
}

bool convertArgument(const OpDesc& op, const std::string& text, SceneObject& object, OpArg& arg, std::string& error) {
    switch (op.param) {
        case ParamKind::None:
            return true;
        case ParamKind::Bool:
            if (text.empty() || text == "false" || text == "0")
                arg.value = false;
            else if (text == "true" || text == "1")
                arg.value = true;
            else
                return (error = op.name + " takes true or false, not \"" + text + "\"", false);
            return true;
        case ParamKind::Int: {
            // Enumerator names are tried first. Text that matches none falls through to the
            // integer parser, so "2" works for an enum as well.
            if (op.paramType && op.paramType->kind == ValueKind::Enum) {
                for (auto& [name, value] : op.paramType->enumerators)
                    if (name == text) {
                        arg.value = value;
                        return true;
                    }
            }
            int value = 0;
            if (!parseNumber(text, value)) return (error = op.name + " takes an integer, not \"" + text + "\"", false);
            arg.value = value;
            return true;
        }
        case ParamKind::Float: {
            float value = 0;
            // from_chars reads "inf" and "nan" as valid floats, so they are refused separately.
            if (!parseNumber(text, value) || !std::isfinite(value))
                return (error = op.name + " takes a number, not \"" + text + "\"", false);
            arg.value = value;
            return true;
        }
        case ParamKind::String:
            arg.value = text;
            return true;
        case ParamKind::Object:
        case ParamKind::Component: {
            // An empty reference counts as converted and leaves `arg` as the caller made it.
            if (text.empty()) return true;
            SceneObject* target = resolveObject(object, text);
            if (!target) return (error = "no object \"" + text + "\" for the argument of " + op.name, false);
            if (op.param == ParamKind::Object) {
                arg.object = target;
                return true;
            }
            // With several matching components, their order on the object decides. Without a
            // paramType nothing matches, and the error then speaks of a "component".
            for (auto& c : target->components())
                if (op.paramType && op.paramType->accepts(*c)) {
                    arg.component = c.get();
                    return true;
                }
            error = target->path() + " has no " + (op.paramType ? op.paramType->targetName : std::string("component")) +
                    " for the argument of " + op.name;
            return false;
        }
    }
    return true;
}

}  // namespace

bool fireAnimationEvent(SceneObject& object, const AnimationEvent& event, std::string_view source) {
    World& world = object.world();
    // Logs the reason and gives false, so each failure below is a single return. The event is
    // named "Door.Open" when it has a component and "Open" when it has none.
    auto fail = [&](const std::string& why) {
        std::string name = (event.component.empty() ? std::string() : event.component + ".") + event.op;
        world.log().error(std::string(source) + ": event " + name + " at " + std::to_string(event.time) + " s: " + why);
        return false;
    };
    Component* target = nullptr;
    const OpDesc* op = nullptr;
    if (event.component.empty()) {
        // The assignment inside the condition keeps the operation found, so `target` and `op`
        // always belong together after the break.
        for (auto& c : object.components())
            if ((op = c->type().findOp(event.op))) {
                target = c.get();
                break;
            }
        if (!target) return fail("no component of " + object.path() + " has an operation \"" + event.op + "\"");
    } else {
        const ComponentType* type = world.types().find(event.component);
        if (!type) return fail("unknown component type \"" + event.component + "\"");
        target = object.getComponent(*type);
        if (!target) return fail(object.path() + " has no " + event.component);
        // Looked up on the type of the component found rather than on the type named by the event.
        op = target->type().findOp(event.op);
        if (!op) return fail(event.component + " has no operation \"" + event.op + "\"");
    }
    OpArg arg;
    std::string error;
    // Conversion comes before the call, so an argument that does not fit stops the event with
    // nothing called.
    if (!convertArgument(*op, event.arg, object, arg, error)) return fail(error);
    if (!SceneEvent::call(*target, *op, arg, error)) return fail(error);
    return true;
}

std::vector<size_t> eventsPassed(const std::vector<AnimationEvent>& events, double from, double to, bool includeFrom,
                                 double length, TimelineRepeat repeat) {
    std::vector<std::pair<double, size_t>> hits;
    // Written as a negation so that NaN times give no events either, along with moves that run
    // backwards.
    if (events.empty() || !(to >= from)) return {};
    auto consider = [&](double t, size_t index) {
        // The start is normally left out because the previous move already included it as its end:
        // moves from 0 to 1 and from 1 to 2 fire an event at 1 once.
        if ((includeFrom ? t >= from : t > from) && t <= to) hits.emplace_back(t, index);
    };
    // A timeline without a positive length cannot be cut into cycles, so it is handled as Once.
    // The length is not applied in this branch; the caller limits `to`.
    if (repeat == TimelineRepeat::Once || !(length > 0)) {
        for (size_t i = 0; i < events.size(); ++i) consider(events[i].time, i);
    } else {
        // A PingPong cycle is the way there and back, hence twice the length.
        const double cycle = repeat == TimelineRepeat::Loop ? length : 2 * length;
        long first = long(std::floor(from / cycle));
        const long last = long(std::floor(to / cycle));
        // Keeps the last cycles of a long jump: with first = 0 and last = 100, the loop starts at
        // cycle 36.
        first = std::max(first, last - kMaxCyclesPerMove);
        // With a Loop of length 2, a move from 3 to 5 covers cycles 1 and 2. An event at 0.5 falls
        // at 2.5 and 4.5, and only 4.5 lies within the move.
        for (long k = first; k <= last; ++k) {
            const double base = double(k) * cycle;
            for (size_t i = 0; i < events.size(); ++i) {
                const double t = events[i].time;
                if (t < 0 || t > length) continue;  // outside a repeating clip: never reached
                consider(base + t, i);
                // The way back mirrors the event: with length 2, one at 0.5 recurs at 3.5. Events
                // at 0 or at the length sit on a turning point, which is passed once, so they get
                // no mirrored hit.
                if (repeat == TimelineRepeat::PingPong && t > 0 && t < length) consider(base + 2 * length - t, i);
            }
        }
    }
    // Hits were gathered by cycle and event, and the way back reverses the order of events, so
    // they are sorted by moment. The stable sort leaves events of one cycle that share a time in
    // the order of the data.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<size_t> out;
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(h.second);
    return out;
}

}  // namespace engine
