// A world with an 800 x 600 screen and helpers that build widgets at pixel
// rectangles, for the UI tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace uitest {

using namespace engine;

inline constexpr int kMouse = UiEventSystem::kMousePointer;

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        log.setEchoToStderr(false);
        registerEngineTypes(types);
        world.screen().setSize(800, 600);
    }

    // A canvas of one unit per pixel, so rects read as screen pixels.
    Canvas& makeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        SceneObject& o = world.createObject(name);
        Canvas& c = o.addComponent<Canvas>();
        c.scaleMode = Canvas::ScaleMode::ConstantPixelSize;
        c.sortingOrder = sortingOrder;
        return c;
    }

    // An object whose rect is `r` inside its parent's rect (anchored at the
    // parent's lower-left corner, pivot at its own).
    SceneObject& makeRect(const std::string& name, SceneObject& parent, UiRect r) {
        SceneObject& o = world.createObject(name, &parent);
        RectTransform& rt = o.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = Vec2(0);
        rt.pivot = Vec2(0);
        rt.anchoredPosition = r.min();
        rt.sizeDelta = r.size();
        return o;
    }

    Image& makeImage(const std::string& name, SceneObject& parent, UiRect r) {
        return makeRect(name, parent, r).addComponent<Image>();
    }

    Button& makeButton(const std::string& name, SceneObject& parent, UiRect r, int* clicks = nullptr) {
        SceneObject& o = makeRect(name, parent, r);
        o.addComponent<Image>();
        Button& b = o.addComponent<Button>();
        if (clicks) b.onClick.addListener([clicks] { ++*clicks; });
        return b;
    }

    UiEventSystem& events() { return UiEventSystem::of(world); }

    void tap(Vec2 p, int pointer = kMouse) {
        events().pointerDown(pointer, p);
        events().pointerUp(pointer, p);
    }

    // Moves a pressed pointer in `steps` equal moves, one frame after each.
    void dragBy(int pointer, Vec2 from, Vec2 by, int steps, float dt = 1 / 60.f) {
        for (int i = 1; i <= steps; ++i) {
            events().pointerMove(pointer, from + by * (float(i) / float(steps)));
            world.step(dt);
        }
    }

    Log log;
    TypeRegistry types;
    World world{{.log = &log, .types = &types}};
};

}  // namespace uitest
