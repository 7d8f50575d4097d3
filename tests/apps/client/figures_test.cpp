// Skinned characters in the window: posed from their players, moving from
// frame to frame, on both GL dialects; a model that cannot be read leaves
// its plain shape in its place.
#include <cmath>

#include "client_fixture.h"
#include "engine/components/animator.h"
#include "engine/components/camera.h"
#include "engine/components/mesh_renderer.h"
#include "engine/scene/world.h"

namespace client_test {
namespace {

using covert::client::GlApi;

constexpr int kWidth = 480, kHeight = 270;

struct Frame {
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * kWidth + size_t(x)) * 4]; }
};

class Figures : public DrawingTest, public ::testing::WithParamInterface<GlApi> {
protected:
    Frame draw(engine::World& world) {
        Frame f;
        int w = 0, h = 0;
        std::string error;
        EXPECT_TRUE(renderer->renderPixels(world, 1, f.rgba, w, h, error)) << error;
        EXPECT_EQ(w, kWidth);
        return f;
    }
    // The picture's pixel (rows top down) where a point of the world shows.
    static std::pair<int, int> pixelOf(engine::World& world, engine::Vec3 point) {
        const engine::Vec3 s = engine::Camera::main(world)->worldToScreenPoint(point);
        return {int(s.x), kHeight - 1 - int(s.y)};
    }
    static bool isSky(const uint8_t* p) {
        // The scene's background, (0.45, 0.6, 0.8).
        return std::abs(p[0] - 115) <= 3 && std::abs(p[1] - 153) <= 3 && std::abs(p[2] - 204) <= 3;
    }
};

TEST_P(Figures, CharactersAreDrawnPosedAndMove) {
    startGl(GetParam());
    if (IsSkipped()) return;
    auto session = makeSession("Characters", kWidth, kHeight);
    engine::World& world = session->world();
    for (int i = 0; i < 20; ++i) world.step(1.0f / 60.0f);
    engine::SceneObject* cheer = world.find("Runner Cheer");
    ASSERT_TRUE(cheer);
    const engine::Vec3 at = cheer->transform().position();
    const Frame first = draw(world);
    EXPECT_EQ(renderer->scene().lastDrawnRenderers(), 13u) << "twelve figures and the ground";

    // The figure stands where its object is: a body at chest height, sky
    // above its raised hands.
    auto [cx, cy] = pixelOf(world, at + engine::Vec3(0, 1.2f, 0));
    EXPECT_FALSE(isSky(first.at(cx, cy))) << "no body at the cheering figure's chest";
    auto [ax, ay] = pixelOf(world, at + engine::Vec3(0, 2.6f, 0));
    EXPECT_TRUE(isSky(first.at(ax, ay))) << "something above the figure";

    // A quarter of a second on, the limbs have moved.
    for (int i = 0; i < 15; ++i) world.step(1.0f / 60.0f);
    const Frame later = draw(world);
    size_t changed = 0;
    for (size_t i = 0; i < first.rgba.size(); i += 4)
        if (std::abs(int(first.rgba[i]) - int(later.rgba[i])) > 8) ++changed;
    EXPECT_GT(changed, size_t(kWidth * kHeight / 100)) << "the figures stand still";
}

TEST_P(Figures, AModelOrClipThatIsMissingIsReportedOnceAndDrawingGoesOn) {
    startGl(GetParam());
    if (IsSkipped()) return;
    auto session = makeSession("Characters", kWidth, kHeight);
    engine::World& world = session->world();
    engine::SceneObject& stand = world.createObject("Stand-in");
    stand.transform().setPosition({0, 1, -5});
    auto& r = stand.addComponent<engine::SkinnedMeshRenderer>();
    r.shape = engine::MeshShape::Capsule;
    r.model = "models/nobody.glb";
    world.step(1.0f / 60.0f);
    const Frame f = draw(world);
    auto [x, y] = pixelOf(world, {0, 1, -5});
    EXPECT_FALSE(isSky(f.at(x, y))) << "the capsule stands in for the model";
    auto said = [&](const std::string& a, const std::string& b) {
        int n = 0;
        for (const auto& e : world.log().entries())
            if (e.text.find(a) != std::string::npos && e.text.find(b) != std::string::npos) ++n;
        return n;
    };
    EXPECT_EQ(said("SkinnedMeshRenderer on /Stand-in", "nobody.glb: cannot be read"), 1);

    // A state the model has no clip for: the rest pose, and one line.
    engine::Animator* walker = world.find("Civilian Walk")->getComponent<engine::Animator>();
    walker->states.push_back({"Moonwalk", 1.0f, true, {}});
    walker->Play("Moonwalk");
    world.step(1.0f / 60.0f);
    draw(world);
    draw(world);
    EXPECT_EQ(said("/Civilian Walk/Model", "has no clip \"Moonwalk\""), 1);
}

INSTANTIATE_TEST_SUITE_P(BothApis, Figures, ::testing::Values(GlApi::Desktop, GlApi::Es),
                         [](const auto& info) { return info.param == GlApi::Es ? "GLES3" : "GL33"; });

}  // namespace
}  // namespace client_test
