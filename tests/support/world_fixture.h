// A world with the runtime's types and systems, a quiet log and an in-memory
// preference store: the usual starting point of a runtime test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/io/assets.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace covert_test {

class WorldFixture : public ::testing::Test {
protected:
    WorldFixture() {
        log.setEchoToStderr(false);
        engine::registerEngineTypes(types);
    }

    // Builds the world; call after registering any test types.
    engine::World& makeWorld(engine::Assets* assets = nullptr) {
        engine::WorldOptions o;
        o.log = &log;
        o.types = &types;
        o.assets = assets;
        world = std::make_unique<engine::World>(o);
        engine::installEngineSystems(*world);
        return *world;
    }

    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world->step(dt);
    }

    bool logged(const std::string& text) const {
        for (const auto& e : log.entries())
            if (e.text == text) return true;
        return false;
    }
    bool loggedContaining(const std::string& part) const {
        for (const auto& e : log.entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }

    engine::Log log;
    engine::TypeRegistry types;
    std::unique_ptr<engine::World> world;
};

}  // namespace covert_test
