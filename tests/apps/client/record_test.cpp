// A run played through the window's input path and recorded replays
// headless to the same place: the same log, the same player position and
// view, the same stored progress.
#include <fstream>
#include <sstream>

#include <SDL_events.h>

#include "client/input_mapper.h"
#include "client_fixture.h"
#include "engine/automation/input_recorder.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"

namespace client_test {
namespace {

using covert::client::InputMapper;

constexpr float kStep = 1.0f / 60.0f;

// A session on the game's own scenes, so the replay exercises real play.
std::unique_ptr<covert::Session> gameSession(const std::filesystem::path& dataDir) {
    covert::SessionOptions o;
    o.dataDir = dataDir;
    o.echoLog = false;
    o.seed = 777;
    return std::make_unique<covert::Session>(o);
}

SDL_Event key(bool down, SDL_Scancode code) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

SDL_Event click(bool down, engine::Vec2 bottomLeft, int height) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(bottomLeft.x);
    e.button.y = int(float(height - 1) - bottomLeft.y);
    return e;
}

SDL_Event motion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

std::vector<std::string> logTexts(covert::Session& s) {
    std::vector<std::string> out;
    for (const auto& e : s.log().entries())
        out.push_back(std::to_string(e.frame) + " " + std::string(engine::logLevelName(e.level)) + " " + e.text);
    return out;
}

// What the game reads from the input in one frame, edges included.
std::string seen(const engine::Input& in) {
    std::string out;
    for (const auto& [name, b] : in.buttons())
        if (b.down || b.pressedThisFrame || b.releasedThisFrame)  // all clear reads as unset
            out += name + "=" + std::to_string(b.down) + std::to_string(b.pressedThisFrame) +
                   std::to_string(b.releasedThisFrame) + " ";
    for (const auto& [name, v] : in.axes())
        if (v != 0) out += name + "=" + std::to_string(v) + " ";  // 0 reads as unset
    for (int m = 0; m < 3; ++m) {
        const auto& b = in.mouseButtonState(m);
        out += std::to_string(b.down) + std::to_string(b.pressedThisFrame) + std::to_string(b.releasedThisFrame);
    }
    return out + " at " + std::to_string(in.mousePosition().x) + "," + std::to_string(in.mousePosition().y);
}

TEST(RecordedPlay, ReplaysHeadlessToTheSameEnd) {
    const int w = 640, h = 360;
    const std::filesystem::path dir = scratchDir(), script = dir / "recorded.covert";
    auto live = gameSession(dir / "live");
    engine::World& world = live->world();
    world.screen().setSize(w, h);
    std::vector<std::string> liveFrames, replayFrames;
    live->world().prefs().setInt("Levels", 2);
    {
        std::ofstream out(script, std::ios::binary);
        engine::InputRecorder recorder(world, out);
        recorder.writeStart(kStep, live->seed());
        recorder.command({"static", "StaticVariables.levelId", "2"});
        recorder.command({"load", "GamePlay"});
        out.flush();
        ASSERT_EQ(live->runScriptFile(script, kStep), 0) << "the start lines alone do not run";
        InputMapper input(world);
        input.setWindowSize(w, h, w, h);
        input.setRecorder(&recorder);

        // Frame by frame, what the player's hands did: the events of each.
        std::vector<std::vector<SDL_Event>> frames(240);
        engine::SceneObject* canvas = world.find("Canvas");
        engine::SceneObject* play = canvas ? canvas->findPath("ObjectiveScreen/PlayButton") : nullptr;
        ASSERT_TRUE(play) << "no objective screen's play button";
        const engine::Vec2 button = play->getComponent<engine::RectTransform>()->screenRect().center();
        frames[2] = {click(true, button, h)};
        frames[4] = {click(false, button, h)};
        frames[90] = {key(true, SDL_SCANCODE_W)};
        frames[120] = {key(true, SDL_SCANCODE_D), motion(330, 180, 10, -4)};
        frames[121] = {motion(345, 182, 15, 2)};
        // A press and release inside one frame still reaches the game.
        frames[150] = {key(true, SDL_SCANCODE_SPACE), key(false, SDL_SCANCODE_SPACE)};
        frames[170] = {key(false, SDL_SCANCODE_W), key(false, SDL_SCANCODE_D)};
        for (const auto& events : frames) {
            input.beginFrame();
            for (const SDL_Event& e : events) input.handle(e);
            input.endFrame();
            recorder.beforeStep();
            liveFrames.push_back(seen(world.input()));
            world.step(kStep);
            recorder.afterStep();
        }
        input.setRecorder(nullptr);
        recorder.finish();
    }
    engine::SceneObject* player = world.find("FPSPlayer");
    ASSERT_TRUE(player);
    ASSERT_GT(glm::length(player->transform().position() - engine::Vec3(0, 0.05f, -10)), 0.5f)
        << "the player did not move";

    auto replay = gameSession(dir / "replay");
    engine::World& replayWorld = replay->world();
    const auto step = [&](float dt) {
        replayFrames.push_back(seen(replayWorld.input()));
        replayWorld.step(dt);
    };
    EXPECT_EQ(replay->runScriptFile(script, kStep, step), 0) << [&] {
        std::stringstream text;
        text << std::ifstream(script).rdbuf();
        return text.str();
    }();
    engine::SceneObject* replayed = replay->world().find("FPSPlayer");
    ASSERT_TRUE(replayed);
    EXPECT_EQ(replayed->transform().position(), player->transform().position());
    EXPECT_EQ(replayed->transform().rotation(), player->transform().rotation());
    EXPECT_EQ(logTexts(*replay), logTexts(*live));
    // Frame by frame the game saw the same input.
    EXPECT_EQ(replayFrames, liveFrames);
    EXPECT_EQ(replay->world().prefs().all(), live->world().prefs().all());
}

}  // namespace
}  // namespace client_test
