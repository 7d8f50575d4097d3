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
    // The file the line was read from when it came in through `include`;
    // empty for the lines of the script itself. Its relative paths are
    // relative to that file's folder.
    std::filesystem::path file;
};

// Splits a script into lines of tokens: `#` starts a comment at the start of
// a line or as a word of its own (so `#Type/Child` is a token), a token with
// spaces or quotes goes in double quotes with \" and \\ inside. False with a
// message naming the line on a syntax error.
bool parseScript(std::string_view text, std::vector<ScriptLine>& lines, std::string& error);

// Reads the script in `file` and puts the lines of the files it includes
// (`include FILE`, relative to the including file) in their place. False
// with a message naming the file and line on a read or syntax error, an
// include cycle, or includes nested deeper than kMaxIncludeDepth.
constexpr int kMaxIncludeDepth = 16;
bool loadScript(const std::filesystem::path& file, std::vector<ScriptLine>& lines, std::string& error);

// A finite number in a script token (the whole token); false otherwise.
bool parseScriptNumber(const std::string& token, double& out);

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
        // Runs one frame of `dt` seconds; unset, the world steps alone. A
        // front end that draws passes its own so that every frame a script
        // runs is drawn; it asks the application to quit to end the run.
        std::function<void(float dt)> stepFrame;
    };

    ScriptRunner(World& world, const ScriptCommands& commands, Options options);
    ~ScriptRunner();

    // Runs every line; stops at the first failure. The exit code convention:
    // 0 ok, 1 an expectation failed, 2 a script error. `scriptDir` is the
    // folder relative paths of the script's own lines start from.
    int run(const std::vector<ScriptLine>& lines, const std::filesystem::path& scriptDir);
    // Reads the script in `file` with loadScript and runs it; a script that
    // cannot be read is logged and gives 2.
    int runFile(const std::filesystem::path& file);

    World& world() { return m_world; }
    const Options& options() const { return m_options; }
    float dt() const { return m_dt; }
    void setDt(float dt) { m_dt = dt; }
    // Runs n frames of the current step.
    void runFrames(int64_t n);
    bool startGame() { return m_options.startGame ? m_options.startGame() : false; }
    const std::filesystem::path& scriptDir() const { return m_scriptDir; }

    // Object references: /A/B, Name/B, #Type/B, %Tag/B, @Class.member, each
    // optionally followed by :Component.field... (see docs/automation.md).
    // Inactive objects are found too, except by tag (the first active one).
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

    // Later expectations look only at what happens from here. The log's
    // lines and the Recorder's records from before are dropped, not just
    // skipped: nothing can ask for them any more, and a script that marks
    // each round of a long loop holds only one round's worth.
    void mark();
    // Records reported through the world's Recorder since the mark, in order.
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
    std::map<std::string, std::string> m_variables;
    std::vector<std::shared_ptr<void>> m_resources;
    std::unique_ptr<Context> m_context;
};

}  // namespace engine
