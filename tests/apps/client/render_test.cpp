// Drawing a scene offscreen: the picture against a stored golden image, the
// camera settings the game relies on, and the engine's screen capture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "client/scene_renderer.h"
#include "client_fixture.h"
#include "engine/components/camera.h"
#include "engine/components/light.h"
#include "engine/components/particle_system.h"
#include "engine/platform/picture.h"
#include "engine/scene/world.h"

namespace covert::client {
void PrintTo(GlApi api, std::ostream* os) { *os << (api == GlApi::Es ? "OpenGL ES 3.0" : "OpenGL 3.3 core"); }
}  // namespace covert::client

namespace client_test {
namespace {

using covert::client::GlApi;

constexpr int kWidth = 320, kHeight = 180;
// Levels per channel. Runs on the software rasteriser repeat exactly; GL
// and GLES differ by a level here and there.
constexpr int kTolerance = 3;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

Picture loadPng(const std::filesystem::path& file) {
    engine::PictureResult r = engine::loadPictureFile(file);
    if (!r) return {};
    return {r.texture->width, r.texture->height, r.texture->rgba};
}

class Render : public DrawingTest {
protected:
    // The test scene after half a second at 60 frames a second (the sparks
    // are under way), drawn at kWidth x kHeight.
    Picture draw(engine::World& world, int superSize = 1) {
        Picture p;
        std::string error;
        EXPECT_TRUE(renderer->renderPixels(world, superSize, p.rgba, p.width, p.height, error)) << error;
        return p;
    }
    std::unique_ptr<covert::Session> playTestScene(const std::string& scene = "ClientTest") {
        auto session = makeSession(scene, kWidth, kHeight);
        for (int i = 0; i < 30; ++i) session->world().step(1.0f / 60.0f);
        return session;
    }
    // Where a picture drawn with the maps kept from earlier frames differs
    // from what a renderer that never drew the world before sees, beyond
    // what shadow edges may: what never moved is lit from a light map baked
    // with the casters of its time, and the fresh renderer bakes one with a
    // shadow map fitted to another world, so its edges may differ by some
    // levels. A shadow left where its caster stood differs by far more.
    void expectAsAFreshRendererSees(engine::World& world, const Picture& kept, const std::string& what) {
        std::string error;
        auto fresh = covert::client::Renderer::create(GlApi::Desktop, error);
        ASSERT_TRUE(fresh) << error;
        Picture first;
        ASSERT_TRUE(fresh->renderPixels(world, 1, first.rgba, first.width, first.height, error)) << error;
        constexpr int kShadowEdgeTolerance = 40;
        int over = 0, worst = 0;
        for (size_t i = 0; i < kept.rgba.size(); ++i) {
            const int d = std::abs(int(kept.rgba[i]) - int(first.rgba[i]));
            over += d > kShadowEdgeTolerance;
            worst = std::max(worst, d);
        }
        EXPECT_EQ(over, 0) << what << ": the kept shadow map still shows the caster where it was (worst " << worst
                           << ")";
    }
};

struct GoldenCase {
    const char* scene;
    const char* picture;
};
// The shapes, particles, cameras and HUD widgets; a textured room lit by the
// sun (with shadows), a spot lamp and an alarm light, a guard mid-stride,
// and a HUD over it.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.scene; }
constexpr GoldenCase kGoldenCases[] = {{"ClientTest", "client_test.png"}, {"LitRoom", "lit_room.png"}};

class GoldenRender : public Render, public ::testing::WithParamInterface<std::tuple<GlApi, GoldenCase>> {};

// With COVERT_UPDATE_GOLDEN=1 the picture is stored as the new golden image.
TEST_P(GoldenRender, SceneMatchesTheStoredPicture) {
    const auto [api, golden_case] = GetParam();
    startGl(api);
    if (IsSkipped()) return;
    auto session = playTestScene(golden_case.scene);
    while (glGetError() != GL_NO_ERROR) {
    }
    const Picture actual = draw(session->world());
    ASSERT_EQ(actual.width, kWidth);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the frame made a GL error";

    const std::filesystem::path golden = dataDir() / "golden" / golden_case.picture;
    const char* update = std::getenv("COVERT_UPDATE_GOLDEN");
    if (update && std::string(update) == "1" && api == GlApi::Desktop) {
        std::string error;
        ASSERT_TRUE(covert::client::writePng(golden, actual.width, actual.height, actual.rgba, error)) << error;
    }
    const Picture expected = loadPng(golden);
    ASSERT_EQ(expected.width, kWidth) << "no golden image at " << golden << " (COVERT_UPDATE_GOLDEN=1 makes it)";
    ASSERT_EQ(expected.height, kHeight);

    int worst = 0, over = 0;
    for (size_t i = 0; i < actual.rgba.size(); ++i) {
        const int d = std::abs(int(actual.rgba[i]) - int(expected.rgba[i]));
        worst = std::max(worst, d);
        if (d > kTolerance) ++over;
    }
    if (over > 0) {
        const std::filesystem::path out = scratchDir() / "actual.png";
        std::string error;
        covert::client::writePng(out, actual.width, actual.height, actual.rgba, error);
        ADD_FAILURE() << over << " channel values differ by more than " << kTolerance << " (worst " << worst
                      << "); the picture drawn is " << out;
    }
}

INSTANTIATE_TEST_SUITE_P(BothApis, GoldenRender,
                         ::testing::Combine(::testing::Values(GlApi::Desktop, GlApi::Es),
                                            ::testing::ValuesIn(kGoldenCases)),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).scene) +
                                    (std::get<0>(info.param) == GlApi::Es ? "_GLES3" : "_GL33");
                         });

