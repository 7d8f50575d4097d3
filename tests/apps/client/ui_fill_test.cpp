// The part of a filled image that is drawn, for each fill method and origin
// (the table in client/ui_renderer.h).
#include <gtest/gtest.h>

#include "client/ui_renderer.h"
#include "engine/ui/image.h"

namespace client_test {
namespace {

using Method = engine::Image::FillMethod;
using engine::Vec2;

struct FillCase {
    const char* name;
    Method method;
    int origin;
    bool clockwise;
    float amount;
    std::vector<Vec2> drawn;   // points of the rect (0..1) inside the fill
    std::vector<Vec2> hidden;  // and outside it
};

class ImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ImageFill, ShowsThePartThatTheMethodAndOriginName) {
    const FillCase& c = GetParam();
    engine::Image image;
    image.type = engine::Image::Type::Filled;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;
    image.setFillAmount(c.amount);
    const covert::client::FillParams fill = covert::client::fillFor(image);
    for (Vec2 p : c.drawn) EXPECT_TRUE(fill.covers(p)) << "(" << p.x << ", " << p.y << ") should be drawn";
    for (Vec2 p : c.hidden) EXPECT_FALSE(fill.covers(p)) << "(" << p.x << ", " << p.y << ") should be hidden";
}

// Quadrant probes: bottom-left, top-left, top-right, bottom-right.
const Vec2 BL{0.3f, 0.2f}, TL{0.2f, 0.7f}, TR{0.7f, 0.8f}, BR{0.8f, 0.3f};

INSTANTIATE_TEST_SUITE_P(
    Methods, ImageFill,
    ::testing::Values(FillCase{"HorizontalFromLeft", Method::Horizontal, 0, true, 0.5f, {BL, TL}, {TR, BR}},
                      FillCase{"HorizontalFromRight", Method::Horizontal, 1, true, 0.5f, {TR, BR}, {BL, TL}},
                      FillCase{"VerticalFromBottom", Method::Vertical, 0, true, 0.5f, {BL, BR}, {TL, TR}},
                      FillCase{"VerticalFromTop", Method::Vertical, 1, true, 0.5f, {TL, TR}, {BL, BR}},
                      // A quarter from the top, clockwise: the top-right quarter.
                      FillCase{"Radial360TopClockwise", Method::Radial360, 2, true, 0.25f, {TR}, {TL, BL, BR}},
                      FillCase{"Radial360TopCounterClockwise", Method::Radial360, 2, false, 0.25f, {TL}, {TR, BL, BR}},
                      FillCase{"Radial360BottomThreeQuarters", Method::Radial360, 0, true, 0.75f, {BL, TL, TR}, {BR}},
                      FillCase{"Radial360Full", Method::Radial360, 1, true, 1.0f, {BL, TL, TR, BR}, {}},
                      // About the bottom edge's middle, clockwise from the left.
                      FillCase{"Radial180BottomClockwise", Method::Radial180, 0, true, 0.5f, {BL, TL}, {TR, BR}},
                      FillCase{
                          "Radial180BottomCounterClockwise", Method::Radial180, 0, false, 0.5f, {BR, TR}, {BL, TL}},
                      // About the bottom-left corner, clockwise from upright: the upper
                      // half of the square first.
                      FillCase{"Radial90BottomLeftClockwise", Method::Radial90, 0, true, 0.5f, {TL}, {BR}},
                      FillCase{"Radial90BottomLeftCounterClockwise", Method::Radial90, 0, false, 0.5f, {BR}, {TL}},
                      FillCase{"Radial90TopRightClockwise", Method::Radial90, 2, true, 0.5f, {BR}, {TL}},
                      FillCase{"EmptyDrawsNothing", Method::Radial360, 0, true, 0.0f, {}, {BL, TL, TR, BR}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace client_test
