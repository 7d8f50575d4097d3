/*
 * Checks images, toggles and sliders built in code through the fixture, without a scene file. The
 * tests set a value, then compare what the widget stored, which listeners ran and where its
 * rectangles ended up. The canvas uses one unit per pixel, so expected sizes can be read directly
 * as pixels.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "ui_test_fixture.h"

namespace uitest {
namespace {

// Answers each object lookup with an error and null. That is enough of a context for writing a
// plain number, which refers to no object.
class NoObjects final : public ValueContext {
public:
    SceneObject* resolveObject(std::string_view, std::string& error) override {
        error = "no objects";
        return nullptr;
    }
};

// One input and the amount expected back from it. GoogleTest finds PrintTo by argument lookup and
// uses it to show the input when a case fails.
struct FillCase {
    float given;
    float stored;
    friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.given; }
};

class FillAmount : public UiTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillAmount, IsClampedFromCodeAndFromSceneData) {
    Image& image = makeImage("Bar", makeCanvas().object(), {0, 0, 10, 10});
    image.setFillAmount(GetParam().given);
    EXPECT_FLOAT_EQ(image.fillAmount(), GetParam().stored);

    // Moves the amount away from the setter's result. None of the cases expects 0.5, so the second
    // check passes only if writeField stored something.
    image.setFillAmount(0.5f);
    const FieldDesc* field = componentType<Image>().findField("fillAmount");
    ASSERT_NE(field, nullptr);
    NoObjects context;
    std::vector<ValueError> errors;
    writeField(*field, &image, Json(GetParam().given), context, "fillAmount", errors);
    if (std::isnan(GetParam().given)) return;  // JSON has no NaN
    EXPECT_TRUE(errors.empty());
    EXPECT_FLOAT_EQ(image.fillAmount(), GetParam().stored);
}

// NaN has its own case because comparisons with it are false, which lets it slip through a clamp
// built from plain comparisons; the expected result is 0.
INSTANTIATE_TEST_SUITE_P(Cases, FillAmount,
                         ::testing::Values(FillCase{-0.5f, 0}, FillCase{0, 0}, FillCase{0.3f, 0.3f}, FillCase{1, 1},
                                           FillCase{1.7f, 1}, FillCase{std::numeric_limits<float>::quiet_NaN(), 0}));

TEST_F(UiTest, SetNativeSizeTakesTheLoadedPicturesSize) {
    Image& image = makeImage("Icon", makeCanvas().object(), {0, 0, 10, 10});
    RectTransform& rt = *image.rectTransform();
    // Stretches the image across its parent. With anchors apart, sizeDelta is added to the
    // parent's size, so setNativeSize must also bring the anchors together to get exactly 64 x 32.
    rt.anchorMax = {1, 1};

    image.sprite.name = "sprites/lock.png";  // named but not loaded: nothing to measure
    image.setNativeSize();
    EXPECT_EQ(rt.sizeDelta, Vec2(10, 10));
    EXPECT_EQ(rt.anchorMax, Vec2(1, 1));

    auto texture = std::make_shared<Texture>();
    texture->width = 64;
    texture->height = 32;
    image.sprite.texture = texture;
    image.setNativeSize();
    EXPECT_EQ(rt.sizeDelta, Vec2(64, 32));
    EXPECT_EQ(rt.anchorMax, rt.anchorMin);
    EXPECT_EQ(rt.screenRect().size(), Vec2(64, 32));
}

TEST_F(UiTest, ToggleNotifiesOnlyWhenItsValueChanges) {
    Toggle& toggle = world.createObject("Toggle").addComponent<Toggle>();
    int sceneCalls = 0;
    std::vector<bool> values;
    toggle.onValueChanged.addListener([&] { ++sceneCalls; });
    toggle.valueChanged.add([&](bool on) { values.push_back(on); });

    toggle.setIsOn(true);  // already on
    toggle.setIsOn(false);
    toggle.setIsOnWithoutNotify(true);
    // The silent call put the toggle back on, so this flip turns it off and notifies. With the
    // earlier setIsOn(false) that makes two notifications, both carrying false.
    toggle.flip();
    EXPECT_EQ(sceneCalls, 2);
    EXPECT_EQ(values, (std::vector<bool>{false, false}));

    toggle.interactable = false;
    // flip respects interactable: the value stays false and no third notification is added.
    toggle.flip();
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(values.size(), 2u);
}

TEST_F(UiTest, SliderKeepsItsValueInRangeAndItsBarsInStep) {
    SceneObject& root = makeRect("Slider", makeCanvas().object(), {100, 100, 200, 20});
    Slider& slider = root.addComponent<Slider>();
    // The fill bar has no size of its own, so its width comes from its anchors alone, which the
    // slider moves.
    RectTransform& fill = *makeRect("Fill", root, {0, 0, 0, 0}).getComponent<RectTransform>();
    fill.anchorMin = {0, 0};
    fill.anchorMax = {0, 1};
    fill.sizeDelta = Vec2(0);
    slider.fillRect = &fill;
    std::vector<float> values;
    slider.valueChanged.add([&](float v) { values.push_back(v); });

    slider.setMaxValue(10);
    slider.setValue(4);
    slider.setValue(14);    // clamped to 10
    slider.setValue(10);    // no change, no notification
    slider.setMaxValue(5);  // range shrinks: value follows, silently
    EXPECT_EQ(values, (std::vector<float>{4, 10}));
    EXPECT_FLOAT_EQ(slider.value(), 5);

    slider.setWholeNumbers(true);
    // With the range now 0 to 5, 2.6 rounds to 3. That is 3/5 = 0.6 of the way, and 0.6 of the 200
    // pixel slider gives a bar 120 wide.
    slider.setValue(2.6f);
    EXPECT_FLOAT_EQ(slider.value(), 3);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.6f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.6f);
    EXPECT_NEAR(fill.screenRect().width, 120, 1e-3f);

    slider.direction = Slider::Direction::RightToLeft;
    // Even the silent setter has to move the bar. 1 of 5 is 0.2, measured from the right edge, so
    // the bar runs from 0.8 to 1.
    slider.setValueWithoutNotify(1);
    EXPECT_FLOAT_EQ(fill.anchorMin.x, 0.8f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 1);
}

}  // namespace
}  // namespace uitest
