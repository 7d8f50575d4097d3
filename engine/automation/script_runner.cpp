/*
 * Turns script text into lines of tokens, finds the command each first token names, and runs the
 * commands in order against a World. Just before a line runs, its variables are filled in. A
 * command may then resolve an object reference, walk a dotted path to a field, and parse or
 * compare a value by the field's described type, with JSON as the common form between text and
 * memory. The commands share the runner's step, variables and marks, so earlier lines affect later
 * ones. The first failure ends the run, and the exit code tells a failed expectation from any
 * other error.
 */
#include "engine/automation/script_runner.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/io/assets.h"
#include "engine/prefs/preference_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_event.h"
#include "engine/scene/world.h"

namespace engine {

using Json = nlohmann::json;

// --- Parsing ---------------------------------------------------------------------

bool parseScript(std::string_view text, std::vector<ScriptLine>& lines, std::string& error) {
    // On failure `lines` holds the lines read before the bad one, and `error` names the line by
    // its number counted from 1.
    lines.clear();
    int number = 0;
    size_t pos = 0;
    // The bound includes text.size(), so an empty text or one ending in a newline takes a last,
    // empty pass; the break below ends the loop once the end has been handled.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        // Drops the carriage return of CRLF files, which would otherwise become part of the last
        // token.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        ScriptLine line;
        line.number = number;
        size_t i = 0;
        while (i < raw.size()) {
            char c = raw[i];
            if (c == ' ' || c == '\t') {
                ++i;
                continue;
            }
            // A comment starts with # at the start of the line or as a word of
            // its own ("# ..."); a token such as #Type/Child is a reference.
            if (c == '#' && (line.tokens.empty() || i + 1 >= raw.size() || raw[i + 1] == ' ' || raw[i + 1] == '\t'))
                break;
            std::string token;
            // A quote opens a quoted token only as its first character; in `a"b` it is plain text.
            if (c == '"') {
                ++i;
                bool closed = false;
                while (i < raw.size()) {
                    char d = raw[i++];
                    // A backslash escapes only a quote or another backslash. Before anything else
                    // it stays, so `"C:\dir"` keeps its backslash, while `"a\\b"` gives `a\b`.
                    if (d == '\\' && i < raw.size() && (raw[i] == '"' || raw[i] == '\\')) {
                        token += raw[i++];
                    } else if (d == '"') {
                        closed = true;
                        break;
                    } else {
                        token += d;
                    }
                }
                if (!closed) {
                    error = "line " + std::to_string(number) + ": unterminated quoted token";
                    return false;
                }
                // Text glued to the closing quote, as in `"a"b`, is refused rather than read as a
                // second token.
                if (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') {
                    error = "line " + std::to_string(number) + ": a quoted token must be followed by a space";
                    return false;
                }
            } else {
                while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') token += raw[i++];
            }
            // A quoted empty token arrives here as an empty string and still counts as an
            // argument.
            line.tokens.push_back(std::move(token));
        }
        // Blank and comment-only lines are dropped here, and run() relies on it when it takes the
        // first token of each line. The line number was set earlier, so messages still match the
        // file.
        if (!line.tokens.empty()) lines.push_back(std::move(line));
        if (end == text.size()) break;
    }
    return true;
}

// --- Commands -------------------------------------------------------------------------

void ScriptCommands::add(ScriptCommand command) {
    // The name is copied out first, because moving the command takes its name along. Adding a name
    // a second time replaces the earlier command.
    std::string name = command.name;
    m_commands[name] = std::move(command);
}

const ScriptCommand* ScriptCommands::find(std::string_view name) const {
    auto it = m_commands.find(name);
    return it == m_commands.end() ? nullptr : &it->second;
}

// --- Field targets -------------------------------------------------------------------

Json FieldTarget::read() const {
    // A property has no address to read, so it goes through its getter with the owner; a plain
    // field is read straight from memory.
    if (property) return property->get(propertyOwner);
    return readValue(*type, address);
}

bool FieldTarget::write(const Json& value, ValueContext& context, std::string& error) const {
    std::vector<ValueError> errors;
    if (property)
        property->set(propertyOwner, value, context, property->name, errors);
    else
        writeValue(*type, address, value, context, "", errors);
    // Only the first error is reported, with the field's name in front when the error carries one.
    if (errors.empty()) return true;
    error =
        errors.front().field.empty() ? errors.front().message : errors.front().field + ": " + errors.front().message;
    return false;
}

// --- Runner ----------------------------------------------------------------------------

class ScriptRunner::Context final : public ValueContext {
public:
    // Lets the value writer resolve references through the runner, so a reference given as a value
    // takes the same forms as one given as a command's target.
    explicit Context(ScriptRunner& runner) : m_runner(runner) {}
    SceneObject* resolveObject(std::string_view reference, std::string& error) override {
        return m_runner.resolveObject(reference, error);
    }
    const TypeRegistry* registry() const override { return &m_runner.world().types(); }

private:
    ScriptRunner& m_runner;
};

// m_dt reads m_options, not the parameter that was just moved from, so m_options must be declared
// before m_dt in the class.
ScriptRunner::ScriptRunner(World& world, const ScriptCommands& commands, Options options)
    : m_world(world),
      m_commands(commands),
      m_options(std::move(options)),
      m_dt(m_options.dt),
      m_context(std::make_unique<Context>(*this)) {}

