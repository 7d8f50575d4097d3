// The level carousel as a player swipes it at the window: a quick swipe of a
// mouse drag or a finger turns one page.
#include <SDL_events.h>

#include "client/input_mapper.h"
#include "client_fixture.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "game/menus/scroll_snap_rect.h"

namespace client_test {
namespace {

// The test plays one leftward swipe on the carousel through the InputMapper and the world's steps,
// once as a mouse drag and once as a finger. Each event gets a frame of its own, followed by a
// world step, so the gesture takes game time as a real one does. After the release the world runs
// on without input until the page has settled. Window and screen have the same size, so a window
// unit is a pixel.
constexpr int kWidth = 1280, kHeight = 720;

struct SwipeCase {
    const char* name;
    bool touch;
};

class CarouselSwipe : public ::testing::TestWithParam<SwipeCase> {};

// Window units from the top-left, as SDL gives them.
SDL_Event pointerEvent(bool touch, Uint32 mouseType, Uint32 fingerType, float x, float y, float dx) {
    SDL_Event e{};
    if (touch) {
        // A finger's position and motion are both fractions of the window, so dx is divided as
        // well.
        e.type = fingerType;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x / float(kWidth);
        e.tfinger.y = y / float(kHeight);
        e.tfinger.dx = dx / float(kWidth);
    } else if (mouseType == SDL_MOUSEMOTION) {
        // SDL_Event is a union, so the type decides which member may be filled: motion for a move,
        // button for a press or release.
        e.type = mouseType;
        e.motion.x = int(x);
        e.motion.y = int(y);
        e.motion.xrel = int(dx);
    } else {
        e.type = mouseType;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(x);
        e.button.y = int(y);
    }
    return e;
}

TEST_P(CarouselSwipe, AQuickSwipeTurnsOnePage) {
    const bool touch = GetParam().touch;
    covert::SessionOptions o;
    o.dataDir = scratchDir();
    o.echoLog = false;
    covert::Session session(o);
    engine::World& world = session.world();
    world.screen().setSize(kWidth, kHeight);
    session.requestStart("LevelSelection");
    ASSERT_TRUE(world.applyPendingLoad());
    world.step(1.0f / 60.0f);
    engine::SceneObject* canvas = world.find("Canvas");
    ASSERT_TRUE(canvas);
    engine::SceneObject* carousel = canvas->findChild("Carousel");
    ASSERT_TRUE(carousel);
    auto* snap = carousel->getComponent<game::ScrollSnapRect>();
    // The swipe must start from the first page, or ending on page 1 would not prove that one page
    // was turned.
    ASSERT_EQ(snap->_currentPage, 0);

    covert::client::InputMapper input(world);
    input.setWindowSize(kWidth, kHeight, kWidth, kHeight);
    const engine::Vec2 centre = carousel->getComponent<engine::RectTransform>()->screenRect().center();
    const float x = centre.x, y = float(kHeight) - 1 - centre.y;
    // One event to a frame, in the order the mapper needs: begin, handle, end, and only then the
    // step in which the world sees the input.
    auto feed = [&](const SDL_Event& e) {
        input.beginFrame();
        input.handle(e);
        input.endFrame();
        world.step(1.0f / 60.0f);
    };
    feed(pointerEvent(touch, SDL_MOUSEBUTTONDOWN, SDL_FINGERDOWN, x, y, 0));
    // Twelve moves of 12.5 units make 150 in all, less than an eighth of the window's width.
    // Positions are worked out from the start, so cutting them to whole units for the mouse does
    // not add up.
    const int steps = 12;  // 0.2 s
    for (int i = 1; i <= steps; ++i)
        feed(pointerEvent(touch, SDL_MOUSEMOTION, SDL_FINGERMOTION, x - 150.0f * float(i) / steps, y, -150.0f / steps));
    feed(pointerEvent(touch, SDL_MOUSEBUTTONUP, SDL_FINGERUP, x - 150, y, 0));
    // A second of steps gives the snap time to finish, which the check on _lerp confirms.
    for (int i = 0; i < 60; ++i) world.step(1.0f / 60.0f);
    EXPECT_EQ(snap->_currentPage, 1);
    EXPECT_FALSE(snap->_lerp) << "the snap has settled";
}

INSTANTIATE_TEST_SUITE_P(Pointers, CarouselSwipe,
                         ::testing::Values(SwipeCase{"Mouse", false}, SwipeCase{"Finger", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace client_test