bool near(const uint8_t* pixel, engine::Color c) {
    return std::abs(pixel[0] - int(std::lround(c.r * 255))) <= kTolerance &&
           std::abs(pixel[1] - int(std::lround(c.g * 255))) <= kTolerance &&
           std::abs(pixel[2] - int(std::lround(c.b * 255))) <= kTolerance;
}

// The mission hides the world behind its objective screen with a far clip
// plane of 1; the radar's camera draws only in its corner of the screen; a
// camera under a later one that clears its whole view is not drawn.
TEST_F(Render, FarClipPlaneViewportAndLaterCamerasLimitWhatACameraDraws) {
    startGl(GlApi::Desktop);
    if (IsSkipped()) return;
    auto session = playTestScene();
    engine::World& world = session->world();
    engine::Camera* main = engine::Camera::main(world);
    ASSERT_TRUE(main);
    const engine::Color sky = main->backgroundColor;
    const engine::Vec3 capsule = main->worldToScreenPoint(world.find("Capsule")->transform().position());
    const int x = int(capsule.x), y = kHeight - 1 - int(capsule.y);  // the picture's rows run top down

    const Picture seen = draw(world);
    EXPECT_FALSE(near(seen.at(x, y), sky)) << "the capsule is not drawn";
    const float farClip = main->farClipPlane;
    main->farClipPlane = 1;
    const Picture clipped = draw(world);
    EXPECT_TRUE(near(clipped.at(x, y), sky)) << "a far clip plane of 1 still shows the capsule";

    // The radar keeps drawing in its own rectangle, and only there.
    engine::Camera* radar = world.find("Radar Camera")->getComponent<engine::Camera>();
    const engine::CameraRect r = radar->pixelRect();
    const engine::Color radarBackground = radar->backgroundColor;
    EXPECT_TRUE(near(clipped.at(int(r.x) + 1, kHeight - int(r.y + r.height) + 1), radarBackground));
    EXPECT_TRUE(near(clipped.at(int(r.x) - 2, kHeight - int(r.y + r.height) + 1), sky));

    // A camera whose whole view a later one clears (the race's camera over
    // the player's) is not drawn at all; one that still shows past the edge
    // of the later one is.
    main->farClipPlane = farClip;
    // Over the main camera, under the radar: it clears and sees nothing.
    auto& cover = world.createObject("Cover").addComponent<engine::Camera>();
    cover.clearFlags = engine::CameraClearFlags::SolidColor;
    cover.backgroundColor = {0.9f, 0.1f, 0.1f, 1};
    cover.depth = main->depth + 0.5f;
    cover.nearClipPlane = 0.01f;
    cover.farClipPlane = 0.02f;
    // The second of two frames: the shadow map's casters are drawn again only when its fit changes.
    auto drawCalls = [&] {
        draw(world);
        draw(world);
        return renderer->scene().lastDrawCalls();
    };
    const size_t covered = drawCalls();
    EXPECT_TRUE(near(draw(world).at(kWidth / 2, kHeight / 2), cover.backgroundColor));
    main->setEnabled(false);
    EXPECT_EQ(covered, drawCalls()) << "the hidden camera drew";
    main->setEnabled(true);
    cover.rect = {0, 0, 0.9f, 1};
    EXPECT_GT(drawCalls(), covered) << "a camera showing past the later one's edge was left out";
}