// Defined here because destroying m_context needs the complete Context, which only this file
// defines.
ScriptRunner::~ScriptRunner() = default;

ValueContext& ScriptRunner::scriptContext() { return *m_context; }

const std::vector<Record>& ScriptRunner::records() { return m_world.service<Recorder>().records(); }

// The marks are indices into the log and the records: whatever stands at or after them counts as
// new.
void ScriptRunner::mark() {
    m_logMark = m_world.log().entries().size();
    m_recordMark = records().size();
}

// Rounds up, so the frames cover at least the time asked for, apart from a tiny tolerance: 1 s at
// a step of 0.4 is 2.5 and gives 3 frames. The 1e-6 keeps division noise from adding a frame, so a
// quotient of 60.0000005 still gives 60. Zero seconds gives zero frames.
int64_t framesForSeconds(double seconds, double step) { return int64_t(std::ceil(seconds / step - 1e-6)); }

std::string rangeText(double low, double high) {
    char text[64];
    std::snprintf(text, sizeof text, "from %.12g to %.12g", low, high);
    return text;
}

void ScriptRunner::runFrames(int64_t n) {
    // The quit request is checked before each step, so no frame runs once the game has asked to
    // quit, even in the middle of a long wait.
    for (int64_t i = 0; i < n && !m_world.application().quitRequested(); ++i) m_world.step(m_dt);
}

void ScriptRunner::setVariable(const std::string& name, const std::string& value) {
    m_variables[name] = value;
    // Text passed through the masks shows `${name}` in place of the value. Setting a name again
    // replaces the variable but adds a further mask, and the one for the former value stays.
    m_world.service<TranscriptMasks>().add(value, "${" + name + "}");
}

