#include "client/input_mapper.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "engine/ui/ui_event_system.h"

namespace covert::client {
namespace {

constexpr int kMouse = engine::UiEventSystem::kMousePointer;

// The button names of the keys that have one.
const char* buttonOfKey(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_LCTRL:
            return "Fire1";
        case SDL_SCANCODE_LALT:
            return "Fire2";
        case SDL_SCANCODE_LSHIFT:
            return "Fire3";
        case SDL_SCANCODE_SPACE:
            return "Jump";
        case SDL_SCANCODE_RETURN:
            return "Submit";
        case SDL_SCANCODE_ESCAPE:
            return "Cancel";
        default:
            return nullptr;
    }
}

// "Fire1".."Fire3" follow a key and a mouse button each.
const char* const kFireOfMouse[3] = {"Fire1", "Fire2", "Fire3"};
const SDL_Scancode kFireKey[3] = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_LSHIFT};

// SDL numbers the buttons left 1, middle 2, right 3.
int mouseButtonOf(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

void InputMapper::setWindowSize(int width, int height, int pixelWidth, int pixelHeight) {
    m_width = width > 0 ? width : 1;
    m_height = height > 0 ? height : 1;
    m_pixelWidth = pixelWidth > 0 ? pixelWidth : 1;
    m_pixelHeight = pixelHeight > 0 ? pixelHeight : 1;
}

engine::Vec2 InputMapper::toScreen(float x, float y) const {
    const float sx = float(m_pixelWidth) / float(m_width), sy = float(m_pixelHeight) / float(m_height);
    // Row y from the top is row height - 1 - y from the bottom.
    return {x * sx, float(m_pixelHeight) - 1.0f - y * sy};
}

void InputMapper::beginFrame() { m_motion = engine::Vec2(0); }

void InputMapper::key(SDL_Scancode code, bool down) {
    if (down)
        m_keys.insert(code);
    else
        m_keys.erase(code);
    if (const char* name = buttonOfKey(code)) {
        // A button held by its key or by its mouse button stays down.
        bool held = down;
        for (int b = 0; b < 3; ++b)
            if (kFireKey[b] == code) held = held || m_mouseDown[b];
        m_world.input().setButton(name, held);
    }
}

void InputMapper::button(int b, bool down) {
    m_mouseDown[b] = down;
    m_world.input().setMouseButton(b, down);
    m_world.input().setButton(kFireOfMouse[b], down || m_keys.contains(kFireKey[b]));
}

int InputMapper::fingerPointer(SDL_FingerID id, bool allocate) {
    if (auto it = m_fingers.find(id); it != m_fingers.end()) return it->second;
    if (!allocate) return -2;
    int pointer = 0;
    while (std::any_of(m_fingers.begin(), m_fingers.end(), [&](const auto& f) { return f.second == pointer; }))
        ++pointer;
    m_fingers.emplace(id, pointer);
    return pointer;
}

void InputMapper::finger(const SDL_TouchFingerEvent& e) {
    engine::UiEventSystem& ui = engine::UiEventSystem::of(m_world);
    const engine::Vec2 p = toScreen(e.x * float(m_width), e.y * float(m_height));
    const bool isMouseFinger = m_hasMouseFinger && m_mouseFinger == e.fingerId;
    switch (e.type) {
        case SDL_FINGERDOWN: {
            const int pointer = fingerPointer(e.fingerId, true);
            if (!m_hasMouseFinger && !m_mouseDown[0]) {
                m_hasMouseFinger = true;
                m_mouseFinger = e.fingerId;
                m_world.input().setMousePosition(p);
                button(0, true);
            }
            ui.pointerDown(pointer, p);
            break;
        }
        case SDL_FINGERMOTION: {
            const int pointer = fingerPointer(e.fingerId, true);
            if (isMouseFinger) {
                m_world.input().setMousePosition(p);
                m_motion += engine::Vec2(e.dx * float(m_pixelWidth), -e.dy * float(m_pixelHeight));
            }
            ui.pointerMove(pointer, p);
            break;
        }
        case SDL_FINGERUP: {
            const int pointer = fingerPointer(e.fingerId, false);
            if (isMouseFinger) {
                m_world.input().setMousePosition(p);
                button(0, false);
                m_hasMouseFinger = false;
            }
            if (pointer >= 0) {
                ui.pointerUp(pointer, p);
                ui.pointerExit(pointer);
                m_fingers.erase(e.fingerId);
            }
            break;
        }
        default:
            break;
    }
}

void InputMapper::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!event.key.repeat) key(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            const engine::Vec2 p = toScreen(float(event.motion.x), float(event.motion.y));
            const float sx = float(m_pixelWidth) / float(m_width), sy = float(m_pixelHeight) / float(m_height);
            m_motion += engine::Vec2(float(event.motion.xrel) * sx, -float(event.motion.yrel) * sy);
            m_world.input().setMousePosition(p);
            engine::UiEventSystem::of(m_world).pointerMove(kMouse, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const int b = mouseButtonOf(event.button.button);
            if (b < 0) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const engine::Vec2 p = toScreen(float(event.button.x), float(event.button.y));
            m_world.input().setMousePosition(p);
            button(b, down);
            if (b == 0) {
                engine::UiEventSystem& ui = engine::UiEventSystem::of(m_world);
                if (down)
                    ui.pointerDown(kMouse, p);
                else
                    ui.pointerUp(kMouse, p);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(event.tfinger);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) engine::UiEventSystem::of(m_world).pointerExit(kMouse);
            // Keys released while another window had the focus never arrive.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                for (SDL_Scancode code : std::set<SDL_Scancode>(m_keys)) key(code, false);
                for (int b = 0; b < 3; ++b)
                    if (m_mouseDown[b]) button(b, false);
            }
            break;
        default:
            break;
    }
}

void InputMapper::endFrame() {
    auto held = [&](SDL_Scancode a, SDL_Scancode b) { return m_keys.contains(a) || m_keys.contains(b); };
    const float h = float(held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT)) - float(held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT));
    const float v = float(held(SDL_SCANCODE_W, SDL_SCANCODE_UP)) - float(held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN));
    engine::Input& input = m_world.input();
    input.setAxis("Horizontal", h);
    input.setAxis("Vertical", v);
    input.setAxis("Mouse X", m_motion.x * kMouseAxisPerPixel * m_lookSensitivity);
    input.setAxis("Mouse Y", m_motion.y * kMouseAxisPerPixel * m_lookSensitivity * (m_invertLook ? -1.0f : 1.0f));
}

}  // namespace covert::client
