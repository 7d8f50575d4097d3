/*
 * Moves values between JSON and memory laid out as a type descriptor says. writeValue, readValue,
 * copyValue and forEachRef each switch on the descriptor's kind, cast the untyped address to the
 * matching C++ type and recurse through records and arrays; writeField, readField and copyField do
 * the same for one member, which may be a property without an address. Writing collects errors
 * under dotted paths instead of stopping at the first, so one pass can report several. The address
 * must hold a live value of the described type, because the casts are unchecked. Object paths,
 * asset names and the type registry come from the ValueContext.
 */
#include "engine/reflect/type.h"

#include <cxxabi.h>
#include <cmath>
#include <limits>

#include "engine/reflect/registry.h"
#include "engine/scene/scene_event.h"
#include "engine/scene/scene_object.h"

namespace engine {

// --- Descriptions --------------------------------------------------------------

bool ValueContext::checkAsset(ValueKind, std::string_view, std::string&) { return true; }

// The first match wins here, unlike in ComponentType::findField, so the order of equally named
// fields matters in the opposite way.
const FieldDesc* TypeDesc::findField(std::string_view fieldName) const {
    for (const FieldDesc& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const FieldDesc* ComponentType::findField(std::string_view fieldName) const {
    // Later entries win, so a derived type's field hides a base one of the
    // same name.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (it->name == fieldName) return &*it;
    return nullptr;
}

// Searches from the back like findField: of two operations with one name, the later entry is
// returned.
const OpDesc* ComponentType::findOp(std::string_view opName) const {
    for (auto it = ops.rbegin(); it != ops.rend(); ++it)
        if (it->name == opName) return &*it;
    return nullptr;
}

// Walks up the base chain until it ends in null; a type counts as being itself. Types are compared
// by address, so this relies on one ComponentType object per type.
bool ComponentType::isA(const ComponentType& other) const {
    for (const ComponentType* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

namespace detail {

std::string prettyTypeName(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    // Falls back to the mangled name when demangling fails. __cxa_demangle allocates with malloc,
    // so the text is copied into the string before std::free releases it; free also accepts the
    // null of a failed call.
    std::string name = status == 0 && demangled ? demangled : info.name();
    std::free(demangled);
    // Drop namespaces: scene files use the plain class name.
    if (size_t angle = name.find('<'); angle == std::string::npos) {
        // The last separator counts, so a::b::Door becomes Door. A name with template arguments
        // stays whole, because its last :: may lie inside the angle brackets: cutting
        // a::List<b::Item> there would leave Item>.
        if (size_t colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    }
    return name;
}

const TypeDesc& builtinDesc(ValueKind kind) {
    // Built once on first use and never resized afterwards, so returned references stay valid. The
    // kind's number is the index, which means a kind numbered above Event must not be asked for.
    // Kinds without a set call keep a default-made entry; the named description of Event comes
    // from eventDesc.
    static const auto table = [] {
        std::vector<TypeDesc> t(size_t(ValueKind::Event) + 1);
        auto set = [&](ValueKind k, const char* name) {
            t[size_t(k)].kind = k;
            t[size_t(k)].name = name;
        };
        set(ValueKind::Bool, "bool");
        set(ValueKind::Int, "int");
        set(ValueKind::Float, "float");
        set(ValueKind::String, "string");
        set(ValueKind::Vec2, "vector2");
        set(ValueKind::Vec3, "vector3");
        set(ValueKind::Vec4, "vector4");
        set(ValueKind::Quat, "rotation");
        set(ValueKind::Color, "colour");
        set(ValueKind::ObjectRef, "object");
        set(ValueKind::Sprite, "sprite");
        set(ValueKind::AudioClip, "audio clip");
        return t;
    }();
    return table[size_t(kind)];
}

// Also gives writeEvent, which is passed no descriptor, the type name for its mismatch message.
const TypeDesc& eventDesc() {
    static const TypeDesc desc = [] {
        TypeDesc d;
        d.kind = ValueKind::Event;
        d.name = "event";
        return d;
    }();
    return desc;
}

}  // namespace detail

// --- Writing -------------------------------------------------------------------------

namespace {

// Builds the path shown in errors. An empty path adds no leading dot: "" and "speed" give speed,
// "doors" and "2" give doors.2.
std::string join(const std::string& path, std::string_view part) {
    if (path.empty()) return std::string(part);
    return path + "." + std::string(part);
}

// The article is part of each text, so that it reads on after "found" in the messages.
const char* jsonKind(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        default:
            return "a value";
    }
}

// Returns void so that writeValue can report and leave in one statement, return mismatch(...). A
// string given for a Vec3 reads "expected vector3, found a string".
void mismatch(std::vector<ValueError>& errors, const std::string& path, const TypeDesc& desc, const Json& v) {
    errors.push_back({path, std::string("expected ") + desc.name + ", found " + jsonKind(v)});
}

// What a value holds is what it stores: a double such as 1e300 is finite
// but becomes infinity as a float, and an infinite position or mass poisons
// the physics and the renderer. So the range is that of float, checked
// before narrowing (narrowing a value beyond it is undefined).
bool narrowToFloat(const Json& v, float& out, const std::string& path, std::vector<ValueError>& errors) {
    // v must already be known to be a number, since get<double> throws for a string or an array;
    // the callers check that first.
    double d = v.get<double>();
    // The largest float is about 3.4e38, so 1e39 is refused and 3e38 passes. On refusal out keeps
    // its old value.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
        errors.push_back({path, v.dump() + " is beyond the range of a float"});
        return false;
    }
    out = float(d);
    return true;
}

// False when `v` is not an array of minCount..maxCount numbers that all fit a
// float; the reason is in `errors`.
bool readFloats(const Json& v, float* out, size_t minCount, size_t maxCount, const TypeDesc& desc,
                const std::string& path, std::vector<ValueError>& errors) {
    // Shape and element kinds are settled before any number is converted, so a malformed array
    // yields one mismatch and leaves out untouched.
    bool shaped = v.is_array() && v.size() >= minCount && v.size() <= maxCount;
    for (size_t i = 0; shaped && i < v.size(); ++i) shaped = v[i].is_number();
    if (!shaped) {
        mismatch(errors, path, desc, v);
        return false;
    }
    bool ok = true;
    // narrowToFloat stands to the left of && so that it runs for every element, even after a
    // failure; each number out of range gets its own error under its index. out needs room for
    // maxCount floats, and a shorter array leaves the remaining ones as the caller set them.
    for (size_t i = 0; i < v.size(); ++i) ok = narrowToFloat(v[i], out[i], join(path, std::to_string(i)), errors) && ok;
    return ok;
}

bool parseHexColor(const std::string& s, Color& out) {
    // The size is tested first, which also makes s[0] valid to read. Seven characters are the form
    // without alpha, nine the form with it.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Reads the two digits at i. -1 marks a character that is not a hex digit, as valid results
    // run from 0 to 255. For "8f" v is 8, then 8 * 16 + 15 = 143.
    auto hex = [&](size_t i) -> int {
        int v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char c = s[k];
            v *= 16;
            if (c >= '0' && c <= '9')
                v += c - '0';
            else if (c >= 'a' && c <= 'f')
                v += c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v += c - 'A' + 10;
            else
                return -1;
        }
        return v;
    };
    // Without alpha digits the colour is opaque. "#FF8000" gives 255, 128, 0 and 255, which become
    // 1, about 0.502, 0 and 1.
    int r = hex(1), g = hex(3), b = hex(5), a = s.size() == 9 ? hex(7) : 255;
    if (r < 0 || g < 0 || b < 0 || a < 0) return false;
    out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return true;
}

// Replaces the event's calls with those of a JSON array. Each entry is resolved in the order
// target, component type, operation, argument, because later steps build on earlier ones: the
// operation is looked up in the type, and its parameter kind decides how the argument is judged.
// An entry that fails before its argument is left out and the next one is still examined. Whether
// the write succeeded is therefore told by errors, not by the event. writeValue calls this for
// event values and is called back for enum arguments.
void writeEvent(SceneEvent& event, const Json& v, ValueContext& context, const std::string& path,
                std::vector<ValueError>& errors) {
    if (!v.is_array()) {
        mismatch(errors, path, detail::eventDesc(), v);
        return;
    }
    const TypeRegistry* registry = context.registry();
    std::vector<BoundCall> calls;
    for (size_t i = 0; i < v.size(); ++i) {
        const Json& call = v[i];
        std::string callPath = join(path, std::to_string(i));
        if (!call.is_object()) {
            errors.push_back({callPath, std::string("expected a call object, found ") + jsonKind(call)});
            continue;
        }
        // An unknown key adds an error but does not drop the call; the known members are still
        // processed.
        for (auto& [key, value] : call.items()) {
            if (key != "target" && key != "component" && key != "op" && key != "arg")
                errors.push_back({join(callPath, key), "unknown field of a call (use target, component, op, arg)"});
        }
        // contains has to come before the index, because operator[] on a const Json with an absent
        // key is undefined.
        if (!call.contains("target") || !call["target"].is_string() || !call.contains("component") ||
            !call["component"].is_string() || !call.contains("op") || !call["op"].is_string()) {
            errors.push_back({callPath, "a call needs string members target, component and op"});
            continue;
        }
        std::string error;
        SceneObject* target = context.resolveObject(call["target"].get<std::string>(), error);
        if (!target) {
            errors.push_back({join(callPath, "target"), error});
            continue;
        }
        std::string typeName = call["component"].get<std::string>();
        // A context may have no registry; each component type then counts as unknown.
        const ComponentType* type = registry ? registry->find(typeName) : nullptr;
        if (!type) {
            errors.push_back({join(callPath, "component"), "unknown component type \"" + typeName + "\""});
            continue;
        }
        // The target must hold the component at the moment the event is written, so components
        // have to be added before the events that name them.
        if (!target->getComponent(*type)) {
            errors.push_back({join(callPath, "component"), target->path() + " has no " + typeName});
            continue;
        }
        std::string opName = call["op"].get<std::string>();
        const OpDesc* op = type->findOp(opName);
        if (!op) {
            errors.push_back({join(callPath, "op"), typeName + " has no operation \"" + opName + "\""});
            continue;
        }
        BoundCall bound;
        bound.target = target;
        bound.component = type;
        bound.op = op;
        // A missing arg becomes null, so leaving it out and writing null are the same below:
        // accepted by operations without a parameter and by object and component parameters, an
        // error for the others.
        const Json arg = call.contains("arg") ? call["arg"] : Json();
        std::string argPath = join(callPath, "arg");
        switch (op->param) {
            case ParamKind::None:
                if (!arg.is_null()) errors.push_back({argPath, opName + " takes no argument"});
                break;
            case ParamKind::Bool:
                if (!arg.is_boolean()) errors.push_back({argPath, opName + " takes a boolean"});
                bound.argument = arg;
                break;
            case ParamKind::Int:
                // An enum parameter also has the kind Int and is told apart by its paramType.
                // writeValue takes a name or a number, and the resulting int is what gets stored,
                // so readValue later shows the number even when a name was written.
                if (op->paramType && op->paramType->kind == ValueKind::Enum) {
                    int value = 0;
                    std::vector<ValueError> local;
                    writeValue(*op->paramType, &value, arg, context, argPath, local);
                    errors.insert(errors.end(), local.begin(), local.end());
                    bound.argument = value;
                } else {
                    // Stricter than an int field: 3.0 is a float in JSON and is refused here,
                    // while writeValue takes it as 3.
                    if (!arg.is_number_integer()) errors.push_back({argPath, opName + " takes an integer"});
                    bound.argument = arg;
                }
                break;
            case ParamKind::Float:
                if (!arg.is_number()) errors.push_back({argPath, opName + " takes a number"});
                bound.argument = arg;
                break;
            case ParamKind::String:
                if (!arg.is_string()) errors.push_back({argPath, opName + " takes a string"});
                bound.argument = arg;
                break;
            case ParamKind::Object:
            case ParamKind::Component: {
                // null stands for no object; objectArgument is simply not set.
                if (arg.is_null()) break;
                if (!arg.is_string()) {
                    errors.push_back({argPath, opName + " takes an object reference"});
                    break;
                }
                SceneObject* object = context.resolveObject(arg.get<std::string>(), error);
                if (!object) {
                    errors.push_back({argPath, error});
                    break;
                }
                if (op->param == ParamKind::Object) {
                    bound.objectArgument.resetTo(object);
                } else {
                    // The path names an object, not a component, so the first component that the
                    // parameter type accepts is bound.
                    Component* found = nullptr;
                    for (auto& c : object->components())
                        if (op->paramType->accepts(*c)) {
                            found = c.get();
                            break;
                        }
                    if (!found)
                        errors.push_back({argPath, object->path() + " has no " + op->paramType->targetName});
                    else
                        bound.objectArgument.resetTo(found);
                }
                break;
            }
        }
        calls.push_back(std::move(bound));
    }
    // The list is exchanged once, after all entries have been examined. The event's former calls
    // are gone then, and an empty array clears it; a value that is no array returned earlier and
    // left them in place.
    event.calls() = std::move(calls);
}

}  // namespace

void writeValue(const TypeDesc& desc, void* address, const Json& v, ValueContext& context, const std::string& path,
                std::vector<ValueError>& errors) {
    // Kinds that hold a single value check first and store last, so a refused value leaves the old
    // one in place. Records, arrays and events take over those parts that were accepted.
    switch (desc.kind) {
        case ValueKind::Bool:
            if (!v.is_boolean()) return mismatch(errors, path, desc, v);
            *static_cast<bool*>(address) = v.get<bool>();
            return;
        case ValueKind::Int: {
            // A float without a fraction counts as an integer: 3.0 passes, 2.5 does not, since its
            // floor is 2. The isfinite test is needed because infinity equals its own floor.
            bool integral = v.is_number_integer() || (v.is_number_float() && std::isfinite(v.get<double>()) &&
                                                      std::floor(v.get<double>()) == v.get<double>());
            if (!integral) return mismatch(errors, path, desc, v);
            double d = v.get<double>();
            // Unsigned numbers are compared as uint64_t, so even those too large for int64_t are
            // judged exactly: 3000000000 exceeds 2147483647 and is refused. The rest are compared
            // as double, which represents both limits of int exactly. This must happen before the
            // cast, as converting a double beyond int's range is undefined.
            if (v.is_number_unsigned()
                    ? v.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                    : (d < double(std::numeric_limits<int>::min()) || d > double(std::numeric_limits<int>::max())))
                return errors.push_back({path, "integer out of range"});
            *static_cast<int*>(address) = v.is_number_integer() ? int(v.get<int64_t>()) : int(d);
            return;
        }
        case ValueKind::Float:
            if (!v.is_number()) return mismatch(errors, path, desc, v);
            // Writes straight into the field, which is fine because narrowToFloat assigns only a
            // number that fits.
            narrowToFloat(v, *static_cast<float*>(address), path, errors);
            return;
        case ValueKind::String:
            if (!v.is_string()) return mismatch(errors, path, desc, v);
            *static_cast<std::string*>(address) = v.get<std::string>();
            return;
        case ValueKind::Vec2: {
            // Read into a local array first, so that a vector is replaced as a whole or not at
            // all. The same holds for the kinds below that use readFloats.
            float f[2];
            if (!readFloats(v, f, 2, 2, desc, path, errors)) return;
            *static_cast<Vec2*>(address) = {f[0], f[1]};
            return;
        }
        case ValueKind::Vec3: {
            float f[3];
            if (!readFloats(v, f, 3, 3, desc, path, errors)) return;
            *static_cast<Vec3*>(address) = {f[0], f[1], f[2]};
            return;
        }
        case ValueKind::Vec4: {
            float f[4];
            if (!readFloats(v, f, 4, 4, desc, path, errors)) return;
            *static_cast<Vec4*>(address) = {f[0], f[1], f[2], f[3]};
            return;
        }
        case ValueKind::Quat: {
            // Three numbers are Euler angles, four are x, y, z, w. The glm constructor takes w
            // first, hence f[3] in front. [0, 0, 0, 2] is normalised to w = 1 with the rest 0.
            float f[4] = {0, 0, 0, 1};
            if (!readFloats(v, f, 3, 4, desc, path, errors)) return;
            // Normalised in double: squaring large float components would
            // overflow to a zero (not a unit) quaternion.
            *static_cast<Quat*>(address) = v.size() == 3 ? math::fromEuler({f[0], f[1], f[2]})
                                                         : Quat(glm::normalize(glm::dquat(f[3], f[0], f[1], f[2])));
            return;
        }
        case ValueKind::Color: {
            Color c;
            // The preset 1 in the last place makes a colour of three numbers opaque. Numbers are
            // checked against float's range only, so components above 1 are possible in this form
            // but not in the hex form.
            float f[4] = {1, 1, 1, 1};
            if (v.is_string()) {
                if (!parseHexColor(v.get<std::string>(), c))
                    return errors.push_back({path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""});
            } else {
                if (!readFloats(v, f, 3, 4, desc, path, errors)) return;
                c = {f[0], f[1], f[2], f[3]};
            }
            *static_cast<Color*>(address) = c;
            return;
        }
        case ValueKind::Enum: {
            // Enums are accessed through an int pointer here, in readValue and in copyValue, so a
            // described enum must have the size of int.
            int value = 0;
            if (v.is_string()) {
                bool found = false;
                // Names must match exactly, including case. The loop runs on after a match, so for
                // a repeated name the last entry would count.
                for (auto& [name, val] : desc.enumerators)
                    if (name == v.get<std::string>()) {
                        value = val;
                        found = true;
                    }
                if (!found)
                    return errors.push_back({path, "\"" + v.get<std::string>() + "\" is not a value of " + desc.name});
            } else if (v.is_number_integer()) {
                value = int(v.get<int64_t>());
                // A descriptor without enumerators has nothing to compare with, so the membership
                // check is skipped.
                if (!desc.enumerators.empty()) {
                    bool found = false;
                    for (auto& e : desc.enumerators) found = found || e.second == value;
                    if (!found)
                        return errors.push_back({path, std::to_string(value) + " is not a value of " + desc.name});
                }
            } else {
                return mismatch(errors, path, desc, v);
            }
            *static_cast<int*>(address) = value;
            return;
        }
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef: {
            // Object and component references share RefBase, so one branch serves both. null
            // clears the reference, while a path that does not resolve leaves it as it was.
            auto* ref = static_cast<RefBase*>(address);
            if (v.is_null()) return ref->reset();
            if (!v.is_string()) return mismatch(errors, path, desc, v);
            std::string error;
            SceneObject* o = context.resolveObject(v.get<std::string>(), error);
            if (!o) return errors.push_back({path, error});
            if (desc.kind == ValueKind::ObjectRef) return ref->resetTo(o);
            // A component reference is written as the path of its object; the first component the
            // descriptor accepts is taken. If there is none, the old reference stays.
            for (auto& c : o->components()) {
                if (desc.accepts(*c)) return ref->resetTo(c.get());
            }
            return errors.push_back({path, o->path() + " has no " + desc.targetName});
        }
        case ValueKind::Sprite:
        case ValueKind::AudioClip: {
            if (!v.is_null() && !v.is_string()) return mismatch(errors, path, desc, v);
            // null and the empty string both mean no asset, and neither is passed to checkAsset.
            std::string name = v.is_null() ? std::string() : v.get<std::string>();
            std::string error;
            if (!name.empty() && !context.checkAsset(desc.kind, name, error)) return errors.push_back({path, error});
            if (desc.kind == ValueKind::Sprite) {
                auto* s = static_cast<Sprite*>(address);
                s->name = name;
                // Without the reset the sprite would go on holding the texture it had under its
                // former name.
                s->texture.reset();
            } else {
                static_cast<AudioClip*>(address)->name = name;
            }
            return;
        }
        case ValueKind::Record:
            if (!v.is_object()) return mismatch(errors, path, desc, v);
            // Only keys present in the JSON are written, so a partial object changes some fields
            // and leaves the others alone. An unknown key is reported and the remaining ones are
            // still handled.
            for (auto& [key, value] : v.items()) {
                const FieldDesc* f = desc.findField(key);
                if (!f) {
                    errors.push_back({join(path, key), "unknown field of " + desc.name});
                    continue;
                }
                // The record's own address is the owner from which its fields are located.
                writeField(*f, address, value, context, join(path, key), errors);
            }
            return;
        case ValueKind::Array: {
            if (!v.is_array()) return mismatch(errors, path, desc, v);
            // The slots must exist before arrayAt can hand them out, so the resize comes first.
            // The array thus takes the length of the JSON even if an element is refused
            // afterwards.
            desc.arrayResize(address, v.size());
            for (size_t i = 0; i < v.size(); ++i)
                writeValue(*desc.element, desc.arrayAt(address, i), v[i], context, join(path, std::to_string(i)),
                           errors);
            return;
        }
        case ValueKind::Event:
            writeEvent(*static_cast<SceneEvent*>(address), v, context, path, errors);
            return;
    }
}

void writeField(const FieldDesc& field, void* owner, const Json& value, ValueContext& context, const std::string& path,
                std::vector<ValueError>& errors) {
    // A property has no address; its setter does the checking and storing and gets the same
    // context, path and error list.
    if (field.isProperty()) {
        field.set(owner, value, context, path, errors);
        return;
    }
    void* address = field.addressIn(owner);
    writeValue(*field.type, address, value, context, path, errors);
    // Checked after the write, so a wrong count adds an error but does not undo the value: three
    // entries where 4 are required are stored and reported as "needs exactly 4 entries, found 3".
    // A requiredCount of 0 means that the length is free.
    if (field.requiredCount != 0 && value.is_array() && value.size() != field.requiredCount)
        errors.push_back({path, "needs exactly " + std::to_string(field.requiredCount) + " entries, found " +
                                    std::to_string(value.size())});
}

// --- Reading -------------------------------------------------------------------------

Json readValue(const TypeDesc& desc, const void* address) {
    // The form can differ from the one writeValue was given: a hex colour comes back as four
    // numbers, and a quaternion as three Euler angles.
    switch (desc.kind) {
        case ValueKind::Bool:
            return *static_cast<const bool*>(address);
        case ValueKind::Int:
            return *static_cast<const int*>(address);
        case ValueKind::Float:
            return *static_cast<const float*>(address);
        case ValueKind::String:
            return *static_cast<const std::string*>(address);
        case ValueKind::Vec2: {
            auto& p = *static_cast<const Vec2*>(address);
            return Json::array({p.x, p.y});
        }
        case ValueKind::Vec3: {
            auto& p = *static_cast<const Vec3*>(address);
            return Json::array({p.x, p.y, p.z});
        }
        case ValueKind::Vec4: {
            auto& p = *static_cast<const Vec4*>(address);
            return Json::array({p.x, p.y, p.z, p.w});
        }
        case ValueKind::Quat: {
            Vec3 e = math::toEuler(*static_cast<const Quat*>(address));
            return Json::array({e.x, e.y, e.z});
        }
        case ValueKind::Color: {
            auto& c = *static_cast<const Color*>(address);
            return Json::array({c.r, c.g, c.b, c.a});
        }
        case ValueKind::Enum: {
            int value = *static_cast<const int*>(address);
            // The first name with this value is used, so of several names for one number only the
            // first is ever shown. A number without a name is returned as an integer.
            for (auto& [name, val] : desc.enumerators)
                if (val == value) return name;
            return value;
        }
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef: {
            Object* o = static_cast<const RefBase*>(address)->getObject();
            if (!o) return nullptr;
            // An object that is not a Component is taken to be a SceneObject without a further
            // check. A component reads as the path of its object, and writeValue picks the
            // component again by type.
            if (auto* c = dynamic_cast<Component*>(o)) return c->object().path();
            return static_cast<SceneObject*>(o)->path();
        }
        case ValueKind::Sprite: {
            auto& s = *static_cast<const Sprite*>(address);
            if (s.empty()) return nullptr;
            return s.name;
        }
        case ValueKind::AudioClip: {
            auto& c = *static_cast<const AudioClip*>(address);
            if (c.empty()) return nullptr;
            return c.name;
        }
        case ValueKind::Record: {
            Json out = Json::object();
            for (const FieldDesc& f : desc.fields) out[f.name] = readField(f, address);
            return out;
        }
        case ValueKind::Array: {
            Json out = Json::array();
            // arrayAt wants a non-const pointer; the elements are only read here.
            void* a = const_cast<void*>(address);
            for (size_t i = 0; i < desc.arraySize(address); ++i)
                out.push_back(readValue(*desc.element, desc.arrayAt(a, i)));
            return out;
        }
        case ValueKind::Event: {
            Json out = Json::array();
            for (const BoundCall& call : static_cast<const SceneEvent*>(address)->calls()) {
                Json c;
                SceneObject* target = call.target.get();
                // An empty target is shown as null instead of skipping the call, so positions in
                // the output match those in the call list.
                c["target"] = target ? Json(target->path()) : Json();
                c["component"] = call.component ? call.component->name : "";
                c["op"] = call.op ? call.op->name : "";
                // An object argument takes precedence over a plain one. With neither, arg is left
                // out, which writeEvent treats like null.
                if (Object* o = call.objectArgument.getObject()) {
                    if (auto* comp = dynamic_cast<Component*>(o))
                        c["arg"] = comp->object().path();
                    else
                        c["arg"] = static_cast<SceneObject*>(o)->path();
                } else if (!call.argument.is_null()) {
                    c["arg"] = call.argument;
                }
                out.push_back(std::move(c));
            }
            return out;
        }
    }
    // Reached only for a kind that has no case above, as each case returns.
    return nullptr;
}

Json readField(const FieldDesc& field, const void* owner) {
    if (field.isProperty()) return field.get(owner);
    // addressIn needs a mutable owner, but readValue takes the address as const again.
    return readValue(*field.type, field.addressIn(const_cast<void*>(owner)));
}

// --- Copying and references ------------------------------------------------------------

void copyValue(const TypeDesc& desc, void* to, const void* from) {
    // Copies by assignment, so both addresses must already hold constructed values of the
    // described type. References are copied as they are and not redirected to anything near the
    // copy; forEachRef can reach them for that.
    switch (desc.kind) {
        case ValueKind::Bool:
            *static_cast<bool*>(to) = *static_cast<const bool*>(from);
            return;
        case ValueKind::Int:
        case ValueKind::Enum:
            *static_cast<int*>(to) = *static_cast<const int*>(from);
            return;
        case ValueKind::Float:
            *static_cast<float*>(to) = *static_cast<const float*>(from);
            return;
        case ValueKind::String:
            *static_cast<std::string*>(to) = *static_cast<const std::string*>(from);
            return;
        case ValueKind::Vec2:
            *static_cast<Vec2*>(to) = *static_cast<const Vec2*>(from);
            return;
        case ValueKind::Vec3:
            *static_cast<Vec3*>(to) = *static_cast<const Vec3*>(from);
            return;
        case ValueKind::Vec4:
            *static_cast<Vec4*>(to) = *static_cast<const Vec4*>(from);
            return;
        case ValueKind::Quat:
            *static_cast<Quat*>(to) = *static_cast<const Quat*>(from);
            return;
        case ValueKind::Color:
            *static_cast<Color*>(to) = *static_cast<const Color*>(from);
            return;
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
            *static_cast<RefBase*>(to) = *static_cast<const RefBase*>(from);
            return;
        case ValueKind::Sprite:
            *static_cast<Sprite*>(to) = *static_cast<const Sprite*>(from);
            return;
        case ValueKind::AudioClip:
            *static_cast<AudioClip*>(to) = *static_cast<const AudioClip*>(from);
            return;
        case ValueKind::Record:
            // Goes field by field, so only described members are copied, and properties pass
            // through their getter and setter.
            for (const FieldDesc& f : desc.fields) copyField(f, to, from);
            return;
        case ValueKind::Array: {
            size_t n = desc.arraySize(from);
            // Gives the destination the source's length first, so that every index below is valid
            // on both sides.
            desc.arrayResize(to, n);
            void* src = const_cast<void*>(from);
            for (size_t i = 0; i < n; ++i) copyValue(*desc.element, desc.arrayAt(to, i), desc.arrayAt(src, i));
            return;
        }
        case ValueKind::Event:
            *static_cast<SceneEvent*>(to) = *static_cast<const SceneEvent*>(from);
            return;
    }
}

namespace {

// Properties have no address; their values travel as JSON, which is enough
// since they hold plain values only.
class NoReferences final : public ValueContext {
public:
    // Refuses every path, so a reference held by a property does not survive copyField; properties
    // have to hold plain values.
    SceneObject* resolveObject(std::string_view, std::string& error) override {
        error = "no references here";
        return nullptr;
    }
};

}  // namespace

void copyField(const FieldDesc& field, void* to, const void* from) {
    if (field.isProperty()) {
        NoReferences context;
        std::vector<ValueError> errors;
        // The getter's JSON is handed to the setter as if it had been written from outside, so
        // whatever checks or conversions the setter makes apply to copies too.
        field.set(to, field.get(from), context, field.name, errors);
        return;
    }
    copyValue(*field.type, field.addressIn(to), field.addressIn(const_cast<void*>(from)));
}

// Calls visit for each reference stored inside the value, empty ones included. They are passed as
// mutable, so the visitor may redirect them in place.
void forEachRef(const TypeDesc& desc, void* address, const std::function<void(RefBase&)>& visit) {
    switch (desc.kind) {
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
            visit(*static_cast<RefBase*>(address));
            return;
        case ValueKind::Record:
            // Properties are passed over because there is no address at which a reference could be
            // visited.
            for (const FieldDesc& f : desc.fields)
                if (!f.isProperty()) forEachRef(*f.type, f.addressIn(address), visit);
            return;
        case ValueKind::Array:
            // Arrays whose elements cannot contain references, such as a long list of floats, are
            // not walked at all. A new kind that can contain one must be added both to this test
            // and to the switch.
            if (desc.element->kind == ValueKind::ObjectRef || desc.element->kind == ValueKind::ComponentRef ||
                desc.element->kind == ValueKind::Record || desc.element->kind == ValueKind::Array ||
                desc.element->kind == ValueKind::Event) {
                for (size_t i = 0; i < desc.arraySize(address); ++i)
                    forEachRef(*desc.element, desc.arrayAt(address, i), visit);
            }
            return;
        case ValueKind::Event:
            // Each call carries two references, and both are visited even when the operation takes
            // no object argument.
            for (BoundCall& call : static_cast<SceneEvent*>(address)->calls()) {
                visit(call.target);
                visit(call.objectArgument);
            }
            return;
        default:
            return;
    }
}

}  // namespace engine