// One pass from left to right; text put in for a variable is not searched again. An unknown name
// or an unclosed `${` stays as written, so with A set to x, `${A}/${B}` becomes `x/${B}`.
std::string ScriptRunner::expand(const std::string& token) const {
    if (token.find("${") == std::string::npos) return token;
    std::string out;
    size_t i = 0;
    while (i < token.size()) {
        if (token.compare(i, 2, "${") == 0) {
            size_t close = token.find('}', i + 2);
            if (close != std::string::npos) {
                auto it = m_variables.find(token.substr(i + 2, close - i - 2));
                if (it != m_variables.end()) {
                    out += it->second;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += token[i++];
    }
    return out;
}

namespace {

// Splits "a.b.c" on dots.
std::vector<std::string> splitDots(std::string_view s) {
    // Gives at least one part, even for empty text, so callers may read the first one. Empty parts
    // are kept: `a.` gives `a` and an empty string.
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dot = s.find('.', start);
        parts.emplace_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

// A reference may hold a component or an object; both lead to a scene object here, and null stays
// null.
SceneObject* objectOf(Object* o) {
    if (!o) return nullptr;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->object();
    return dynamic_cast<SceneObject*>(o);
}

// The whole text must be a number that fits an int: `5x`, `+5`, an empty string and an overflowing
// value all fail.
bool parseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// strtod stops at the first character it cannot use, so the end check refuses `1.5m`. The finite
// check refuses `inf`, `nan` and numbers too large for a double, such as `1e999`.
bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

// Returns null with `error` set both for a type the registry does not know and for an object that
// lacks the component.
Component* ScriptRunner::findComponent(SceneObject& object, std::string_view typeName, std::string& error) {
    const ComponentType* type = m_world.types().find(typeName);
    if (!type) {
        error = "unknown component type \"" + std::string(typeName) + "\"";
        return nullptr;
    }
    Component* c = object.getComponent(*type);
    if (!c) error = object.path() + " has no " + std::string(typeName);
    return c;
}

// Walks the path one part at a time in one of two states. With `desc` null the walk stands on a
// component, and the next part must name one of its fields. Otherwise `desc` and `address`
// describe the value reached so far, and its kind decides what the next part means: a record's
// field, an array index, or a step through a reference. `out` is written only on success.
bool ScriptRunner::resolveField(SceneObject& object, std::string_view path, FieldTarget& out, std::string& error) {
    std::vector<std::string> parts = splitDots(path);
    if (parts.size() < 2) {
        error = "expected Component.field, got \"" + std::string(path) + "\"";
        return false;
    }
    Component* component = findComponent(object, parts[0], error);
    if (!component) return false;
    const ComponentType* ctype = &component->type();
    // Field addresses are taken from the pointer that self() returns for the component, so it must
    // be fetched anew whenever the walk moves to another component.
    void* owner = ctype->self(*component);
    const TypeDesc* desc = nullptr;
    void* address = nullptr;
    std::string walked = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (!desc || desc->kind == ValueKind::Record) {
            // A field of the component, or of the record reached so far.
            const FieldDesc* f = desc ? desc->findField(part) : ctype->findField(part);
            if (!f) {
                error = (desc ? desc->name : ctype->name) + " has no field \"" + part + "\"";
                return false;
            }
            void* fieldOwner = desc ? address : owner;
            if (f->isProperty()) {
                // A property is reached through its accessors and gives no address to go on from,
                // so it has to be the last part of the path.
                if (i + 1 != parts.size()) {
                    error = walked + "." + part + " is a plain value";
                    return false;
                }
                out = FieldTarget{f->type, nullptr, f, fieldOwner};
                return true;
            }
            desc = f->type;
            address = f->addressIn(fieldOwner);
        } else if (desc->kind == ValueKind::Array) {
            int index = 0;
            // The index must be a whole number below the current size; a path cannot make an array
            // grow.
            if (!parseInt(part, index) || index < 0 || size_t(index) >= desc->arraySize(address)) {
                error = walked + " has no entry " + part + " (size " + std::to_string(desc->arraySize(address)) + ")";
                return false;
            }
            address = desc->arrayAt(address, size_t(index));
            desc = desc->element;
        } else if (desc->kind == ValueKind::ComponentRef || desc->kind == ValueKind::ObjectRef) {
            // This is reached only when parts remain after the reference. A path that ends on a
            // reference names the reference itself, so `set` changes what it points to.
            Object* target = static_cast<RefBase*>(address)->getObject();
            if (!target) {
                error = walked + " is null";
                return false;
            }
            // A component reference already settles the component, so this part is read again as
            // one of its fields. An object reference needs the part to say which component: in
            // `Door.target.Health.hp`, with `target` an object reference, `Health` is looked up on
            // the target and `hp` is then its field.
            if (desc->kind == ValueKind::ComponentRef) {
                component = static_cast<Component*>(target);
                ctype = &component->type();
                owner = ctype->self(*component);
                desc = nullptr;
                --i;  // this part names a field of the referenced component
            } else {
                component = findComponent(*static_cast<SceneObject*>(target), part, error);
                if (!component) return false;
                ctype = &component->type();
                owner = ctype->self(*component);
                desc = nullptr;
            }
        } else {
            error = walked + " is a plain value";
            return false;
        }
        walked += "." + part;
    }
    // The walk ended on a component, as `Door.target.Health` does when `target` is an object
    // reference.
    if (!desc) {
        error = "\"" + std::string(path) + "\" names a component, not a field";
        return false;
    }
    out = FieldTarget{desc, address, nullptr, nullptr};
    return true;
}

// Finds the start object by the first character: `@Class.member` reads a static reference, `/Root`
// looks among the roots only, `#Type` takes an object with that component, and anything else is a
// name searched in the whole world. A child path may follow the last three. An optional
// `:Component.field` at the end then goes on to the object that this field refers to, as in
// `Player:Weapon.owner`.
SceneObject* ScriptRunner::resolveObject(std::string_view reference, std::string& error) {
    std::string_view ref = reference;
    std::string_view fieldPath;
    // The first colon splits off the field path, so an object whose own name contains a colon
    // cannot be reached by that name.
    if (!ref.starts_with("@")) {
        if (size_t colon = ref.find(':'); colon != std::string_view::npos) {
            fieldPath = ref.substr(colon + 1);
            ref = ref.substr(0, colon);
        }
    } else if (size_t colon = ref.find(':'); colon != std::string_view::npos) {
        fieldPath = ref.substr(colon + 1);
        ref = ref.substr(0, colon);
    }
    if (ref.empty()) {
        error = "empty object reference";
        return nullptr;
    }
    SceneObject* current = nullptr;
    std::string_view rest;
    // Without a slash, find gives npos, so `first` takes the whole text and `tail` is empty.
    auto splitFirst = [](std::string_view s, std::string_view& first, std::string_view& tail) {
        size_t slash = s.find('/');
        first = s.substr(0, slash);
        tail = slash == std::string_view::npos ? std::string_view() : s.substr(slash + 1);
    };
    if (ref.front() == '@') {
        std::string qualified(ref.substr(1));
        const StaticField* field = m_world.types().findStatic(qualified);
        if (!field) {
            error = "no static member " + qualified;
            return nullptr;
        }
        // The kind must be checked before the cast below, which is valid only for memory that
        // holds a reference. `rest` stays empty in this branch, so a static takes no child path.
        if (field->type->kind != ValueKind::ObjectRef && field->type->kind != ValueKind::ComponentRef) {
            error = qualified + " does not hold an object";
            return nullptr;
        }
        current = objectOf(static_cast<RefBase*>(field->address)->getObject());
        if (!current) {
            error = qualified + " is null";
            return nullptr;
        }
    } else if (ref.front() == '/') {
        std::string_view first;
        splitFirst(ref.substr(1), first, rest);
        // The first root with this name wins when several share it.
        for (auto& root : m_world.roots())
            if (root->name() == first) {
                current = root.get();
                break;
            }
    } else if (ref.front() == '#') {
        std::string_view typeName;
        splitFirst(ref.substr(1), typeName, rest);
        const ComponentType* type = m_world.types().find(typeName);
        if (!type) {
            error = "unknown component type \"" + std::string(typeName) + "\"";
            return nullptr;
        }
        // The callback returns false once it has a match, so the first object visited wins.
        m_world.forEachObject([&](SceneObject& o) {
            if (o.getComponent(*type)) current = &o;
            return current == nullptr;
        });
    } else {
        std::string_view name;
        splitFirst(ref, name, rest);
        m_world.forEachObject([&](SceneObject& o) {
            if (o.name() == name) current = &o;
            return current == nullptr;
        });
    }
    // The child path is tried only from the object found above. If that one lacks the child,
    // another object with the same name or type is not tried.
    if (current && !rest.empty()) current = current->findPath(rest);
    if (!current) {
        error = "no object " + std::string(ref);
        return nullptr;
    }
    if (!fieldPath.empty()) {
        FieldTarget target;
        if (!resolveField(*current, fieldPath, target, error)) return nullptr;
        // A property has no address that could be read as a reference, so only plain reference
        // fields can be followed.
        if (target.property ||
            (target.type->kind != ValueKind::ObjectRef && target.type->kind != ValueKind::ComponentRef)) {
            error = std::string(fieldPath) + " does not hold an object";
            return nullptr;
        }
        // When the field refers to a component, this takes the object the component sits on, so
        // the caller gets an object either way.
        SceneObject* held = objectOf(static_cast<RefBase*>(target.address)->getObject());
        if (!held) {
            error = std::string(fieldPath) + " of " + current->path() + " is null";
            return nullptr;
        }
        current = held;
    }
    return current;
}

// Turns a token into JSON of the shape the type expects. It checks only the form: whether a
// reference resolves or an enumerator exists is left to the code that writes or compares the
// value.
bool ScriptRunner::parseValue(const TypeDesc& type, const std::string& token, Json& out, std::string& error) {
    auto bad = [&](const char* what) {
        error = "\"" + token + "\" is not " + what;
        return false;
    };
    switch (type.kind) {
        case ValueKind::Bool:
            if (token == "true")
                out = true;
            else if (token == "false")
                out = false;
            else
                return bad("true or false");
            return true;
        case ValueKind::Int: {
            int v;
            if (!parseInt(token, v)) return bad("an integer");
            out = v;
            return true;
        }
        case ValueKind::Float: {
            double v;
            if (!parseDouble(token, v)) return bad("a number");
            out = v;
            return true;
        }
        case ValueKind::String:
            out = token;
            return true;
        // Both spellings pass, a number as a number and everything else as a name, so parsing an
        // enum does not fail here.
        case ValueKind::Enum: {
            int v;
            if (parseInt(token, v))
                out = v;
            else
                out = token;
            return true;
        }
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
        case ValueKind::Sprite:
        case ValueKind::AudioClip:
            // The bare word null clears these kinds; other text goes on as a string. A String
            // field has no such word, so there `null` is four letters of text.
            if (token == "null")
                out = nullptr;
            else
                out = token;
            return true;
        case ValueKind::Vec2:
        case ValueKind::Vec3:
        case ValueKind::Vec4:
        case ValueKind::Quat:
        case ValueKind::Color:
            // Vectors and colours take three forms: `1,2,3`, a JSON array, or text that starts
            // with #. The number of parts is not checked here.
            if (!token.empty() && token.front() != '[' && token.front() != '#') {
                // "x,y,z"
                Json arr = Json::array();
                size_t start = 0;
                while (true) {
                    size_t comma = token.find(',', start);
                    double v;
                    // Each part must be a full number, so `1,,2` and a trailing comma are refused.
                    if (!parseDouble(
                            token.substr(start, comma == std::string::npos ? std::string::npos : comma - start), v))
                        return bad("a list of numbers");
                    arr.push_back(v);
                    if (comma == std::string::npos) break;
                    start = comma + 1;
                }
                out = arr;
                return true;
            }
            if (!token.empty() && token.front() == '#') {
                out = token;
                return true;
            }
            // What is left is text that starts with a bracket, or an empty token, which the JSON
            // parser refuses.
            [[fallthrough]];
        default:
            try {
                out = Json::parse(token);
            } catch (const Json::exception&) {  // also a number beyond double's range
                return bad("valid JSON");
            }
            return true;
    }
}

// Answers whether the value equals what the token means. A token that does not parse or resolve
// counts as a mismatch, not as an error of its own. `shown` is filled before any comparison, so
// the caller can print it whatever the outcome.
bool ScriptRunner::valueMatches(const TypeDesc& type, const Json& actual, const std::string& token,
                                std::string& shown) {
    shown = actual.is_string() ? actual.get<std::string>() : actual.dump();
    if (type.kind == ValueKind::ObjectRef || type.kind == ValueKind::ComponentRef) {
        if (token == "null") return actual.is_null();
        std::string error;
        SceneObject* o = resolveObject(token, error);
        // References are read as paths, so the token is resolved first and the two paths compared.
        // This lets a script name the object in any reference form, not just by the path that is
        // stored.
        return o && actual.is_string() && actual.get<std::string>() == o->path();
    }
    Json expected;
    std::string error;
    if (!parseValue(type, token, expected, error)) return false;
    auto close = [](const Json& a, const Json& b) {
        // The tolerance is absolute: 0.1 against 0.10005 passes, 0.1 against 0.1002 does not. It
        // absorbs the rounding between a float field and the decimal text in the script.
        return a.is_number() && b.is_number() && std::abs(a.get<double>() - b.get<double>()) <= 1e-4;
    };
    switch (type.kind) {
        case ValueKind::Float:
            return close(actual, expected);
        case ValueKind::Vec2:
        case ValueKind::Vec3:
        case ValueKind::Vec4:
        case ValueKind::Quat:
        case ValueKind::Color: {
            if (expected.is_string()) {
                // A colour given as #RRGGBB: compare through the field's own parser.
                Color c;
                std::vector<ValueError> errs;
                writeValue(type, &c, expected, scriptContext(), "", errs);
                if (!errs.empty()) return false;
                expected = Json::array({c.r, c.g, c.b, c.a});
            }
            if (!actual.is_array() || !expected.is_array()) return false;
            // Three numbers for a colour mean full alpha, so `1,0,0` matches a stored [1,0,0,1].
            // This must happen before the sizes are compared.
            if (type.kind == ValueKind::Color && expected.size() == 3) expected.push_back(1.0);
            if (actual.size() != expected.size()) return false;
            for (size_t i = 0; i < actual.size(); ++i)
                if (!close(actual[i], expected[i])) return false;
            return true;
        }
        case ValueKind::Enum:
            // The field reads as a name while the script gave a number, so the name's own value is
            // looked up: `2` matches `Open` if Open is the enumerator with value 2. A name not in
            // the list does not match.
            if (expected.is_number() && actual.is_string()) {
                for (auto& [name, value] : type.enumerators)
                    if (name == actual.get<std::string>()) return value == expected.get<int>();
                return false;
            }
            return actual == expected;
        default:
            return actual == expected;
    }
}

// Returns 0 when the script ran through or the game quit, 1 for a failed expectation, and 2 for
// any other error. Each line must hold at least one token, as parseScript ensures.
int ScriptRunner::run(const std::vector<ScriptLine>& lines, const std::filesystem::path& scriptDir) {
    m_scriptDir = scriptDir;
    // Marks the start, so log lines from before this script do not count in its expectations.
    mark();
    for (const ScriptLine& line : lines) {
        std::vector<std::string> tokens;
        tokens.reserve(line.tokens.size());
        // Expanded line by line as the script runs, so a variable set by one command is seen by
        // the next. Splitting into tokens is already done, so a value with spaces stays one
        // argument.
        for (const std::string& t : line.tokens) tokens.push_back(expand(t));
        const std::string& name = tokens.front();
        std::vector<std::string> args(tokens.begin() + 1, tokens.end());
        std::string text;
        // Built from the tokens before expansion, so messages show `${NAME}` as the script has it
        // and not the value of this run.
        for (const std::string& t : line.tokens) text += (text.empty() ? "" : " ") + t;
        const ScriptCommand* command = m_commands.find(name);
        if (!command) {
            m_world.log().error("script line " + std::to_string(line.number) + ": unknown command \"" + name + "\"");
            return 2;
        }
        // The commands index their arguments without checking first, and rely on the limits
        // enforced here.
        if (args.size() < command->minArgs || args.size() > command->maxArgs) {
            m_world.log().error("script line " + std::to_string(line.number) + ": usage: " + command->usage);
            return 2;
        }
        CommandResult result;
        // An exception thrown by a command, or by game code it runs, becomes an ordinary error of
        // this line and ends the script with 2.
        try {
            result = command->run(*this, args);
        } catch (const std::exception& e) {
            result = CommandResult::error(std::string("command failed: ") + e.what());
        }
        if (result.status == CommandStatus::ExpectationFailed) {
            m_world.log().error("script line " + std::to_string(line.number) + ": expectation failed: " + text + ": " +
                                result.message);
            return 1;
        }
        if (result.status == CommandStatus::Error) {
            m_world.log().error("script line " + std::to_string(line.number) + ": " + text + ": " + result.message);
            return 2;
        }
        // Checked after the result, so a command that fails while the game quits is still
        // reported. Lines after the quit do not run.
        if (m_world.application().quitRequested()) break;
    }
    return 0;
}

// --- The core commands -----------------------------------------------------------------

namespace {

using Args = std::vector<std::string>;

CommandResult loadResult(ScriptRunner& r, bool ok) {
    // applyPendingLoad stands first so that it runs even when `ok` is already false. The load is
    // carried out before the command returns, so the next line works on the new scene.
    ok = r.world().applyPendingLoad() && ok;
    return ok ? CommandResult::ok() : CommandResult::error("the scene did not load (see the log)");
}

size_t countLog(ScriptRunner& r, const std::string& text, bool prefix) {
    const auto& entries = r.world().log().entries();
    size_t n = 0;
    // Starts at the mark and compares whole lines, or their beginnings with `prefix`. An empty
    // prefix matches every line since the mark.
    for (size_t i = r.logMark(); i < entries.size(); ++i) {
        const std::string& line = entries[i].text;
        if (prefix ? line.starts_with(text) : line == text) ++n;
    }
    return n;
}

CommandResult expectLog(ScriptRunner& r, const Args& a, bool prefix) {
    size_t n = countLog(r, a[0], prefix);
    // With COUNT the number must match exactly, and 0 asks for none; without it, one line or more
    // will do. A malformed COUNT is an error in the script, not a failed expectation.
    if (a.size() == 2) {
        int want;
        if (!parseInt(a[1], want) || want < 0) return CommandResult::error("COUNT must be a whole number");
        if (n != size_t(want))
            return CommandResult::failed("found " + std::to_string(n) + " matching line(s), expected " + a[1]);
        return CommandResult::ok();
    }
    if (n == 0) return CommandResult::failed("no matching line since the mark");
    return CommandResult::ok();
}

// Shared by commands that take a REF. An object that cannot be found is an error, exit code 2,
// even when the command is an expectation.
CommandResult withObject(ScriptRunner& r, const std::string& ref, const std::function<CommandResult(SceneObject&)>& f) {
    std::string error;
    SceneObject* o = r.resolveObject(ref, error);
    if (!o) return CommandResult::error(error);
    return f(*o);
}

const StaticField* findStatic(ScriptRunner& r, const std::string& name, std::string& error) {
    const StaticField* f = r.world().types().findStatic(name);
    if (!f) error = "no static member " + name;
    return f;
}

}  // namespace

// Each entry gives the name, the usage text for a wrong argument count, the smallest and largest
// count, and the function to run. A function with optional arguments must look at a.size() itself.
void registerCoreCommands(ScriptCommands& c) {
    c.add({"start", "start", 0, 0, [](ScriptRunner& r, const Args&) {
               bool ok = r.startGame();
               return loadResult(r, ok);
           }});
    c.add({"load", "load NAME", 1, 1, [](ScriptRunner& r, const Args& a) {
               r.world().loadScene(a[0]);
               return loadResult(r, true);
           }});
    c.add({"load-file", "load-file PATH", 1, 1, [](ScriptRunner& r, const Args& a) {
               std::filesystem::path p(a[0]);
               // A relative path is taken from the script's own folder, so the script works from
               // any working directory.
               if (p.is_relative()) p = r.scriptDir() / p;
               r.world().loadSceneFile(p);
               return loadResult(r, true);
           }});
    c.add({"frames", "frames N", 1, 1, [](ScriptRunner& r, const Args& a) {
               int n;
               if (!parseInt(a[0], n) || n < 0 || n > RunLimits::kMaxFrames)
                   return CommandResult::error("N must be a whole number " +
                                               rangeText(0, double(RunLimits::kMaxFrames)));
               r.runFrames(n);
               return CommandResult::ok();
           }});
    c.add({"seconds", "seconds S", 1, 1, [](ScriptRunner& r, const Args& a) {
               double s;
               if (!parseDouble(a[0], s) || s < 0 || s > RunLimits::kMaxSeconds)
                   return CommandResult::error("S must be a number of seconds " + rangeText(0, RunLimits::kMaxSeconds));
               // Uses the step in force now, so an earlier `dt` changes the count: after `dt
               // 0.25`, `seconds 1` runs 4 frames and `seconds 1.1` runs 5.
               r.runFrames(framesForSeconds(s, r.dt()));
               return CommandResult::ok();
           }});
    c.add({"dt", "dt S", 1, 1, [](ScriptRunner& r, const Args& a) {
               double s;
               if (!parseDouble(a[0], s) || s < RunLimits::kMinStep || s > RunLimits::kMaxStep)
                   return CommandResult::error("S must be a step in seconds " +
                                               rangeText(RunLimits::kMinStep, RunLimits::kMaxStep));
               // The new step applies to all frames that follow, until another `dt`.
               r.setDt(float(s));
               return CommandResult::ok();
           }});
    c.add({"static", "static Class.member VALUE", 2, 2, [](ScriptRunner& r, const Args& a) {
               std::string error;
               const StaticField* f = findStatic(r, a[0], error);
               if (!f) return CommandResult::error(error);
               Json v;
               if (!r.parseValue(*f->type, a[1], v, error)) return CommandResult::error(error);
               // A static has a fixed address and no owner, so the target is built directly
               // instead of by walking a path.
               FieldTarget t{f->type, f->address, nullptr, nullptr};
               if (!t.write(v, r.scriptContext(), error)) return CommandResult::error(error);
               return CommandResult::ok();
           }});
    c.add({"expect-static", "expect-static Class.member VALUE", 2, 2, [](ScriptRunner& r, const Args& a) {
               std::string error;
               const StaticField* f = findStatic(r, a[0], error);
               if (!f) return CommandResult::error(error);
               std::string shown;
               if (!r.valueMatches(*f->type, readValue(*f->type, f->address), a[1], shown))
                   return CommandResult::failed("found " + shown);
               return CommandResult::ok();
           }});
    c.add({"prefs", "prefs KEY VALUE", 2, 2, [](ScriptRunner& r, const Args& a) {
               int v;
               if (!parseInt(a[1], v)) return CommandResult::error("VALUE must be an integer");
               r.world().prefs().setInt(a[0], v);
               return CommandResult::ok();
           }});
    c.add({"prefs-delete", "prefs-delete KEY", 1, 1, [](ScriptRunner& r, const Args& a) {
               r.world().prefs().deleteKey(a[0]);
               return CommandResult::ok();
           }});
    c.add({"expect-prefs", "expect-prefs KEY VALUE|missing", 2, 2, [](ScriptRunner& r, const Args& a) {
               PreferenceStore& p = r.world().prefs();
               bool has = p.hasKey(a[0]);
               std::string found = has ? std::to_string(p.getInt(a[0])) : "missing";
               // The word missing is tested before the integer parse, which would refuse it. Here
               // a key that is there is the failure; below, an absent key fails and is shown as
               // `missing`.
               if (a[1] == "missing") return has ? CommandResult::failed("found " + found) : CommandResult::ok();
               int v;
               if (!parseInt(a[1], v)) return CommandResult::error("VALUE must be an integer or missing");
               if (!has || p.getInt(a[0]) != v) return CommandResult::failed("found " + found);
               return CommandResult::ok();
           }});
    // Fires the button's event directly, without any pointer input, after checking that the button
    // is there, active, enabled and interactable. A button that fails these checks is a failed
    // expectation, exit code 1, since it tells about the game and not about the script.
    c.add({"click", "click REF", 1, 1, [](ScriptRunner& r, const Args& a) {
               return withObject(r, a[0], [&](SceneObject& o) {
                   std::string error;
                   Component* button = r.findComponent(o, "Button", error);
                   if (!button) return CommandResult::failed(error);
                   if (!o.activeInHierarchy()) return CommandResult::failed(o.path() + " is not active");
                   if (!button->enabled()) return CommandResult::failed("the button on " + o.path() + " is disabled");
                   FieldTarget interactable;
                   // Only a field that resolves and does not read true blocks the click.
                   if (r.resolveField(o, "Button.interactable", interactable, error) &&
                       interactable.read() != Json(true))
                       return CommandResult::failed("the button on " + o.path() + " is not interactable");
                   FieldTarget onClick;
                   // The kind is checked before the cast below, which is valid only for an event
                   // field.
                   if (!r.resolveField(o, "Button.onClick", onClick, error) || onClick.type->kind != ValueKind::Event)
                       return CommandResult::error("Button has no onClick event");
                   static_cast<SceneEvent*>(onClick.address)->invoke();
                   return CommandResult::ok();
               });
           }});
    c.add({"call", "call REF Component.Operation [ARG]", 2, 3, [](ScriptRunner& r, const Args& a) {
               return withObject(r, a[0], [&](SceneObject& o) {
                   // Splits at the first dot: the component's type stands before it, the operation
                   // after it.
                   size_t dot = a[1].find('.');
                   if (dot == std::string::npos) return CommandResult::error("expected Component.Operation");
                   std::string error;
                   Component* comp = r.findComponent(o, a[1].substr(0, dot), error);
                   if (!comp) return CommandResult::error(error);
                   const OpDesc* op = comp->type().findOp(a[1].substr(dot + 1));
                   if (!op)
                       return CommandResult::error(comp->type().name + " has no operation " + a[1].substr(dot + 1));
                   OpArg arg;
                   // The limits of the command allow two or three words, so whether an argument is
                   // needed is settled here, by the operation itself.
                   if (op->param == ParamKind::None) {
                       if (a.size() == 3) return CommandResult::error(op->name + " takes no argument");
                   } else {
                       if (a.size() < 3) return CommandResult::error(op->name + " takes an argument");
                       const std::string& token = a[2];
                       switch (op->param) {
                           case ParamKind::Bool:
                               if (!r.parseValue(typeDescOf<bool>(), token, arg.value, error))
                                   return CommandResult::error(error);
                               break;
                           case ParamKind::Int:
                               // An enum parameter travels as an int. Writing into `v` through the
                               // enum's type turns a name or a number into its value and reports
                               // an unknown name. The result of parseValue can be ignored, because
                               // it accepts any token for an enum.
                               if (op->paramType && op->paramType->kind == ValueKind::Enum) {
                                   int v = 0;
                                   std::vector<ValueError> errs;
                                   Json j;
                                   r.parseValue(*op->paramType, token, j, error);
                                   writeValue(*op->paramType, &v, j, r.scriptContext(), "", errs);
                                   if (!errs.empty()) return CommandResult::error(errs.front().message);
                                   arg.value = v;
                               } else if (!r.parseValue(typeDescOf<int>(), token, arg.value, error)) {
                                   return CommandResult::error(error);
                               }
                               break;
                           case ParamKind::Float:
                               if (!r.parseValue(typeDescOf<float>(), token, arg.value, error))
                                   return CommandResult::error(error);
                               break;
                           case ParamKind::String:
                               arg.value = token;
                               break;
                           case ParamKind::Object:
                           case ParamKind::Component:
                               // The word null leaves the object and component of `arg` as they
                               // were set up, and the operation is called with those.
                               if (token != "null") {
                                   SceneObject* target = r.resolveObject(token, error);
                                   if (!target) return CommandResult::error(error);
                                   arg.object = target;
                                   if (op->param == ParamKind::Component) {
                                       // The first component of the target that the parameter's
                                       // type accepts is passed; the rest are not looked at.
                                       for (auto& cc : target->components())
                                           if (op->paramType->accepts(*cc)) {
                                               arg.component = cc.get();
                                               break;
                                           }
                                       if (!arg.component)
                                           return CommandResult::error(target->path() + " has no " +
                                                                       op->paramType->targetName);
                                   }
                               }
                               break;
                           case ParamKind::None:
                               break;
                       }
                   }
                   if (!SceneEvent::call(*comp, *op, arg, error)) return CommandResult::error(error);
                   return CommandResult::ok();
               });
           }});
    c.add({"set", "set REF Component.field... VALUE", 3, 3, [](ScriptRunner& r, const Args& a) {
               return withObject(r, a[0], [&](SceneObject& o) {
                   FieldTarget t;
                   std::string error;
                   if (!r.resolveField(o, a[1], t, error)) return CommandResult::error(error);
                   Json v;
                   if (!r.parseValue(*t.type, a[2], v, error)) return CommandResult::error(error);
                   // The reference in a value is resolved during this write, through the script's
                   // context, so a bad one is reported here and not by parseValue.
                   if (!t.write(v, r.scriptContext(), error)) return CommandResult::error(error);
                   return CommandResult::ok();
               });
           }});
    c.add({"expect", "expect REF Component.field... VALUE", 3, 3, [](ScriptRunner& r, const Args& a) {
               return withObject(r, a[0], [&](SceneObject& o) {
                   FieldTarget t;
                   std::string error;
                   // A path that does not resolve is a failed expectation here, while `set` treats
                   // it as an error, so the exit code is 1 instead of 2.
                   if (!r.resolveField(o, a[1], t, error)) return CommandResult::failed(error);
                   std::string shown;
                   if (!r.valueMatches(*t.type, t.read(), a[2], shown)) return CommandResult::failed("found " + shown);
                   return CommandResult::ok();
               });
           }});
    c.add({"expect-active", "expect-active REF true|false", 2, 2, [](ScriptRunner& r, const Args& a) {
               if (a[1] != "true" && a[1] != "false") return CommandResult::error("expected true or false");
               return withObject(r, a[0], [&](SceneObject& o) {
                   bool want = a[1] == "true";
                   // Asks for the state in the hierarchy, while `set-active` changes the object's
                   // own flag, so setting an object active need not be enough for this to find
                   // true.
                   if (o.activeInHierarchy() != want)
                       return CommandResult::failed(std::string("found ") + (o.activeInHierarchy() ? "true" : "false"));
                   return CommandResult::ok();
               });
           }});
    c.add({"set-active", "set-active REF true|false", 2, 2, [](ScriptRunner& r, const Args& a) {
               if (a[1] != "true" && a[1] != "false") return CommandResult::error("expected true or false");
               return withObject(r, a[0], [&](SceneObject& o) {
                   o.setActive(a[1] == "true");
                   return CommandResult::ok();
               });
           }});
    c.add({"expect-text", "expect-text REF TEXT", 2, 2, [](ScriptRunner& r, const Args& a) {
               return withObject(r, a[0], [&](SceneObject& o) {
                   FieldTarget t;
                   std::string error;
                   if (!r.resolveField(o, "Text.text", t, error)) return CommandResult::failed(error);
                   Json v = t.read();
                   // Compares the token as plain text, without parseValue, so `5` or `null` is
                   // matched letter by letter.
                   if (v != Json(a[1])) return CommandResult::failed("found \"" + v.get<std::string>() + "\"");
                   return CommandResult::ok();
               });
           }});
    c.add({"expect-scene", "expect-scene NAME", 1, 1, [](ScriptRunner& r, const Args& a) {
               if (r.world().activeSceneName() != a[0])
                   return CommandResult::failed("found \"" + r.world().activeSceneName() + "\"");
               return CommandResult::ok();
           }});
    c.add({"mark", "mark", 0, 0, [](ScriptRunner& r, const Args&) {
               // Expectations on the log after this line ignore everything logged before it, so
               // the same text can be checked again for a later part of the run.
               r.mark();
               return CommandResult::ok();
           }});
    c.add({"expect-log", "expect-log TEXT [COUNT]", 1, 2,
           [](ScriptRunner& r, const Args& a) { return expectLog(r, a, false); }});
    c.add({"expect-log-prefix", "expect-log-prefix TEXT [COUNT]", 1, 2,
           [](ScriptRunner& r, const Args& a) { return expectLog(r, a, true); }});
    c.add({"expect-no-log", "expect-no-log TEXT", 1, 1, [](ScriptRunner& r, const Args& a) {
               // Matches whole lines since the mark, as `expect-log` does, and has the same effect
               // as giving that command a COUNT of 0.
               size_t n = countLog(r, a[0], false);
               if (n != 0) return CommandResult::failed("found " + std::to_string(n) + " matching line(s)");
               return CommandResult::ok();
           }});
    c.add({"axis", "axis NAME VALUE", 2, 2, [](ScriptRunner& r, const Args& a) {
               double v;
               if (!parseDouble(a[1], v)) return CommandResult::error("VALUE must be a number");
               r.world().input().setAxis(a[0], float(v));
               return CommandResult::ok();
           }});
    c.add({"button", "button NAME down|up", 2, 2, [](ScriptRunner& r, const Args& a) {
               if (a[1] != "down" && a[1] != "up") return CommandResult::error("expected down or up");
               // Sets the state at once without running a frame, so `down` followed by `up` with
               // no `frames` between them falls within one frame.
               r.world().input().setButton(a[0], a[1] == "down");
               return CommandResult::ok();
           }});
    c.add({"template-set", "template-set TEMPLATE Component.field VALUE", 3, 3, [](ScriptRunner& r, const Args& a) {
               Assets* assets = r.world().assets();
               if (!assets) return CommandResult::error("no asset folder");
               Json v;
               // No field type is at hand here, so the value's own form decides: `3` is a number,
               // `true` a boolean, and `hello` is not JSON and becomes a string. To pass the text
               // 3, the script needs inner quotes: `"\"3\""`.
               try {
                   v = Json::parse(a[2]);
               } catch (const Json::parse_error&) {
                   v = a[2];  // a bare word is a string
               } catch (const Json::exception&) {
                   // Reached for text that is well-formed but has no value, such as `1e999`, which
                   // must not turn into a string. The parse_error handler has to come first, since
                   // this one catches its base class.
                   return CommandResult::error("\"" + a[2] + "\" is not a value JSON can hold");
               }
               std::string error;
               if (!assets->setTemplateField(a[0], a[1], std::move(v), error)) return CommandResult::error(error);
               return CommandResult::ok();
           }});
    c.add({"log", "log TEXT", 1, 1, [](ScriptRunner& r, const Args& a) {
               r.world().log().info(a[0]);
               return CommandResult::ok();
           }});
}

}  // namespace engine
