/*
 * Resolves a dotted path to one float inside a component or transform and stores a value there. A
 * component path is split at its dots, its first part picks a field of the component's type, and
 * writeThrough and writeInto then call each other down through records and arrays until a float or
 * one part of a vector is reached. Plain fields are written in place, while properties go through
 * their getter and setter as JSON. Transforms bypass the registry and use a fixed list of channel
 * names. A path that leads nowhere gives false with the reason in `error`, before anything is
 * stored.
 */
#include "engine/components/animated_field.h"

#include <charconv>
#include <vector>

#include "engine/scene/scene_object.h"

namespace engine {

namespace {

// The parts are views into `path`, so its text must outlive them. There is always at least one
// part: an empty path gives one empty part and "a..b" gives "a", "" and "b". Callers rely on this
// when they read parts[0].
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (true) {
        size_t dot = path.find('.');
        parts.push_back(path.substr(0, dot));
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    return parts;
}

// The position of a vector or colour part, or -1.
int partIndex(ValueKind kind, std::string_view part) {
    static constexpr std::string_view xyzw[] = {"x", "y", "z", "w"};
    static constexpr std::string_view rgba[] = {"r", "g", "b", "a"};
    // A kind without parts counts 0, which skips the loop and gives -1. The count also limits the
    // names, so "z" is refused for a Vec2 although xyzw lists it.
    int count = kind == ValueKind::Vec2                               ? 2
                : kind == ValueKind::Vec3                             ? 3
                : kind == ValueKind::Vec4 || kind == ValueKind::Color ? 4
                                                                      : 0;
    const std::string_view* names = kind == ValueKind::Color ? rgba : xyzw;
    for (int i = 0; i < count; ++i)
        if (part == names[i]) return i;
    return -1;
}

bool isVectorLike(ValueKind kind) {
    return kind == ValueKind::Vec2 || kind == ValueKind::Vec3 || kind == ValueKind::Vec4 || kind == ValueKind::Color;
}

// `index` has to come from partIndex for the same kind, which keeps it within the value's parts,
// and `address` must point at a value of exactly that kind.
void setPart(ValueKind kind, void* address, int index, float value) {
    switch (kind) {
        case ValueKind::Vec2:
            (*static_cast<Vec2*>(address))[index] = value;
            return;
        case ValueKind::Vec3:
            (*static_cast<Vec3*>(address))[index] = value;
            return;
        case ValueKind::Vec4:
            (*static_cast<Vec4*>(address))[index] = value;
            return;
        case ValueKind::Color: {
            Color& c = *static_cast<Color*>(address);
            // The same order as rgba in partIndex, so index 3 is alpha.
            float* parts[] = {&c.r, &c.g, &c.b, &c.a};
            *parts[index] = value;
            return;
        }
        default:
            return;
    }
}

// The context handed to property setters. A setter that tries to resolve a reference gets an error
// rather than an object.
class NoReferences final : public ValueContext {
public:
    SceneObject* resolveObject(std::string_view, std::string& error) override {
        error = "an animated value holds no references";
        return nullptr;
    }
};

// Declared ahead because writeInto and this function call each other.
bool writeThrough(const FieldDesc& field, void* owner, const std::vector<std::string_view>& parts, size_t at,
                  float value, std::string& error);

// `address` holds a value of `desc`; parts[at..] name the float within it.
bool writeInto(const TypeDesc& desc, void* address, const std::vector<std::string_view>& parts, size_t at, float value,
               std::string& error) {
    // Cannot wrap below zero: `at` starts at 1 with at least one part present, and moves on only
    // after a part at `at` was found.
    const size_t left = parts.size() - at;
    if (desc.kind == ValueKind::Float && left == 0) {
        *static_cast<float*>(address) = value;
        return true;
    }
    if (isVectorLike(desc.kind) && left == 1) {
        int index = partIndex(desc.kind, parts[at]);
        if (index < 0) return (error = "\"" + std::string(parts[at]) + "\" is not a part of a " + desc.name, false);
        setPart(desc.kind, address, index, value);
        return true;
    }
    // The record becomes the owner of the next field. "rect.x" arrives here with at = 1, finds x,
    // and goes on with at = 2 and no parts left, which is the float case above.
    if (desc.kind == ValueKind::Record && left >= 1) {
        const FieldDesc* f = desc.findField(parts[at]);
        if (!f) return (error = desc.name + " has no field \"" + std::string(parts[at]) + "\"", false);
        return writeThrough(*f, address, parts, at + 1, value, error);
    }
    if (desc.kind == ValueKind::Array && left >= 1) {
        size_t index = 0;
        auto [end, ec] = std::from_chars(parts[at].data(), parts[at].data() + parts[at].size(), index);
        // The whole part must be a number: "2x" parses as 2 but stops before the end, while "-1"
        // and an empty part fail because the index is unsigned and needs a digit.
        if (ec != std::errc() || end != parts[at].data() + parts[at].size())
            return (error = "\"" + std::string(parts[at]) + "\" is not an index of " + desc.name, false);
        if (index >= desc.arraySize(address))
            return (error = "index " + std::to_string(index) + " is past the end of " + desc.name, false);
        return writeInto(*desc.element, desc.arrayAt(address, index), parts, at + 1, value, error);
    }
    error = left == 0 ? desc.name + " is not a float"
                      : "cannot go into " + desc.name + " with \"" + std::string(parts[at]) + "\"";
    return false;
}

bool writeThrough(const FieldDesc& field, void* owner, const std::vector<std::string_view>& parts, size_t at,
                  float value, std::string& error) {
    if (!field.isProperty()) return writeInto(*field.type, field.addressIn(owner), parts, at, value, error);
    // Properties travel as JSON; they hold plain values, so a float or one
    // part of a vector is all a path can reach through them.
    Json json;
    const size_t left = parts.size() - at;
    if (field.type->kind == ValueKind::Float && left == 0) {
        json = value;
    } else if (isVectorLike(field.type->kind) && left == 1) {
        int index = partIndex(field.type->kind, parts[at]);
        if (index < 0)
            return (error = "\"" + std::string(parts[at]) + "\" is not a part of a " + field.type->name, false);
        // The setter takes the whole vector, so the current one is read first and a single part
        // replaced; the others keep their values.
        json = field.get(owner);
        json[size_t(index)] = value;
    } else {
        return (error = field.name + " (" + field.type->name + ") holds no float there", false);
    }
    NoReferences context;
    std::vector<ValueError> problems;
    field.set(owner, json, context, field.name, problems);
    if (!problems.empty()) return (error = problems.front().message, false);
    return true;
}

}  // namespace

// Fields are reached from the pointer type.self gives, so that is passed down as the owner, with
// the parts after the first still to resolve.
bool writeFloatField(Component& target, std::string_view fieldPath, float value, std::string& error) {
    const ComponentType& type = target.type();
    std::vector<std::string_view> parts = splitPath(fieldPath);
    const FieldDesc* field = type.findField(parts[0]);
    if (!field) return (error = type.name + " has no field \"" + std::string(parts[0]) + "\"", false);
    return writeThrough(*field, type.self(target), parts, 1, value, error);
}

bool writeTransformChannel(Transform& transform, std::string_view fieldPath, float value, std::string& error) {
    std::vector<std::string_view> parts = splitPath(fieldPath);
    // Exactly two parts pass, so "localPosition" alone and "position.w" both end in the message
    // below.
    int axis = parts.size() == 2 ? partIndex(ValueKind::Vec3, parts[1]) : -1;
    if (axis < 0) return (error = "a transform channel is written as NAME.x, NAME.y or NAME.z", false);
    std::string_view name = parts[0];
    Vec3 v;
    if (name == "localPosition")
        v = transform.localPosition();
    else if (name == "position")
        v = transform.position();
    else if (name == "localEulerAngles")
        v = transform.localEulerAngles();
    else if (name == "eulerAngles")
        v = transform.eulerAngles();
    else if (name == "localScale")
        v = transform.localScale();
    else
        return (error = "Transform has no channel \"" + std::string(name) + "\"", false);
    // FIXME: angles are read back from the rotation, so animating one axis of
    // a rotation whose others are far from zero may see them flip to an
    // equivalent triple. Doors and turntables turn about one axis and are fine.
    v[axis] = value;
    // The final else can only mean localScale, since an unknown name has already returned above. A
    // channel added to the first chain needs its own branch here too.
    if (name == "localPosition")
        transform.setLocalPosition(v);
    else if (name == "position")
        transform.setPosition(v);
    else if (name == "localEulerAngles")
        transform.setLocalEulerAngles(v);
    else if (name == "eulerAngles")
        transform.setEulerAngles(v);
    else
        transform.setLocalScale(v);
    return true;
}

}  // namespace engine
