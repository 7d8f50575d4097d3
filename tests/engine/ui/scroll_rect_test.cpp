#include "engine/ui/scroll_rect.h"

#include <cmath>
#include <vector>

#include "ui_test_fixture.h"

namespace uitest {
namespace {

// A horizontal list: a 100 x 100 unit view (200 x 200 pixels at scale 2)
// over a 300 unit wide content.
class ScrollTest : public UiTest {
protected:
    ScrollTest() {
        Canvas& canvas = makeCanvas();
        canvas.scaleFactor = 2;
        SceneObject& view = makeImage("View", canvas.object(), {0, 0, 100, 100}).object();
        view.addComponent<RectMask2D>();
        scroll = &view.addComponent<ScrollRect>();
        content = makeRect("Content", view, {0, 0, 300, 100}).getComponent<RectTransform>();
        scroll->content = content;
        scroll->vertical = false;
    }
    float x() const { return content->anchoredPosition.x; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

struct MovementCase {
    ScrollRect::MovementType type;
    float draggedMin, draggedMax;  // content x while held 100 px past the left edge
    float settled;                 // and once let go
    friend void PrintTo(const MovementCase& c, std::ostream* os) { *os << int(c.type); }
};

class ScrollMovement : public ScrollTest, public ::testing::WithParamInterface<MovementCase> {};

TEST_P(ScrollMovement, ContentFollowsTheDragWithinItsBounds) {
    const MovementCase& c = GetParam();
    scroll->movementType = c.type;
    scroll->inertia = false;

    events().pointerDown(kMouse, {150, 100});
    events().pointerMove(kMouse, {170, 100});  // the drag begins here
    events().pointerMove(kMouse, {270, 140});  // 100 px right (50 units), and up, which a horizontal list ignores
    EXPECT_GE(x(), c.draggedMin);
    EXPECT_LE(x(), c.draggedMax);
    EXPECT_EQ(content->anchoredPosition.y, 0);

    events().pointerUp(kMouse, {270, 140});
    for (int i = 0; i < 120; ++i) world.step(1 / 60.f);
    EXPECT_NEAR(x(), c.settled, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollMovement,
                         ::testing::Values(MovementCase{ScrollRect::MovementType::Unrestricted, 50, 50, 50},
                                           MovementCase{ScrollRect::MovementType::Clamped, 0, 0, 0},
                                           // Stretched by less than the pointer moved, then springs back.
                                           MovementCase{ScrollRect::MovementType::Elastic, 1, 49, 0}));

TEST_F(ScrollTest, InertiaDecaysEachFrameInUnscaledTime) {
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    events().pointerDown(kMouse, {150, 100});
    dragBy(kMouse, {150, 100}, {-60, 0}, 3);
    events().pointerUp(kMouse, {90, 100});
    EXPECT_FLOAT_EQ(x(), -20);
    ASSERT_LT(scroll->velocity.x, -1);

    world.time().setTimeScale(0);  // a paused game's menus still coast
    const float dt = 1 / 30.f;
    for (int frame = 0; frame < 5; ++frame) {
        float v = scroll->velocity.x, before = x();
        world.step(dt);
        float expected = v * std::pow(scroll->decelerationRate, dt);
        EXPECT_NEAR(scroll->velocity.x, expected, 1e-3f);
        EXPECT_NEAR(x(), before + expected * dt, 1e-3f);
    }
    for (int i = 0; i < 600; ++i) world.step(dt);
    EXPECT_EQ(scroll->velocity.x, 0);
    float rest = x();
    world.step(dt);
    EXPECT_EQ(x(), rest);
}

TEST_F(ScrollTest, APressStopsACoastingList) {
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    events().pointerDown(kMouse, {150, 100});
    dragBy(kMouse, {150, 100}, {-60, 0}, 3);
    events().pointerUp(kMouse, {90, 100});
    world.step(1 / 60.f);

    events().pointerDown(kMouse, {90, 100});
    float held = x();
    world.step(1 / 60.f);
    EXPECT_EQ(scroll->velocity, Vec2(0));
    EXPECT_EQ(x(), held);
}

TEST_F(ScrollTest, NormalizedPositionReadsAndMovesTheContent) {
    std::vector<Vec2> reported;
    scroll->valueChanged.add([&](Vec2 p) { reported.push_back(p); });
    world.step(1 / 60.f);

    content->anchoredPosition.x = -100;
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().x, 0.5f);
    scroll->setNormalizedPosition({1, 0.7f});
    EXPECT_FLOAT_EQ(x(), -200);
    EXPECT_EQ(content->anchoredPosition.y, 0);  // no room to scroll vertically
    world.step(1 / 60.f);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_FLOAT_EQ(reported[0].x, 1);

    // A scroll view whose content lies elsewhere (a copy in the making) leaves it alone.
    ScrollRect& stranger = world.createObject("Stranger").addComponent<ScrollRect>();
    stranger.content = content;
    stranger.setNormalizedPosition({0, 0});
    EXPECT_FLOAT_EQ(x(), -200);
}

}  // namespace
}  // namespace uitest
