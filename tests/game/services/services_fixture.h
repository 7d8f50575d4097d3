// A world with the services' types, the game's real templates, a data folder
// of its own, the platform in lockstep and quick simulated ads: what the
// services' tests start from. Class-wide values are reset around each test.
#pragma once

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <string>

#include "engine/automation/recorder.h"
#include "engine/io/assets.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_object.h"
#include "game/services/service_types.h"
#include "game/state/static_variables.h"
#include "support/world_fixture.h"

namespace covert_test {

class ServicesFixture : public WorldFixture {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    ServicesFixture() {
        game::resetServiceStatics();
        game::StaticVariables::RestoreDefaults();
        game::registerServiceTypes(types);
        static std::atomic<int> serial{0};
        dataDir = std::filesystem::temp_directory_path() /
                  ("covert-services-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    ~ServicesFixture() override {
        world.reset();
        game::resetServiceStatics();
        std::filesystem::remove_all(dataDir);
    }

    // The world, with the asset folder the game ships.
    engine::World& start() {
        assets = std::make_unique<engine::Assets>(engine::Assets::defaultRoot());
        makeWorld(assets.get());
        world->application().setDataDir(dataDir);
        platform().setLockstep(true, 0.05);
        auto& sim = platform().ads().simulation();
        sim.banner.latency = sim.interstitial.latency = sim.rewarded.latency = 0.1;
        sim.rewardedDuration = 1.0;
        return *world;
    }

    // Between the cases of a table: a new world, fresh class-wide values, an
    // empty log and data folder.
    virtual void nextCase() {
        world.reset();
        game::resetServiceStatics();
        log.clear();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }

    engine::Platform& platform() { return engine::platform(*world); }
    engine::PreferenceStore& prefs() { return world->prefs(); }
    void seconds(double s) { frames(int(s / kDt + 0.5)); }

    // Changes a template's field before anything instantiates it.
    void templateSet(const std::string& name, const std::string& field, const engine::Json& value) {
        std::string error;
        ASSERT_TRUE(assets->setTemplateField(name, field, value, error)) << error;
    }

    size_t countRecords(const std::string& kind, const std::string& member, const std::string& value) const {
        size_t n = 0;
        for (const auto& r : world->service<engine::Recorder>().records())
            if (r.kind == kind && r.data.contains(member) && r.data[member] == value) ++n;
        return n;
    }
    size_t events(const std::string& name) const { return countRecords("event", "name", name); }
    size_t links(const std::string& url) const { return countRecords("link", "url", url); }
    size_t adActions(const std::string& action, const std::string& format) const {
        size_t n = 0;
        for (const auto& r : world->service<engine::Recorder>().records())
            if (r.kind == "ad" && r.data.value("action", "") == action && r.data.value("format", "") == format) ++n;
        return n;
    }
    size_t logCount(const std::string& text) const {
        size_t n = 0;
        for (const auto& e : log.entries()) n += e.text == text;
        return n;
    }

    std::unique_ptr<engine::Assets> assets;
    std::filesystem::path dataDir;
};

}  // namespace covert_test
