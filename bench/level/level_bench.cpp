// The shipped mission scene as a player meets it: loading "GamePlay" (all
// ten levels are in the one scene) set beside only parsing the JSON files
// that load reads, and one frame of play in the level with the most guards.
//
// The levels are content and change; nothing here names one. The busiest
// level is found at run time by counting the guards (objects carrying
// GuardCombat) below each `Levels/LevelN`, and the files to parse are found
// by following the scene's template references.
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/automation/script_runner.h"
#include "engine/io/assets.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/game_types.h"
#include "game/kit/first_person_player.h"
#include "game/kit/guard_combat.h"
#include "game/state/static_variables.h"
#include "session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kScene = "GamePlay";
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// A session as the front end runs it, with its preferences in a folder of
// its own and a quiet log.
std::unique_ptr<covert::Session> makeSession() {
    covert::SessionOptions options;
    options.dataDir = fs::temp_directory_path() / "covert-bench-level";
    options.echoLog = false;
    options.keepRecords = false;
    return std::make_unique<covert::Session>(options);
}

// The scene's file and every template file it reaches, each once.
std::vector<fs::path> sceneFiles(const engine::Assets& assets, std::string& error) {
    std::vector<fs::path> files{assets.scenePath(kScene)};
    std::set<std::string> seen;
    for (size_t i = 0; i < files.size(); ++i) {
        nlohmann::json doc;
        if (!engine::Assets::readJson(files[i], doc, error)) return {};
        std::vector<const nlohmann::json*> open{&doc};
        while (!open.empty()) {
            const nlohmann::json* j = open.back();
            open.pop_back();
            if (j->is_object()) {
                if (auto t = j->find("template");
                    t != j->end() && t->is_string() && seen.insert(t->get<std::string>()).second)
                    files.push_back(assets.templatePath(t->get<std::string>()));
                for (const auto& [key, value] : j->items()) open.push_back(&value);
            } else if (j->is_array()) {
                for (const auto& value : *j) open.push_back(&value);
            }
        }
    }
    return files;
}

// Parses every file once; false when one does not.
bool parseAll(const std::vector<fs::path>& files) {
    std::string error;
    for (const fs::path& f : files) {
        nlohmann::json doc;
        if (!engine::Assets::readJson(f, doc, error)) return false;
        benchmark::DoNotOptimize(doc);
    }
    return true;
}

// Calls f on the object and every object below it, active or not.
template <class F>
void forEachBelow(const engine::SceneObject& top, F&& f) {
    std::vector<const engine::SceneObject*> open{&top};
    while (!open.empty()) {
        const engine::SceneObject* o = open.back();
        open.pop_back();
        f(*o);
        for (const auto& c : o->children()) open.push_back(c.get());
    }
}