// The engine's capture draws the same frame at a multiple of the screen
// size, whatever the display's depth: its 2x2 blocks average to the 1x
// picture, give or take the edges.
TEST_F(Render, ScreenCaptureDrawsTheFrameAtTheAskedMultiple) {
    startGl(GlApi::Desktop);
    if (IsSkipped()) return;
    auto session = playTestScene();
    engine::World& world = session->world();
    covert::client::FrameCapture capture(*renderer, world);
    world.screen().setCapture(&capture);
    const std::filesystem::path file = scratchDir() / "shot.png";
    std::string error;
    ASSERT_TRUE(world.screen().capture(file, 2, error)) << error;
    world.screen().setCapture(nullptr);

    const Picture big = loadPng(file);
    ASSERT_EQ(big.width, 2 * kWidth);
    ASSERT_EQ(big.height, 2 * kHeight);
    const Picture small = draw(world);
    double total = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                const int sum = big.at(2 * x, 2 * y)[c] + big.at(2 * x + 1, 2 * y)[c] + big.at(2 * x, 2 * y + 1)[c] +
                                big.at(2 * x + 1, 2 * y + 1)[c];
                total += std::abs(sum / 4.0 - small.at(x, y)[c]);
            }
    EXPECT_LT(total / (kWidth * kHeight * 3), 4.0) << "mean difference per channel";
}

// The quality settings: a world drawn at half the pixels still fills the
// whole frame (stretched, so close to the full picture but not equal to
// it), and the UI over it is drawn whole; without shadows the room is
// brighter where the walls shaded it.
TEST_F(Render, QualitySettingsChangeThePictureNotItsFrame) {
    startGl(GlApi::Desktop);
    if (IsSkipped()) return;
    auto session = playTestScene("LitRoom");
    engine::World& world = session->world();
    const Picture full = draw(world);
    auto meanDifference = [&](const Picture& p, int& changed) {
        double total = 0;
        changed = 0;
        for (size_t i = 0; i < p.rgba.size(); ++i) {
            const int d = std::abs(int(p.rgba[i]) - int(full.rgba[i]));
            total += d;
            changed += d > kTolerance ? 1 : 0;
        }
        return total / double(p.rgba.size());
    };
    renderer->setResolutionScale(0.5f);
    const Picture half = draw(world);
    renderer->setResolutionScale(1.0f);
    ASSERT_EQ(half.width, kWidth);
    int changed = 0;
    EXPECT_LT(meanDifference(half, changed), 8.0);
    EXPECT_GT(changed, 0) << "half the resolution draws the same picture";
    // The HUD's health bar: the same pixels either way.
    const uint8_t* bar = half.at(20, kHeight - 12);
    const uint8_t* fullBar = full.at(20, kHeight - 12);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(bar[c], fullBar[c], kTolerance);

    covert::client::RenderQuality quality = renderer->scene().quality();
    quality.shadows = false;
    renderer->scene().setQuality(quality);
    const Picture unshadowed = draw(world);
    quality.shadows = true;
    renderer->scene().setQuality(quality);
    long brighter = 0;
    for (size_t i = 0; i < full.rgba.size(); i += 4) brighter += unshadowed.rgba[i] > full.rgba[i] + 10 ? 1 : 0;
    EXPECT_GT(brighter, kWidth * kHeight / 50) << "no shadow went away";
}

// The shadow map is kept between frames while nothing that casts changes:
// a caster that moves must take its shadow with it, as a renderer that never
// drew the room before sees it.
TEST_F(Render, AMovedCasterTakesItsShadowAlong) {
    startGl(GlApi::Desktop);
    if (IsSkipped()) return;
    auto session = playTestScene();
    engine::World& world = session->world();
    draw(world);
    draw(world);  // a second frame of the same scene keeps its map
    engine::SceneObject* cube = world.find("Capsule");
    ASSERT_TRUE(cube);
    cube->transform().setPosition({0.8f, 1, -40});
    expectAsAFreshRendererSees(world, draw(world), "a moved capsule");
}

// The map of what moves is kept too while the figures in reach stand where
// and as they stood: a guard that steps aside, or whose walk goes on, takes
// its shadow along.
TEST_F(Render, AFigureTakesItsShadowAlongWhenItMovesOrItsPoseChanges) {
    startGl(GlApi::Desktop);
    if (IsSkipped()) return;
    struct Case {
        const char* what;
        void (*change)(engine::World&);
    };
    const Case cases[] = {
        {"a guard stepped aside",
         [](engine::World& w) {
             w.find("Guard")->transform().setPosition({0.6f, 0, 1.2f});
         }},
        {"a guard further in its walk",
         [](engine::World& w) {
             for (int i = 0; i < 20; ++i) w.step(1.0f / 60.0f);
         }},
    };
    for (const Case& c : cases) {
        auto session = playTestScene("LitRoom");
        engine::World& world = session->world();
        ASSERT_TRUE(world.find("Guard"));
        draw(world);
        draw(world);  // the guard as it was: its shadow is kept
        c.change(world);
        expectAsAFreshRendererSees(world, draw(world), c.what);
    }
}

