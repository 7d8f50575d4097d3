// SDL's events as the engine sees them: clicks and taps reach the UI at the
// right place, keys and mouse motion become axes and buttons.
#include <SDL_events.h>

#include "client/input_mapper.h"
#include "client_fixture.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace client_test {
namespace {

using covert::client::InputMapper;

// These tests build zeroed SDL events by hand, pass them to an InputMapper bound to a session's
// world, and then read the result from the world's Input or from a button's click listener.
// ButtonPress loads a scene with a UI button, while the Input fixture runs on a session with no
// scene. Axis tests bracket their events with beginFrame and endFrame. Press and release tests
// call handle alone and check at once, so a button's state must change inside handle. Cursor
// capture takes two steps: the engine's lock flag is set, then applyCursorLock makes the mapper
// follow it.
SDL_Event mouseButton(bool down, uint8_t button, float x, float y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = int(x);
    e.button.y = int(y);
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not in window units like the
// mouse, so callers divide by the window's size first. The id tells fingers apart and must be the
// same for a finger's down and up.
SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the scancode is filled in and the keycode stays zero, so these tests pass only if the
// mapper goes by the physical key.
SDL_Event keyEvent(bool down, SDL_Scancode code) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

// One press and release, and how many clicks it must cause. The defaults describe a left click on
// the button's centre at one pixel per unit that counts once, so a case names only what differs.
struct TapCase {
    const char* name;
    bool touch = false;
    int density = 1;            // pixels per window unit
    engine::Vec2 offset{0, 0};  // from the button's centre, in pixels
    uint8_t button = SDL_BUTTON_LEFT;
    int clicks = 1;
};

class ButtonPress : public ::testing::TestWithParam<TapCase> {};

// The test scene's play button is 128 x 40 pixels at the bottom centre of a
// 640 x 360 screen.
TEST_P(ButtonPress, PressAndReleaseAtTheButtonRunItsListeners) {
    const TapCase& c = GetParam();
    auto session = makeSession("ClientTest", 640, 360);
    engine::World& world = session->world();
    world.step(1.0f / 60.0f);
    engine::SceneObject* buttonObject = world.find("PlayButton");
    ASSERT_TRUE(buttonObject);
    int clicks = 0;
    buttonObject->getComponent<engine::Button>()->onClick.addListener([&] { ++clicks; });

    // The window is given in units and the screen in pixels. At density 2 the window is 320 x 180
    // units over the same 640 x 360 pixels, so the mapper has to scale positions up again.
    InputMapper input(world);
    const int w = 640 / c.density, h = 360 / c.density;
    input.setWindowSize(w, h, 640, 360);
    // The button's centre (bottom-left pixels) in SDL's units from the top-left.
    const engine::Vec2 target = buttonObject->getComponent<engine::RectTransform>()->screenRect().center() + c.offset;
    // Rows are counted from 0, so the flip is from 359, not 360: pixel row 0 at the bottom is row
    // 359 from the top. Dividing by the density then turns pixels into window units.
    const float x = target.x / float(c.density), y = (359.0f - target.y) / float(c.density);
    if (c.touch) {
        input.handle(fingerEvent(SDL_FINGERDOWN, 7, x / float(w), y / float(h)));
        input.handle(fingerEvent(SDL_FINGERUP, 7, x / float(w), y / float(h)));
    } else {
        input.handle(mouseButton(true, c.button, x, y));
        input.handle(mouseButton(false, c.button, x, y));
    }
    // No world step comes between the release and this check, so the listeners have to run while
    // the release is being handled.
    EXPECT_EQ(clicks, c.clicks);
}

// The offsets straddle the button's edges. Half its height is 20 pixels, so 18 up is inside and 24
// is outside; half its width is 64, so 70 sideways misses.
INSTANTIATE_TEST_SUITE_P(Pointers, ButtonPress,
                         ::testing::Values(TapCase{"MouseClick"}, TapCase{"FingerTap", true},
                                           TapCase{"MouseOnADenseDisplay", false, 2},
                                           TapCase{"FingerOnADenseDisplay", true, 2},
                                           TapCase{"MouseJustInsideTheTopEdge", false, 1, {0, 18}},
                                           TapCase{"MouseAboveTheButton", false, 1, {0, 24}, SDL_BUTTON_LEFT, 0},
                                           TapCase{"FingerBesideTheButton", true, 1, {70, 0}, SDL_BUTTON_LEFT, 0},
                                           TapCase{"RightButtonDoesNotClick", false, 1, {0, 0}, SDL_BUTTON_RIGHT, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A mapper on a world without a scene, with one window unit to the pixel. The session is declared
// before the mapper because members are destroyed in reverse order, so the mapper goes while the
// world it was built on still exists.
class Input : public ::testing::Test {
protected:
    void SetUp() override {
        session = makeSession("");
        input = std::make_unique<InputMapper>(session->world());
        input->setWindowSize(320, 180, 320, 180);
    }
    engine::Input& engineInput() { return session->world().input(); }
    std::unique_ptr<covert::Session> session;
    std::unique_ptr<InputMapper> input;
};

// Keys held together in one frame, and the exact axis values they must give.
struct AxisCase {
    const char* name;
    std::vector<SDL_Scancode> held;
    float horizontal, vertical;
};

class KeyAxes : public Input, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(KeyAxes, HeldKeysSetTheMovementAxes) {
    input->beginFrame();
    for (SDL_Scancode k : GetParam().held) input->handle(keyEvent(true, k));
    input->endFrame();
    // Exact comparison after a single frame: a held key gives the full value at once, with no ramp
    // up. Two keys for one direction still give 1, opposite keys give 0, and a diagonal is not
    // shortened to unit length.
    EXPECT_EQ(engineInput().axis("Horizontal"), GetParam().horizontal);
    EXPECT_EQ(engineInput().axis("Vertical"), GetParam().vertical);

    // Released, they let go of the axes.
    input->beginFrame();
    for (SDL_Scancode k : GetParam().held) input->handle(keyEvent(false, k));
    input->endFrame();
    EXPECT_EQ(engineInput().axis("Horizontal"), 0.0f);
    EXPECT_EQ(engineInput().axis("Vertical"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyAxes,
                         ::testing::Values(AxisCase{"A", {SDL_SCANCODE_A}, -1, 0},
                                           AxisCase{"Right", {SDL_SCANCODE_RIGHT}, 1, 0},
                                           AxisCase{"WandUp", {SDL_SCANCODE_W, SDL_SCANCODE_UP}, 0, 1},
                                           AxisCase{"Down", {SDL_SCANCODE_S}, 0, -1},
                                           AxisCase{"LeftAndRightCancel", {SDL_SCANCODE_A, SDL_SCANCODE_D}, 0, 0},
                                           AxisCase{"Diagonal", {SDL_SCANCODE_D, SDL_SCANCODE_S}, 1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Input, MouseMotionIsTheFramesLookAxesWithYUp) {
    input->beginFrame();
    // Two events in one frame must add up. The motion is 2 + 2 = 4 units right and -3 - 3 = -6
    // down, which at 0.1 per unit gives 0.4 and, with y turned upwards, 0.6. The position is the
    // last event's alone: x = 102, and y = 180 - 1 - 50 = 129 from the bottom.
    for (int i = 0; i < 2; ++i) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 100 + 2 * i;
        e.motion.y = 50;
        e.motion.xrel = 2;
        e.motion.yrel = -3;
        input->handle(e);
    }
    input->endFrame();
    EXPECT_FLOAT_EQ(engineInput().axis("Mouse X"), 0.4f);
    EXPECT_FLOAT_EQ(engineInput().axis("Mouse Y"), 0.6f);
    EXPECT_EQ(engineInput().mousePosition(), engine::Vec2(102, 129));

    // A frame without events must clear the sums of the one before, or the view would keep
    // turning.
    input->beginFrame();
    input->endFrame();
    EXPECT_EQ(engineInput().axis("Mouse X"), 0.0f) << "a still mouse does not look";
}

TEST_F(Input, RightButtonIsMouseButtonOneAndFire2WhileCaptured) {
    engineInput().setCursorLocked(true);
    // The mapper has to take up the lock before the press, since a press made with a free pointer
    // reaches no game button.
    input->applyCursorLock();
    input->handle(mouseButton(true, SDL_BUTTON_RIGHT, 10, 10));
    EXPECT_TRUE(engineInput().mouseButton(1));
    EXPECT_FALSE(engineInput().mouseButton(0));
    EXPECT_TRUE(engineInput().button("Fire2"));
    // The key of the same button keeps it down after the mouse lets go.
    input->handle(keyEvent(true, SDL_SCANCODE_LALT));
    // Fire2 has two sources here, the right button and left Alt. Releasing one clears its own
    // mouse button but must not release Fire2 while the other is held.
    input->handle(mouseButton(false, SDL_BUTTON_RIGHT, 10, 10));
    EXPECT_FALSE(engineInput().mouseButton(1));
    EXPECT_TRUE(engineInput().button("Fire2"));
}

// A free pointer belongs to the panels: a click presses no game button, and
// a press that began free stays the UI's when the pointer is captured.
TEST_F(Input, FreePointerClicksReachNoGameButton) {
    input->handle(mouseButton(true, SDL_BUTTON_LEFT, 10, 10));
    EXPECT_FALSE(engineInput().mouseButton(0));
    EXPECT_FALSE(engineInput().button("Fire1"));
    engineInput().setCursorLocked(true);
    input->applyCursorLock();
    input->handle(mouseButton(false, SDL_BUTTON_LEFT, 10, 10));
    EXPECT_FALSE(engineInput().button("Fire1"));
    // Only a new press made after the capture counts as Fire1.
    input->handle(mouseButton(true, SDL_BUTTON_LEFT, 10, 10));
    EXPECT_TRUE(engineInput().button("Fire1"));
}

// Games written for the mouse see the first finger as the left button.
TEST_F(Input, FirstFingerActsAsTheLeftMouseButton) {
    input->handle(fingerEvent(SDL_FINGERDOWN, 1, 0.25f, 0.5f));
    input->handle(fingerEvent(SDL_FINGERDOWN, 2, 0.75f, 0.5f));
    EXPECT_TRUE(engineInput().mouseButton(0));
    // A quarter of 320 is 80, and half of 180 is row 90 from the top, or 179 - 90 = 89 from the
    // bottom. The second finger, at x = 240, must not move the pointer.
    EXPECT_EQ(engineInput().mousePosition(), engine::Vec2(80, 89));
    input->handle(fingerEvent(SDL_FINGERUP, 2, 0.75f, 0.5f));
    EXPECT_TRUE(engineInput().mouseButton(0)) << "the second finger is not the mouse";
    input->handle(fingerEvent(SDL_FINGERUP, 1, 0.25f, 0.5f));
    EXPECT_FALSE(engineInput().mouseButton(0));
}

}  // namespace
}  // namespace client_test
