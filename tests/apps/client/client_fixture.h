// What the window client's tests share: a session on the test scenes of
// data/, and an offscreen GL context for the tests that draw. Where EGL
// cannot start (no Mesa, no surfaceless platform) drawing tests are
// skipped with the reason, not passed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/offscreen_context.h"
#include "client/renderer.h"
#include "session.h"

namespace client_test {

inline std::filesystem::path dataDir() { return std::filesystem::path(COVERT_TEST_DIR) / "apps/client/data"; }

// A fresh folder for one test's saved progress.
inline std::filesystem::path scratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    std::filesystem::path dir = std::filesystem::path(COVERT_BINARY_DIR) / "client-test-data" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A session whose scenes come from data/, with its screen at `width` x
// `height`; `scene` is loaded when named.
inline std::unique_ptr<covert::Session> makeSession(const std::string& scene, int width = 320, int height = 180) {
    covert::SessionOptions o;
    o.dataDir = scratchDir();
    o.assetDir = dataDir();
    o.echoLog = false;
    auto session = std::make_unique<covert::Session>(o);
    session->world().screen().setSize(width, height);
    if (!scene.empty()) {
        session->requestStart(scene);
        EXPECT_TRUE(session->world().applyPendingLoad()) << "the scene " << scene << " does not load";
    }
    return session;
}

// An offscreen context of one API with a renderer on it.
class DrawingTest : public ::testing::Test {
protected:
    void startGl(covert::client::GlApi api) {
        std::string error;
        context = covert::client::OffscreenContext::create(api, error);
        if (!context) GTEST_SKIP() << "offscreen GL is not available here: " << error;
        renderer = covert::client::Renderer::create(api, error);
        ASSERT_TRUE(renderer) << error;
    }
    void TearDown() override {
        renderer.reset();
        context.reset();
    }

    std::unique_ptr<covert::client::OffscreenContext> context;
    std::unique_ptr<covert::client::Renderer> renderer;
};

}  // namespace client_test