// What never moves is baked into the light map once; a renderer seen to
// move is drawn as moving things are from then on, so a door opened and
// closed again costs one more bake, not one a frame.
TEST_F(Render, TheStaticWorldIsBakedOnceAndWhatMovesLeavesIt) {
    startGl(GlApi::Desktop);
    if (IsSkipped()) return;
    auto session = playTestScene("LitRoom");
    engine::World& world = session->world();
    const auto& stats = renderer->scene().lightMapStats();
    for (int i = 0; i < 3; ++i) draw(world);
    EXPECT_EQ(stats.bakes, 1u);
    const size_t baked = stats.renderers;
    EXPECT_GT(baked, 0u);
    engine::SceneObject* crate = world.find("Crate");
    ASSERT_TRUE(crate);
    for (int i = 0; i < 3; ++i) {
        crate->transform().setPosition(crate->transform().position() + engine::Vec3(0.1f, 0, 0));
        draw(world);
    }
    EXPECT_EQ(stats.bakes, 2u) << "a renderer moving every frame is baked again and again";
    EXPECT_EQ(stats.renderers, baked - 1);
}

// An alarm beacon flashes in unscaled time: full at the middle of each
// flash, dark at its ends, also while the game's time is stopped.
TEST_F(Render, AFlashingLightPulsesInUnscaledTime) {
    startGl(GlApi::Desktop);
    if (IsSkipped()) return;
    auto session = playTestScene("LitRoom");  // 0.5 s in
    engine::World& world = session->world();
    engine::SceneObject* alarm = world.find("Alarm Light");
    ASSERT_TRUE(alarm);
    alarm->getComponent<engine::Light>()->flashRate = 1;
    auto redness = [&] {
        const Picture p = draw(world);
        long sum = 0;
        for (size_t i = 0; i < p.rgba.size(); i += 4) sum += std::max(0, int(p.rgba[i]) - int(p.rgba[i + 1]));
        return sum;
    };
    const long bright = redness();
    world.time().setTimeScale(0);
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60.0f);  // a whole flash on: dark
    const long dark = redness();
    EXPECT_GT(bright, dark + dark / 10) << "the beacon did not dim between flashes";
}

// The shader takes a handful of point lights; a level with more lamps than
// that keeps the ones round the player, wherever they stand in the scene, so
// a stairwell lit by the level's last lamps is not left dark.
TEST(SceneLights, MoreLampsThanTheShaderTakesKeepThoseNearTheViewer) {
    auto session = makeSession("LitRoom");
    engine::World& world = session->world();
    auto lamp = [&](const std::string& name, engine::Vec3 at, float range) {
        engine::SceneObject& o = world.createObject(name);
        o.transform().setPosition(at);
        auto& light = o.addComponent<engine::Light>();
        light.lightType = engine::LightType::Point;
        light.range = range;
    };
    for (int i = 0; i < int(covert::client::kMaxPointLights); ++i)
        lamp("Far" + std::to_string(i), engine::Vec3(100 + 10 * i, 3, 0), 12);
    const engine::Vec3 viewer(-40, 1.7, 0);
    lamp("Near", viewer + engine::Vec3(0, 2, 1), 6);

    const covert::client::SceneLights lights = covert::client::gatherLights(world, viewer);
    ASSERT_EQ(lights.point.size(), covert::client::kMaxPointLights);
    auto lit = [&](engine::Vec3 at) {
        return std::any_of(lights.point.begin(), lights.point.end(),
                           [&](const auto& p) { return glm::length(engine::Vec3(p.positionRange) - at) < 0.01f; });
    };
    EXPECT_TRUE(lit(viewer + engine::Vec3(0, 2, 1))) << "the lamp over the viewer is not drawn";
    EXPECT_FALSE(lit(engine::Vec3(100 + 10 * (int(covert::client::kMaxPointLights) - 1), 3, 0)))
        << "the farthest lamp took a place a nearer one needed";
}

