// The front end's screens at a desktop window and at a phone's screen: every
// label fits its rectangle as the client's font draws it, and every button
// is a touch target of at least 7 mm on the phone.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/text_renderer.h"
#include "client_fixture.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using client_test::DrawingTest;

// The test opens each menu scene at each screen size in a session of its own, then measures what
// the layout produced. Labels are rendered by the client's TextRenderer at their final pixel size,
// and the image is compared with the label's rectangle. Button rectangles are measured only on the
// touch screen. The two constants turn a physical size into pixels, so the touch limit depends on
// the assumed density, not on the resolution.
constexpr float kPhoneDpi = 400;  // a 6.5 inch phone at 2400 x 1080
constexpr float kMinTouchMm = 7;

// A screen size in pixels, and whether its buttons must be large enough for a finger.
struct Screen {
    int width, height;
    bool touch;
};

const char* const kMenuScenes[] = {"MainMenu", "ControlSelection", "LevelSelection", "CharacterSelection",
                                   "WeaponSelection"};
const Screen kScreens[] = {{1280, 720, false}, {2400, 1080, true}};

// Unlike makeSession, this leaves the asset folder at its default instead of pointing it at the
// tests' data. The scratch folder is emptied on each call, so a menu starts without progress saved
// by the one before. The few steps let the scene run before its layout is measured.
std::unique_ptr<covert::Session> menuSession(const std::string& scene, const Screen& screen) {
    covert::SessionOptions o;
    o.dataDir = client_test::scratchDir();
    o.echoLog = false;
    auto session = std::make_unique<covert::Session>(o);
    session->world().screen().setSize(screen.width, screen.height);
    session->requestStart(scene);
    EXPECT_TRUE(session->world().applyPendingLoad()) << scene;
    for (int i = 0; i < 3; ++i) session->world().step(1.0f / 60.0f);
    return session;
}

class MenuLayout : public DrawingTest {};

TEST_F(MenuLayout, LabelsFitAndButtonsAreTouchTargets) {
    startGl(covert::client::GlApi::Desktop);
    std::string error;
    auto text = covert::client::TextRenderer::create(error);
    ASSERT_TRUE(text) << error;
    for (const char* scene : kMenuScenes)
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height));
            // The session lives for one pass of the loop, so it is gone before the next one
            // empties the same scratch folder.
            auto session = menuSession(scene, screen);
            engine::World& world = session->world();
            // Inactive panels count too: they are what the player sees later.
            for (engine::Text* label : world.findObjectsOfType<engine::Text>(true)) {
                if (label->text.empty()) continue;
                auto* rect = label->object().getComponent<engine::RectTransform>();
                if (!rect) continue;
                const engine::UiRect r = rect->screenRect();
                // The font size is in the canvas's own units. Multiplying by the vertical UI scale
                // gives the size in screen pixels, the unit of the rectangle: a size of 20 at
                // scale 1.5 is rendered at 30.
                const float scale = engine::uiSpaceOf(label->object(), world.screen()).scale.y;
                covert::client::TextRequest request;
                request.text = label->text;
                request.pixelSize = int(std::lround(float(label->fontSize) * scale));
                request.bold = label->bold;
                // Wrapping at the rectangle's own width makes a long label grow in height, where
                // the height check catches it. The lower bound of 1 keeps the width positive for
                // an empty rectangle.
                request.wrapWidth = std::max(1, int(std::lround(r.width)));
                const covert::client::TextImage* image = text->render(request, world.log());
                ASSERT_TRUE(image) << label->object().path();
                // The spare pixel absorbs rounding, as the wrap width is a whole number and the
                // rectangle's may not be.
                EXPECT_LE(float(image->width), r.width + 1) << label->object().path() << " \"" << label->text << "\"";
                EXPECT_LE(float(image->height), r.height + 1)
                    << label->object().path() << " \"" << label->text << "\" needs " << image->height << " of "
                    << r.height << " pixels";
            }
            if (!screen.touch) continue;
            // 7 mm / 25.4 x 400 is about 110 pixels. The shorter side has to reach it, so a button
            // of 300 x 100 fails.
            const float minPixels = kMinTouchMm / 25.4f * kPhoneDpi;
            for (engine::Button* button : world.findObjectsOfType<engine::Button>(true)) {
                auto* rect = button->object().getComponent<engine::RectTransform>();
                ASSERT_TRUE(rect) << button->object().path();
                const engine::UiRect r = rect->screenRect();
                EXPECT_GE(std::min(r.width, r.height), minPixels)
                    << button->object().path() << " is " << r.width << " x " << r.height << " pixels";
            }
        }
}

}  // namespace
