// covert: the game's front end.
//
//   covert run [--scene NAME] [--frames N | --seconds S] [--dt S]
//   covert script FILE [--transcript FILE]
//   covert play [--scene NAME] [--dt S] [--offscreen --frames N --screenshot FILE] [--size WxH]
//                              the window client, when built with it
//
// --dt and the folder and seed options are global: they go before or after
// the subcommand. Numbers take the ranges scripts do (engine::RunLimits).
//
// A preference store that is healthy but cannot be written stops `run` and
// `script` with exit code 2; `play` plays on with the progress read-only.
//
// Exit codes: 0 success, 1 a script's expectation failed, 2 a usage or
// script error.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include <CLI/CLI.hpp>

#include "engine/automation/transcript.h"
#include "run_options.h"
#include "session.h"

#ifdef COVERT_HAVE_CLIENT
#include "client/client.h"
#endif

namespace {

struct CommonOptions {
    std::string dataDir;
    std::string assetDir;
    std::string transcript;
    uint64_t seed = engine::Random::kDefaultSeed;
    double dt = 1.0 / 60.0;
};

covert::SessionOptions sessionOptions(const CommonOptions& o) {
    covert::SessionOptions s;
    if (!o.dataDir.empty())
        s.dataDir = o.dataDir;
    else if (const char* env = std::getenv("COVERT_DATA_DIR"); env && *env)
        s.dataDir = env;
    if (!o.assetDir.empty()) s.assetDir = o.assetDir;
    s.seed = o.seed;
    return s;
}

// Opens the transcript file, if one was asked for, for the session's life.
std::unique_ptr<std::ofstream> openTranscript(const CommonOptions& o, covert::Session& session,
                                              std::unique_ptr<engine::Transcript>& transcript) {
    if (o.transcript.empty()) return nullptr;
    auto out = std::make_unique<std::ofstream>(o.transcript, std::ios::binary | std::ios::trunc);
    if (!*out) {
        session.log().error("cannot write the transcript " + o.transcript);
        return nullptr;
    }
    transcript = std::make_unique<engine::Transcript>(session.world(), *out);
    return out;
}

// Headless runs and scripts are how the game is tested, and they test what
// it saves: with a store that cannot be written they would test something
// else, so they stop. (The window plays on: a player's progress still reads.)
bool storeWritable(const covert::Session& session) {
    if (!session.prefs().readOnly()) return true;
    std::fprintf(stderr,
                 "covert: the preference store %s cannot be written; a headless run needs one that can (choose "
                 "another data folder with --data-dir)\n",
                 session.prefs().file().c_str());
    return false;
}

int runHeadless(const CommonOptions& common, const std::string& scene, std::optional<int64_t> frames,
                std::optional<double> seconds) {
    covert::Session session(sessionOptions(common));
    if (!storeWritable(session)) return 2;
    std::unique_ptr<engine::Transcript> transcript;
    auto file = openTranscript(common, session, transcript);
    session.requestStart(scene);
    engine::World& world = session.world();
    if (!world.applyPendingLoad()) return 2;
    int64_t n = 600;  // ten seconds at the default step
    if (frames)
        n = *frames;
    else if (seconds)
        n = engine::framesForSeconds(*seconds, common.dt);
    for (int64_t i = 0; i < n && !world.application().quitRequested(); ++i) world.step(float(common.dt));
    return 0;
}

int runScript(const CommonOptions& common, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "covert: cannot read %s\n", path.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<engine::ScriptLine> lines;
    std::string error;
    if (!engine::parseScript(text.str(), lines, error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    covert::Session session(sessionOptions(common));
    if (!storeWritable(session)) return 2;
    std::unique_ptr<engine::Transcript> transcript;
    auto file = openTranscript(common, session, transcript);
    engine::ScriptRunner::Options options;
    options.dt = float(common.dt);
    options.startGame = [&session] {
        session.requestStart();
        return session.world().applyPendingLoad();
    };
    engine::ScriptRunner runner(session.world(), session.commands(), options);
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    return runner.run(lines, dir.empty() ? std::filesystem::path(".") : dir);
}

// CLI11 shows only a subcommand's own options in its help; the global ones
// work after the subcommand's name too, so its help lists them as well.
std::string globalOptionsHelp(const CLI::App& app) {
    std::vector<const CLI::Option*> options;
    for (const CLI::Option* o : app.get_options())
        if (o != app.get_help_ptr() && o != app.get_version_ptr()) options.push_back(o);
    return CLI::Formatter().make_group("Global options (before or after the subcommand)", false, options);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Covert: a stealth-mission shooter"};
    app.set_version_flag("--version", std::string("covert ") + COVERT_VERSION);
    app.require_subcommand(1);
    app.fallthrough();

    CommonOptions common;
    app.add_option("--data-dir", common.dataDir, "Folder for saved progress (default: the user's data folder)");
    app.add_option("--assets", common.assetDir, "Folder holding scenes and templates");
    app.add_option("--transcript", common.transcript, "Write a JSON line for every log line, scene load and event");
    app.add_option("--seed", common.seed, "Seed of the game's random source");
    using engine::RunLimits;
    app.add_option("--dt", common.dt, "Frame step in seconds")
        ->check(covert::inRange(RunLimits::kMinStep, RunLimits::kMaxStep));

    std::string scene;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    auto* run = app.add_subcommand("run", "Play headless from the start scene and print the log");
    run->add_option("--scene", scene, "Start in this scene instead");
    auto* framesOpt =
        run->add_option("--frames", frames, "Frames to run")->check(covert::inRange(0, double(RunLimits::kMaxFrames)));
    run->add_option("--seconds", seconds, "Seconds of play to run")
        ->excludes(framesOpt)
        ->check(covert::inRange(0, RunLimits::kMaxSeconds));

    std::string scriptPath;
    auto* script = app.add_subcommand("script", "Run an automation script");
    script->add_option("FILE", scriptPath, "The script")->required();

#ifdef COVERT_HAVE_CLIENT
    covert::ClientOptions clientOptions;
    auto* play = app.add_subcommand("play", "Open the game's window (or draw offscreen)");
    play->add_option("--scene", scene, "Start in this scene instead");
    covert::addClientOptions(*play, clientOptions);
#endif

    for (CLI::App* sub : app.get_subcommands({})) sub->footer([&app] { return globalOptionsHelp(app); });

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    try {
        if (*run) return runHeadless(common, scene, frames, seconds);
        if (*script) return runScript(common, scriptPath);
#ifdef COVERT_HAVE_CLIENT
        if (*play) {
            covert::Session session(sessionOptions(common));
            // A session at the window can last for hours; keep a bounded log.
            session.log().setCapacity(10000);
            // The window plays in real time unless a step is given.
            const double dt = app.get_option("--dt")->count() > 0 ? common.dt : 0.0;
            return covert::runClient(session, clientOptions, scene, dt);
        }
#endif
    } catch (const std::exception& e) {
        std::fprintf(stderr, "covert: %s\n", e.what());
        return 2;
    }
    return 2;
}
