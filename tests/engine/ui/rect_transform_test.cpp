/*
 * Checks where a RectTransform lands on screen and how a canvas turns screen size into a scale.
 * The anchor and scaler tests each run one body over a table of cases, while a plain test covers
 * local scale. Each builds a small tree under a canvas, sets the layout fields and reads back the
 * computed rectangle. Coordinates grow rightwards and upwards, and a rectangle is given by its
 * lower left corner and its size.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "ui_test_fixture.h"

namespace uitest {
namespace {

// Compares with a tolerance of a thousandth of a pixel, because the layout goes through float
// products that need not land on the exact value.
void expectRect(const UiRect& actual, const UiRect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// The anchors are fractions of the parent and span a box inside it. sizeDelta is added to that
// box's size, and anchoredPosition moves the pivot from the matching point of the box. In
// StretchWithInsets the box is the whole 400 x 200 parent, so the size is 380 x 160, and centring
// it gives (110, 120).
struct AnchorCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UiRect expected;  // on screen, inside a parent at (100, 100) sized 400 x 200
    // GoogleTest finds this friend through argument-dependent lookup and prints it when a case
    // fails.
    friend void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }
};

class AnchorLayout : public UiTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorLayout, PlacesTheRectInsideItsParent) {
    const AnchorCase& c = GetParam();
    SceneObject& panel = makeRect("Panel", makeCanvas().object(), {100, 100, 400, 200});
    SceneObject& child = world.createObject("Child", &panel);
    RectTransform& rt = child.addComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition;
    rt.sizeDelta = c.sizeDelta;

    expectRect(rt.screenRect(), c.expected);
    // rect() is the same size, placed relative to the pivot point.
    expectRect(rt.rect(),
               {-c.pivot.x * c.expected.width, -c.pivot.y * c.expected.height, c.expected.width, c.expected.height});
}

// In UpperRightCornerInset both anchors meet at the parent's corner (500, 300). The offset puts
// the pivot at (490, 295), and as the pivot is the rect's own upper right corner, the lower left
// is (440, 275).
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorLayout,
    ::testing::Values(
        AnchorCase{"CentredFixedSize", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {275, 190, 50, 20}},
        AnchorCase{"LowerLeftCorner", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {50, 20}, {110, 105, 50, 20}},
        AnchorCase{"UpperRightCornerInset", {1, 1}, {1, 1}, {1, 1}, {-10, -5}, {50, 20}, {440, 275, 50, 20}},
        AnchorCase{"StretchWithInsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 120, 380, 160}},
        AnchorCase{"TopStrip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {100, 270, 400, 30}},
        AnchorCase{"StretchMoved", {0, 0}, {1, 1}, {0, 0}, {5, 5}, {0, 0}, {105, 105, 400, 200}},
        AnchorCase{"PivotTopLeftAtCentre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {40, 40}, {300, 160, 40, 40}},
        AnchorCase{
            "MiddleHalfWidth", {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 10}, {200, 195, 200, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

// The panel keeps its corner at (100, 100) and doubles in size. The child's offset doubles along
// with its size: 100 + 10 * 2 = 120, and 20 * 2 = 40.
TEST_F(UiTest, LocalScaleGrowsARectAboutItsPivotAndCarriesToChildren) {
    SceneObject& panel = makeRect("Panel", makeCanvas().object(), {100, 100, 100, 50});
    panel.transform().setLocalScale({2, 2, 1});
    SceneObject& child = makeRect("Child", panel, {10, 10, 20, 20});

    expectRect(panel.getComponent<RectTransform>()->screenRect(), {100, 100, 200, 100});
    expectRect(child.getComponent<RectTransform>()->screenRect(), {120, 120, 40, 40});
}

struct ScalerCase {
    int width, height;
    float match;
    float scale;
    friend void PrintTo(const ScalerCase& c, std::ostream* os) {
        *os << c.width << "x" << c.height << " match " << c.match;
    }
};

class CanvasScaler : public UiTest, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(CanvasScaler, ScalesWithTheScreen) {
    const ScalerCase& c = GetParam();
    world.screen().setSize(c.width, c.height);
    Canvas& canvas = makeCanvas();
    canvas.scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = {800, 600};
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scaleFor(world.screen()), c.scale, 1e-4f);

    // A corner button keeps its place and its share of the screen.
    SceneObject& o = world.createObject("Corner", &canvas.object());
    RectTransform& rt = o.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(1, 1);
    rt.anchoredPosition = {-10, -10};
    rt.sizeDelta = {100, 50};
    float s = c.scale;
    // The inset scales along with the size, so the left edge lies (10 + 100) * s from the right
    // side of the screen and the lower edge (10 + 50) * s from the top.
    expectRect(rt.screenRect(), {c.width - 110 * s, c.height - 60 * s, 100 * s, 50 * s});
}

// At 1600 x 600 the width ratio is 2 and the height ratio 1. Match 0 takes the first, match 1 the
// second, and 0.5 their geometric mean, the square root of 2, rather than 1.5.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasScaler,
                         ::testing::Values(ScalerCase{800, 600, 0.5f, 1}, ScalerCase{1600, 1200, 0.5f, 2},
                                           ScalerCase{400, 300, 0.5f, 0.5f}, ScalerCase{1600, 600, 0, 2},
                                           ScalerCase{1600, 600, 1, 1}, ScalerCase{1600, 600, 0.5f, std::sqrt(2.0f)}));

}  // namespace
}  // namespace uitest