size_t countObjects(const engine::World& world) {
    size_t n = 0;
    for (const auto& root : world.roots()) forEachBelow(*root, [&](const engine::SceneObject&) { ++n; });
    return n;
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool loggedErrors(const engine::Log& log) {
    for (const auto& e : log.entries())
        if (e.level == engine::LogLevel::Error) return true;
    return false;
}

// The load against the parse, in turns in one run, so that what else the
// machine does falls on both alike. Each load is into a fresh session, so
// its templates are read and parsed as in a new game; making and ending the
// session is outside the time. The time reported is the load's.
void BM_GamePlayLoadVsParse(benchmark::State& state) {
    const engine::Assets assets(engine::Assets::defaultRoot());
    std::string error;
    const std::vector<fs::path> files = sceneFiles(assets, error);
    if (files.empty()) {
        state.SkipWithError(("the scene's files cannot be read: " + error).c_str());
        return;
    }
    double parseSeconds = 0, loadSeconds = 0;
    size_t objects = 0;
    for (auto _ : state) {
        const auto p0 = Clock::now();
        if (!parseAll(files)) {
            state.SkipWithError("a file of the scene does not parse");
            return;
        }
        const auto p1 = Clock::now();
        std::unique_ptr<covert::Session> session = makeSession();
        game::resetGameStatics();
        engine::World& world = session->world();
        const auto l0 = Clock::now();
        world.loadScene(kScene);
        const bool loaded = world.applyPendingLoad();
        const auto l1 = Clock::now();
        if (!loaded || loggedErrors(session->log())) {
            state.SkipWithError("the scene does not load cleanly");
            return;
        }
        objects = countObjects(world);
        parseSeconds += std::chrono::duration<double>(p1 - p0).count();
        loadSeconds += std::chrono::duration<double>(l1 - l0).count();
        state.SetIterationTime(std::chrono::duration<double>(l1 - l0).count());
    }
    const double n = double(state.iterations());
    state.counters["parse_ms"] = parseSeconds / n * 1e3;
    state.counters["load_ms"] = loadSeconds / n * 1e3;
    state.counters["ratio"] = parseSeconds > 0 ? loadSeconds / parseSeconds : 0;
    state.counters["files"] = double(files.size());
    state.counters["objects"] = double(objects);
}

struct Busiest {
    int level = 0;
    int guards = 0;
};

// The level with the most guards, the first of equals.
Busiest busiestLevel(engine::World& world) {
    Busiest best;
    engine::SceneObject* levels = world.find("/Levels");
    if (!levels) return best;
    for (const auto& child : levels->children()) {
        const std::string& name = child->name();
        if (name.rfind("Level", 0) != 0 || name.size() == 5 ||
            name.find_first_not_of("0123456789", 5) != std::string::npos)
            continue;
        int guards = 0;
        forEachBelow(*child,
                     [&](const engine::SceneObject& o) { guards += o.getComponent<game::GuardCombat>() ? 1 : 0; });
        if (guards > best.guards) best = {std::stoi(name.substr(5)), guards};
    }
    return best;
}

// Puts the level in play as a player would: unlocked, chosen, the objective
// screen dismissed and the level's opening over.
bool startLevel(covert::Session& session, int level, std::string& error) {
    const std::string n = std::to_string(level);
    const std::string script = "prefs Levels " + n + "\nstatic StaticVariables.levelId " + n + "\nload " + kScene +
                               "\nframes 2\nclick /Canvas/ObjectiveScreen/PlayButton\nseconds 1.5\n";
    std::vector<engine::ScriptLine> lines;
    if (!engine::parseScript(script, lines, error)) return false;
    engine::ScriptRunner runner(session.world(), session.commands(), {});
    if (runner.run(lines, ".") != 0) {
        error = "the setup script failed";
        return false;
    }
    return true;
}

bool inPlay() {
    using SV = game::StaticVariables;
    return SV::CanControl && !SV::Paused && !SV::LevelComplete && !SV::LevelFailed;
}

// One frame of the busiest level with every guard perceiving the player
// (distance, view cone, line of sight each frame) while the player walks a
// small circle. The player is healed after each frame so that the guards'
// shots do not end play; should anything else end it (the mission's clock, a
// detector), the level is started again outside the time (`restarts`).
void BM_BusiestLevelFrame(benchmark::State& state) {
    std::unique_ptr<covert::Session> session = makeSession();
    game::resetGameStatics();
    engine::World& world = session->world();
    world.loadScene(kScene);
    if (!world.applyPendingLoad()) {
        state.SkipWithError("the scene does not load");
        return;
    }
    const Busiest busiest = busiestLevel(world);
    if (busiest.guards == 0) {
        state.SkipWithError("no level holds a guard");
        return;
    }
    std::string error;
    game::FirstPersonPlayer* player = nullptr;
    auto start = [&] {
        game::resetGameStatics();
        if (!startLevel(*session, busiest.level, error)) return false;
        player = nullptr;
        for (const auto& root : world.roots())
            if (!player) player = root->getComponentInChildren<game::FirstPersonPlayer>();
        if (!player) error = "the level has no first-person player";
        return player && inPlay();
    };
    if (!start()) {
        state.SkipWithError(("the level does not start: " + error).c_str());
        return;
    }
    int restarts = 0;
    int64_t frame = 0;
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        // Walking a small circle, about two seconds round: the player's view
        // and place keep changing, and the walk stays clear of the detectors
        // that would end the level.
        const double turn = double(frame++) * 0.05;
        world.input().setAxis("Vertical", float(std::cos(turn)));
        world.input().setAxis("Horizontal", float(std::sin(turn)));
        const auto w0 = Clock::now();
        const double c0 = threadSeconds();
        world.step(kFrame);
        cpu += threadSeconds() - c0;
        wall += std::chrono::duration<double>(Clock::now() - w0).count();
        player->hitPoints = player->maximumHitPoints;
        if (!inPlay()) {
            state.PauseTiming();
            ++restarts;
            const bool ok = start();
            state.ResumeTiming();
            if (!ok) {
                state.SkipWithError(("the level does not start again: " + error).c_str());
                return;
            }
        }
    }
    if (loggedErrors(session->log())) state.SkipWithError("the world logged an error");
    state.counters["level"] = busiest.level;
    state.counters["guards"] = busiest.guards;
    state.counters["restarts"] = restarts;
    // Of a 60 Hz frame's 16.7 ms, in per cent: by the clock on the wall, and
    // by the processor time the thread got, which is what the frame costs
    // on a machine that others share.
    const double n = double(state.iterations());
    state.counters["frame_us"] = wall / n * 1e6;
    state.counters["frame_cpu_us"] = cpu / n * 1e6;
    state.counters["budget_pct"] = wall / n * 1e3 / kFrameBudgetMs * 100;
    state.counters["budget_cpu_pct"] = cpu / n * 1e3 / kFrameBudgetMs * 100;
}

BENCHMARK(BM_GamePlayLoadVsParse)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BusiestLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