// Fire and sparks add their light: over any background an additive particle
// only brightens, where the same dim blue particle blended by its alpha
// darkens the warm ground and the red cube behind it.
TEST_F(Render, AdditiveParticlesOnlyBrightenWhatIsBehindThem) {
    startGl(GlApi::Desktop);
    if (IsSkipped()) return;
    auto session = playTestScene();
    engine::World& world = session->world();
    auto* sparks = world.find("Sparks")->getComponent<engine::ParticleSystem>();
    ASSERT_TRUE(sparks && sparks->particleCount > 10);
    sparks->startColor = {0.15f, 0.15f, 0.6f, 1};
    sparks->setEnabled(false);
    const Picture none = draw(world);
    sparks->setEnabled(true);
    struct Change {
        int darkened = 0, brightened = 0;
    };
    auto against = [&](engine::ParticleBlendMode mode) {
        sparks->blendMode = mode;
        const Picture p = draw(world);
        Change c;
        for (size_t i = 0; i < p.rgba.size(); ++i) {
            if (i % 4 == 3) continue;
            c.darkened += int(p.rgba[i]) < int(none.rgba[i]) - kTolerance;
            c.brightened += int(p.rgba[i]) > int(none.rgba[i]) + kTolerance;
        }
        return c;
    };
    const Change additive = against(engine::ParticleBlendMode::Additive);
    EXPECT_EQ(additive.darkened, 0);
    EXPECT_GT(additive.brightened, 50);
    EXPECT_GT(against(engine::ParticleBlendMode::Alpha).darkened, 50);
}

// A small view (the radar's) is drawn every other frame into one of two
// copies in turn and shown from the other, drawn a radar update earlier: it
// is three frames late at most, never frozen, and a capture always draws it
// afresh.
TEST_F(Render, ASmallViewLagsThreeFramesAtMostAndCapturesDrawItAfresh) {
    startGl(GlApi::Desktop);
    if (IsSkipped()) return;
    auto session = playTestScene();
    engine::World& world = session->world();
    engine::Camera* radar = world.find("Radar Camera")->getComponent<engine::Camera>();
    const engine::CameraRect r = radar->pixelRect();
    // A corner of the radar's own background, in the framebuffer's rows (bottom up).
    const int x = int(r.x) + 1, y = int(r.y + r.height) - 2;
    covert::client::RenderTarget target;
    std::string error;
    ASSERT_TRUE(target.resize(kWidth, kHeight, error)) << error;
    auto frame = [&] {
        renderer->drawFrame(world, target.framebuffer());
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
        uint8_t pixel[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return std::array<uint8_t, 4>{pixel[0], pixel[1], pixel[2], pixel[3]};
    };
    const engine::Color first = radar->backgroundColor, second{0.9f, 0.1f, 0.1f, 1}, third{0.1f, 0.1f, 0.9f, 1};
    EXPECT_TRUE(near(frame().data(), first)) << "the first frame has no older copy and shows the view drawn now";
    radar->backgroundColor = second;
    EXPECT_TRUE(near(frame().data(), first)) << "the frame after a drawn one shows its copy";
    EXPECT_TRUE(near(frame().data(), first)) << "the next one draws the other copy but shows the older";
    EXPECT_TRUE(near(frame().data(), first)) << "and so does the one after";
    EXPECT_TRUE(near(frame().data(), second)) << "the copy drawn two frames ago is shown next";
    radar->backgroundColor = third;
    EXPECT_TRUE(near(draw(world).at(x, kHeight - 1 - y), third)) << "a capture shows the view as it is now";
    {
        // Each copy is shown in the view's place texel for texel: the whole
        // rectangle as a capture, which draws it straight in, has it. Five
        // frames, so that the copy shown is the second one drawn.
        for (int i = 0; i < 5; ++i) frame();
        const Picture shown{kWidth, kHeight, covert::client::readPixelsTopDown(kWidth, kHeight)};
        const Picture captured = draw(world);
        int differing = 0;
        for (int py = kHeight - int(r.y + r.height); py < kHeight - int(r.y); ++py)
            for (int px = int(r.x); px < int(r.x + r.width); ++px)
                for (int c = 0; c < 3; ++c)
                    differing += std::abs(int(shown.at(px, py)[c]) - int(captured.at(px, py)[c])) > kTolerance;
        EXPECT_EQ(differing, 0) << "the radar's rectangle differs from the capture's";
    }
}

TEST_F(Render, ScreenCaptureToAFolderThatIsMissingSaysWhy) {
    startGl(GlApi::Desktop);
    if (IsSkipped()) return;
    auto session = playTestScene();
    const std::filesystem::path file = scratchDir() / "no such folder" / "shot.png";
    std::string error;
    EXPECT_FALSE(renderer->capture(session->world(), file, 1, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
}

}  // namespace
}  // namespace client_test
