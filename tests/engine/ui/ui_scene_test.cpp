/*
 * Builds a small screen from JSON scene data and checks that the loaded widgets hold converted,
 * range-checked values and answer input. The loader first fills a list of root objects. They
 * become reachable by path only once the world has taken them over, so attaching comes before each
 * lookup. The last step sends a tap through the event system, so that one widget's bound call
 * changes another.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/io/scene_loader.h"
#include "ui_test_fixture.h"

namespace uitest {
namespace {

// A small screen as a scene file writes it: the field and enum names are the
// ones scene data uses, and a button's bound call reaches another widget.
constexpr const char* kScene = R"({"objects": [{"name": "Canvas", "components": [
    {"type": "Canvas", "fields": {"scaleMode": "ScaleWithScreenSize", "referenceResolution": [400, 300],
                                  "matchWidthOrHeight": 0.5, "sortingOrder": 2}}],
  "children": [
    {"name": "Health", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                             "anchoredPosition": [10, 10], "sizeDelta": [100, 20]}},
        {"type": "Image", "fields": {"type": "Filled", "fillMethod": "Horizontal", "fillAmount": 2.5,
                                     "color": [1, 0, 0, 1], "raycastTarget": false}}]},
    {"name": "Sound", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -100]}},
        {"type": "Toggle", "fields": {"isOn": true}}]},
    {"name": "Damage", "components": [
        {"type": "Slider", "fields": {"minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 3.6}}]},
    {"name": "Mute", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                             "sizeDelta": [80, 40]}},
        {"type": "Image", "fields": {}},
        {"type": "Button", "fields": {"interactable": true, "targetGraphic": "./",
            "pressedColor": [0.5, 0.5, 0.5, 1],
            "onClick": [{"target": "/Canvas/Sound", "component": "Toggle", "op": "setIsOn", "arg": false}]}},
        {"type": "Text", "fields": {"text": "Mute", "fontSize": 18, "alignment": "MiddleCenter", "bold": true}}]}
  ]}]})";

TEST_F(UiTest, SceneFilesBuildWidgetsThatWork) {
    SceneLoader loader(world, types, nullptr);
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<std::string> errors;
    // A failed build ends the test here, because the lines below dereference lookups without a
    // null check. The first loader error becomes the message, and the empty check keeps the
    // indexing valid when there is none.
    ASSERT_TRUE(loader.build(Json::parse(kScene), "menu.json", roots, errors)) << (errors.empty() ? "" : errors[0]);
    for (auto& root : roots) world.attach(std::move(root));

    Image& health = *world.find("Canvas/Health")->getComponent<Image>();
    EXPECT_EQ(health.type, Image::Type::Filled);
    EXPECT_EQ(health.fillMethod, Image::FillMethod::Horizontal);
    // The scene asks for 2.5, so loading has to limit the amount to 1 just as the setter does.
    EXPECT_FLOAT_EQ(health.fillAmount(), 1);
    // Scale 2 on an 800 x 600 screen for a 400 x 300 layout.
    EXPECT_EQ(health.rectTransform()->screenRect(), (UiRect{20, 20, 200, 40}));
    // 3.6 lies inside 0 to 10 and wholeNumbers rounds it to 4.
    EXPECT_FLOAT_EQ(world.find("Canvas/Damage")->getComponent<Slider>()->value(), 4);

    Toggle& sound = *world.find("Canvas/Sound")->getComponent<Toggle>();
    // The toggle has to start on, or finding it off after the tap would prove nothing.
    ASSERT_TRUE(sound.isOn());
    // Mute is anchored at the canvas centre, so the tap lands on it. Its onClick entry then calls
    // setIsOn with false on /Canvas/Sound.
    tap({400, 300});  // the middle of the screen: the mute button
    EXPECT_FALSE(sound.isOn());
}

}  // namespace
}  // namespace uitest
