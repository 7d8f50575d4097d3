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
#include "game/kit/weapon_holder.h"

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

// A finger at a bottom-left pixel position; SDL gives fingers as 0..1 of
// the window from the top-left.
SDL_Event finger(Uint32 type, SDL_FingerID id, engine::Vec2 bottomLeft, int width, int height) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = bottomLeft.x / float(width);
    e.tfinger.y = (float(height - 1) - bottomLeft.y) / float(height);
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
    return out + " at " + std::to_string(in.mousePosition().x) + "," + std::to_string(in.mousePosition().y) +
           (in.touchInput() ? " touch" : "");
}

// A live run recorded as the window client records it: the start lines of a
// level, then frame after frame of the player's events through the input
// mapper; the replay runs the script headless, keeping what the game saw.
class Recording {
public:
    Recording(const char* name, int level) : m_dir(scratchDir()), m_script(m_dir / name) {
        live = gameSession(m_dir / "live");
        live->world().screen().setSize(kWidth, kHeight);
        live->world().prefs().setInt("Levels", level);
        m_out.open(m_script, std::ios::binary);
        m_recorder = std::make_unique<engine::InputRecorder>(live->world(), m_out);
        m_recorder->writeStart(kStep, live->seed());
        m_recorder->command({"static", "StaticVariables.levelId", std::to_string(level)});
        m_recorder->command({"load", "GamePlay"});
        m_out.flush();
        started = live->runScriptFile(m_script, kStep) == 0;
        m_input = std::make_unique<InputMapper>(live->world());
        m_input->setWindowSize(kWidth, kHeight, kWidth, kHeight);
        m_input->setRecorder(m_recorder.get());
    }

    void frame(const std::vector<SDL_Event>& events) {
        m_input->beginFrame();
        for (const SDL_Event& e : events) m_input->handle(e);
        m_input->endFrame();
        m_recorder->beforeStep();
        liveFrames.push_back(seen(live->world().input()));
        live->world().step(kStep);
        m_recorder->afterStep();
    }

    void finish() {
        m_input->setRecorder(nullptr);
        m_recorder->finish();
        m_out.close();
    }

    std::string scriptText() const {
        std::stringstream text;
        text << std::ifstream(m_script).rdbuf();
        return text.str();
    }

    // The replay's exit code; `replay` and `replayFrames` keep what it did.
    int runReplay() {
        replay = gameSession(m_dir / "replay");
        engine::World& world = replay->world();
        return replay->runScriptFile(m_script, kStep, [&](float dt) {
            replayFrames.push_back(seen(world.input()));
            world.step(dt);
        });
    }

    static constexpr int kWidth = 640, kHeight = 360;
    std::unique_ptr<covert::Session> live, replay;
    std::vector<std::string> liveFrames, replayFrames;
    bool started = false;

private:
    std::filesystem::path m_dir, m_script;
    std::ofstream m_out;
    std::unique_ptr<engine::InputRecorder> m_recorder;
    std::unique_ptr<InputMapper> m_input;
};

TEST(RecordedPlay, ReplaysHeadlessToTheSameEnd) {
    Recording run("recorded.covert", 2);
    ASSERT_TRUE(run.started) << "the start lines alone do not run";
    engine::World& world = run.live->world();
    const int h = Recording::kHeight;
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
    for (const auto& events : frames) run.frame(events);
    run.finish();
    engine::SceneObject* player = world.find("FPSPlayer");
    ASSERT_TRUE(player);
    ASSERT_GT(glm::length(player->transform().position() - engine::Vec3(0, 0.05f, -10)), 0.5f)
        << "the player did not move";

    EXPECT_EQ(run.runReplay(), 0) << run.scriptText();
    engine::SceneObject* replayed = run.replay->world().find("FPSPlayer");
    ASSERT_TRUE(replayed);
    EXPECT_EQ(replayed->transform().position(), player->transform().position());
    EXPECT_EQ(replayed->transform().rotation(), player->transform().rotation());
    EXPECT_EQ(logTexts(*run.replay), logTexts(*run.live));
    // Frame by frame the game saw the same input.
    EXPECT_EQ(run.replayFrames, run.liveFrames);
    EXPECT_EQ(run.replay->world().prefs().all(), run.live->world().prefs().all());
}

// Fingers on the on-screen controls (the stick and the grenade button), then
// a key that hands the game back to the keyboard: the replay shows and hides
// the same controls, so the same presses reach the same buttons.
TEST(RecordedPlay, TouchRunReplaysWithTheSameOnScreenControls) {
    Recording run("touch.covert", 1);
    ASSERT_TRUE(run.started) << "the start lines alone do not run";
    engine::World& world = run.live->world();
    const int w = Recording::kWidth, h = Recording::kHeight;
    auto centreOf = [&](const char* path) {
        engine::SceneObject* o = world.find("Canvas");
        o = o ? o->findPath(path) : nullptr;
        EXPECT_TRUE(o) << path;
        return o ? o->getComponent<engine::RectTransform>()->screenRect().center() : engine::Vec2(0);
    };
    for (int frame = 0; frame < 360; ++frame) {
        std::vector<SDL_Event> events;
        if (frame == 2) events = {finger(SDL_FINGERDOWN, 1, centreOf("ObjectiveScreen/PlayButton"), w, h)};
        if (frame == 4) events = {finger(SDL_FINGERUP, 1, centreOf("ObjectiveScreen/PlayButton"), w, h)};
        if (frame == 100 || frame == 104) {
            const engine::Vec2 at = centreOf("TouchControls/Grenade");
            events = {finger(frame == 100 ? SDL_FINGERDOWN : SDL_FINGERUP, 2, at, w, h)};
        }
        const engine::Vec2 stick = centreOf("TouchControls/Joystick");
        if (frame == 110) events = {finger(SDL_FINGERDOWN, 3, stick, w, h)};
        if (frame > 110 && frame < 150)
            events = {finger(SDL_FINGERMOTION, 3, stick + engine::Vec2(0, float(frame - 110)), w, h)};
        if (frame == 150) events = {finger(SDL_FINGERUP, 3, stick + engine::Vec2(0, 40), w, h)};
        if (frame == 300) events = {key(true, SDL_SCANCODE_S)};
        if (frame == 330) events = {key(false, SDL_SCANCODE_S)};
        run.frame(events);
    }
    run.finish();
    const std::string text = run.scriptText();
    EXPECT_NE(text.find("touch-input on"), std::string::npos) << text;
    EXPECT_NE(text.find("touch-input off"), std::string::npos) << text;
    engine::SceneObject* holder = world.find("WeaponHolder");
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->getComponent<game::WeaponHolder>()->grenadesThrown, 1)
        << "the grenade button threw nothing" << text;
    engine::SceneObject* player = world.find("FPSPlayer");
    ASSERT_TRUE(player);

    EXPECT_EQ(run.runReplay(), 0) << text;
    engine::World& replayWorld = run.replay->world();
    engine::SceneObject* replayed = replayWorld.find("FPSPlayer");
    ASSERT_TRUE(replayed);
    EXPECT_EQ(replayed->transform().position(), player->transform().position());
    EXPECT_EQ(replayWorld.find("WeaponHolder")->getComponent<game::WeaponHolder>()->grenadesThrown, 1);
    EXPECT_EQ(logTexts(*run.replay), logTexts(*run.live));
    EXPECT_EQ(run.replayFrames, run.liveFrames);
}

}  // namespace
}  // namespace client_test
