// Input, the screen and the application, as the front end fills them in.
//
// The front end writes axes, buttons and the pointer before each frame; the
// world clears the "this frame" edges at the end of it. Behaviours only read.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class Input {
public:
    // Named axes ("Horizontal", "Vertical" in -1..1; "Mouse X", "Mouse Y" the
    // frame's motion); 0 when unset.
    float axis(std::string_view name) const;
    void setAxis(std::string_view name, float value);

    // Named buttons ("Fire1", "Jump", ...).
    bool button(std::string_view name) const;
    bool buttonDown(std::string_view name) const;  // went down this frame
    bool buttonUp(std::string_view name) const;    // went up this frame
    void setButton(std::string_view name, bool down);

    // Mouse buttons: 0 left, 1 right, 2 middle.
    bool mouseButton(int button) const;
    bool mouseButtonDown(int button) const;
    bool mouseButtonUp(int button) const;
    void setMouseButton(int button, bool down);
    // Pixels from the bottom-left corner of the screen.
    Vec2 mousePosition() const { return m_mousePosition; }
    void setMousePosition(Vec2 position) { m_mousePosition = position; }

    // Whether the game wants the pointer captured (hidden, reporting only
    // motion) as a first-person view does while it is played. Front ends
    // with a pointer apply it; while it is captured, mouse buttons act on
    // the game and never on the UI.
    bool cursorLocked() const { return m_cursorLocked; }
    void setCursorLocked(bool locked) { m_cursorLocked = locked; }

    // Whether the player is using a touch screen (the last input came from a
    // finger); games show their on-screen controls then.
    bool touchInput() const { return m_touchInput; }
    void setTouchInput(bool touch) { m_touchInput = touch; }

    // Forgets the edges of this frame; the world calls it at the end of a frame.
    void endFrame();

    // Everything at once, for recording what a player did.
    struct ButtonState {
        bool down = false;
        bool pressedThisFrame = false;
        bool releasedThisFrame = false;
        bool operator==(const ButtonState&) const = default;
    };
    const std::map<std::string, float, std::less<>>& axes() const { return m_axes; }
    const std::map<std::string, ButtonState, std::less<>>& buttons() const { return m_buttons; }
    const ButtonState& mouseButtonState(int button) const { return m_mouse[button < 0 || button > 2 ? 0 : button]; }

private:
    std::map<std::string, float, std::less<>> m_axes;
    std::map<std::string, ButtonState, std::less<>> m_buttons;
    ButtonState m_mouse[3];
    Vec2 m_mousePosition{0};
    bool m_cursorLocked = false;
    bool m_touchInput = false;
};

// Takes a picture of what is on screen. Front ends that draw provide one.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // Writes a PNG of the current frame at `superSize` times the screen size.
    // False (with the reason in `error`) when it cannot.
    virtual bool capture(const std::filesystem::path& file, int superSize, std::string& error) = 0;
};

class Screen {
public:
    static constexpr int kNeverSleep = -1;

    int width() const { return m_width; }
    int height() const { return m_height; }
    void setSize(int width, int height) {
        m_width = width > 0 ? width : 1;
        m_height = height > 0 ? height : 1;
    }
    // Seconds of inactivity before the display dims, or kNeverSleep.
    int sleepTimeout() const { return m_sleepTimeout; }
    void setSleepTimeout(int value) { m_sleepTimeout = value; }

    void setCapture(ScreenCapture* capture) { m_capture = capture; }
    bool canCapture() const { return m_capture != nullptr; }
    // Headless (no capture provider) this fails with a reason.
    bool capture(const std::filesystem::path& file, int superSize, std::string& error);

private:
    int m_width = 1280;
    int m_height = 720;
    int m_sleepTimeout = 0;
    ScreenCapture* m_capture = nullptr;
};

class Application {
public:
    void quit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }
    // Where a desktop build keeps the player's data; set by the front end.
    const std::filesystem::path& dataDir() const { return m_dataDir; }
    void setDataDir(std::filesystem::path dir) { m_dataDir = std::move(dir); }

private:
    bool m_quitRequested = false;
    std::filesystem::path m_dataDir;
};

}  // namespace engine
