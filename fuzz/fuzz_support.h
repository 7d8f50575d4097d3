// What the fuzz targets share: the game's types registered once, a world
// assembled as a front end assembles it (quiet log, in-memory preferences),
// and a scratch folder that lives as long as the process.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/io/assets.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/game_types.h"

namespace covert_fuzz {

namespace fs = std::filesystem;

// A folder of its own per process, so parallel fuzzing jobs never share
// files. On tmpfs when there is one: the preference store syncs every write.
class ScratchDir {
public:
    ScratchDir() {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "covert-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return m_path; }

    // Empties the folder (keeping it) so one input cannot leave files that
    // change how the next one runs.
    void clear() const {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(m_path, ec)) fs::remove_all(entry.path(), ec);
    }

private:
    fs::path m_path;
};

inline void writeFile(const fs::path& file, std::span<const uint8_t> bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The runtime's and the game's types, registered once: registration is the
// same for every input and costs more than most inputs take to run.
inline const engine::TypeRegistry& gameTypes() {
    static const engine::TypeRegistry* types = [] {
        auto* t = new engine::TypeRegistry;
        engine::registerEngineTypes(*t);
        game::registerGameTypes(*t);
        return t;
    }();
    return *types;
}

// The source tree's asset folder, which the build was made from.
inline fs::path sourceAssets() { return COVERT_DEFAULT_ASSET_DIR; }

// A world as a front end builds one, for one input. Class-wide game values
// are reset first, as between two tests.
struct GameWorld {
    explicit GameWorld(engine::Assets* assets, const fs::path& dataDir = {}) {
        game::resetGameStatics();
        log.setEchoToStderr(std::getenv("COVERT_FUZZ_LOG") != nullptr);
        engine::WorldOptions o;
        o.log = &log;
        o.types = &gameTypes();
        o.assets = assets;
        world = std::make_unique<engine::World>(o);
        world->application().setDataDir(dataDir);
        engine::installEngineSystems(*world);
    }
    engine::Log log;  // outlives the world, which writes to it as it goes
    std::unique_ptr<engine::World> world;
};

// Stops a run after a number of frames by asking the application to quit,
// which every frame loop honours: an input may ask for any number of frames,
// and only the first few say anything new.
class FrameBudget final : public engine::WorldSystem {
public:
    explicit FrameBudget(int64_t frames) : m_left(frames) {}
    void beforeUpdate(engine::World& world) override {
        if (--m_left <= 0) world.application().quit();
    }

private:
    int64_t m_left;
};

// A broken promise of the code under test that is no crash: libFuzzer saves
// the input like any other finding.
[[noreturn]] inline void fail(std::string_view what) {
    std::fprintf(stderr, "fuzz finding: %.*s\n", int(what.size()), what.data());
    std::abort();
}

}  // namespace covert_fuzz
