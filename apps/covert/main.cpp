// covert: the game's front end.
//
//   covert run [--scene NAME] [--frames N | --seconds S] [--dt S]
//   covert script FILE [--transcript FILE]
//   covert play [--scene NAME] [--dt S] [--offscreen --frames N --screenshot FILE] [--size WxH]
//                              the window client, when built with it
//
// Exit codes: 0 success, 1 a script's expectation failed, 2 a usage or
// script error.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include <CLI/CLI.hpp>

#include "engine/automation/transcript.h"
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

// `readBack`: a script reads the log and the records back; other runs only
// write them out.
covert::SessionOptions sessionOptions(const CommonOptions& o, bool readBack = false) {
    covert::SessionOptions s;
    s.keepRecords = readBack;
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

int runHeadless(const CommonOptions& common, const std::string& scene, std::optional<int64_t> frames,
                std::optional<double> seconds) {
    covert::Session session(sessionOptions(common));
    std::unique_ptr<engine::Transcript> transcript;
    auto file = openTranscript(common, session, transcript);
    session.requestStart(scene);
    engine::World& world = session.world();
    if (!world.applyPendingLoad()) return 2;
    int64_t n = 600;  // ten seconds at the default step
    if (frames)
        n = *frames;
    else if (seconds)
        n = int64_t(std::ceil(*seconds / common.dt - 1e-6));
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
    covert::Session session(sessionOptions(common, true));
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
    app.add_option("--dt", common.dt, "Frame step in seconds")->check(CLI::PositiveNumber);

    std::string scene;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    auto* run = app.add_subcommand("run", "Play headless from the start scene and print the log");
    run->add_option("--scene", scene, "Start in this scene instead");
    auto* framesOpt = run->add_option("--frames", frames, "Frames to run")->check(CLI::NonNegativeNumber);
    run->add_option("--seconds", seconds, "Seconds of play to run")->excludes(framesOpt)->check(CLI::NonNegativeNumber);

    std::string scriptPath;
    auto* script = app.add_subcommand("script", "Run an automation script");
    script->add_option("FILE", scriptPath, "The script")->required();

#ifdef COVERT_HAVE_CLIENT
    covert::ClientOptions clientOptions;
    auto* play = app.add_subcommand("play", "Open the game's window (or draw offscreen)");
    play->add_option("--scene", scene, "Start in this scene instead");
    covert::addClientOptions(*play, clientOptions);
#endif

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
