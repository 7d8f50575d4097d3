// Automation scripts (docs/automation.md): plain text, one command a line,
// that drive the real game the way a tester would.
//
// The runner owns nothing of the game: it is handed a world and a way to load
// the game's start scene. Subsystems add their own commands through
// ScriptCommands (see registerCoreCommands for the shape of one).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/automation/recorder.h"
#include "engine/reflect/type.h"

namespace engine {

class World;
class SceneObject;
class Component;

struct ScriptLine {
    int number = 0;
    std::vector<std::string> tokens;
};

// Splits a script into lines of tokens: `#` starts a comment at the start of
// a line or as a word of its own (so `#Type/Child` is a token), a token with
// spaces or quotes goes in double quotes with \" and \\ inside. False with a
// message naming the line on a syntax error.
bool parseScript(std::string_view text, std::vector<ScriptLine>& lines, std::string& error);

enum class CommandStatus { Ok, ExpectationFailed, Error };

struct CommandResult {
    CommandStatus status = CommandStatus::Ok;
    std::string message;
    static CommandResult ok() { return {}; }
    static CommandResult failed(std::string m) { return {CommandStatus::ExpectationFailed, std::move(m)}; }
    static CommandResult error(std::string m) { return {CommandStatus::Error, std::move(m)}; }
};

class ScriptRunner;
using CommandFn = std::function<CommandResult(ScriptRunner& runner, const std::vector<std::string>& args)>;

struct ScriptCommand {
    std::string name;
    std::string usage;  // e.g. "frames N"
    size_t minArgs = 0;
    size_t maxArgs = 0;
    CommandFn run;
};

class ScriptCommands {
public:
    void add(ScriptCommand command);
    const ScriptCommand* find(std::string_view name) const;
    const std::map<std::string, ScriptCommand, std::less<>>& all() const { return m_commands; }

private:
    std::map<std::string, ScriptCommand, std::less<>> m_commands;
};

// How much play a script or a headless run may ask for, and the frame steps
// it may use. Far beyond any real session, and tight enough that a frame
// count always fits the integer that counts it (seconds / step is at most
// 1e11 frames).
struct RunLimits {
    static constexpr int64_t kMaxFrames = 1'000'000'000;
    static constexpr double kMaxSeconds = 10'000'000;  // about 115 days
    static constexpr double kMinStep = 1e-4;
    static constexpr double kMaxStep = 1;
};

// The frames that `seconds` of play take at `step`; both must be within
// RunLimits. A hair under a whole frame still counts as that frame, so one
// second at 1/60 s is 60 frames, not 61.
int64_t framesForSeconds(double seconds, double step);

// "from LOW to HIGH" for a usage message, in plain numbers ("0.0001", not
// "1.000000e-04").
std::string rangeText(double low, double high);

// The commands every run has: scenes, frames, statics, prefs, clicks, calls,
// fields, the log, input.
void registerCoreCommands(ScriptCommands& commands);

// A field found by a path such as "MainScript.gameMenu.2.LevelTime".
struct FieldTarget {
    const TypeDesc* type = nullptr;
    void* address = nullptr;  // null for a property
    const FieldDesc* property = nullptr;
    void* propertyOwner = nullptr;
    nlohmann::json read() const;
    // False with a reason when the value does not fit.
    bool write(const nlohmann::json& value, ValueContext& context, std::string& error) const;
};

class ScriptRunner {
public:
    struct Options {
        std::function<bool()> startGame;  // loads the game's start scene
        float dt = 1.0f / 60.0f;
    };

    ScriptRunner(World& world, const ScriptCommands& commands, Options options);
    ~ScriptRunner();

    // Runs every line; stops at the first failure. The exit code convention:
    // 0 ok, 1 an expectation failed, 2 a script error.
    int run(const std::vector<ScriptLine>& lines, const std::filesystem::path& scriptDir);

    World& world() { return m_world; }
    const Options& options() const { return m_options; }
    float dt() const { return m_dt; }
    void setDt(float dt) { m_dt = dt; }
    // Runs n frames of the current step.
    void runFrames(int64_t n);
    bool startGame() { return m_options.startGame ? m_options.startGame() : false; }
    const std::filesystem::path& scriptDir() const { return m_scriptDir; }

    // Object references: /A/B, Name/B, #Type/B, @Class.member, each optionally
    // followed by :Component.field... (see docs/automation.md). Inactive
    // objects are found too.
    SceneObject* resolveObject(std::string_view reference, std::string& error);
    // A component by type name on an object (the first one), or nullptr.
    Component* findComponent(SceneObject& object, std::string_view typeName, std::string& error);
    // "Component.field.field..." on an object.
    bool resolveField(SceneObject& object, std::string_view path, FieldTarget& out, std::string& error);
    // A value from a script token, for a field of this type.
    bool parseValue(const TypeDesc& type, const std::string& token, nlohmann::json& out, std::string& error);
    // Compares a field's current value with a token (ints exact, floats
    // within 1e-4, objects by path, "null").
    bool valueMatches(const TypeDesc& type, const nlohmann::json& actual, const std::string& token, std::string& shown);
    ValueContext& scriptContext();

    // What happened since the last `mark` (or the start).
    size_t logMark() const { return m_logMark; }
    size_t recordMark() const { return m_recordMark; }
    void mark();
    // Records reported through the world's Recorder, in order.
    const std::vector<Record>& records();

    // Where ${NAME} in later tokens comes from (e.g. ${HTTP}). Transcripts
    // write the value back as ${NAME}, so a run's free port or temporary
    // folder does not make two runs' transcripts differ.
    void setVariable(const std::string& name, const std::string& value);
    std::string expand(const std::string& token) const;

    // Keeps subsystem state that lives as long as the run (a local server).
    void keepAlive(std::shared_ptr<void> resource) { m_resources.push_back(std::move(resource)); }

private:
    class Context;
    World& m_world;
    const ScriptCommands& m_commands;
    Options m_options;
    float m_dt;
    std::filesystem::path m_scriptDir;
    size_t m_logMark = 0;
    size_t m_recordMark = 0;
    std::map<std::string, std::string> m_variables;
    std::vector<std::shared_ptr<void>> m_resources;
    std::unique_ptr<Context> m_context;
};

}  // namespace engine
