/*
 * Keeps a shadow copy of the input and gives it, one for one, the same changes it writes out as
 * commands, so the difference between the shadow and the live input is what still has to be
 * written. Before each step the differences go out as commands. After it the shadow ends its frame
 * and a counter goes up instead of a line being written. The next command or comment turns that
 * counter into one line first, which keeps the text in the order things happened. At the end the
 * same writer adds expectations that a replay can be checked against.
 */
#include "engine/automation/input_recorder.h"

#include <cstdio>

#include "engine/prefs/preference_store.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// The presses and releases that take `replayed` to `real`, edges included;
// `set` applies one to the replayed copy and writes it.
template <typename Set>
void matchButton(const Input::ButtonState& real, const Input::ButtonState& replayed, Set set) {
    // Works on a copy, since `set` may change the very entry that `replayed` refers to.
    Input::ButtonState shadow = replayed;
    // At most down-up-down (or up-down-up) in one frame can be told apart.
    for (int i = 0; i < 3 && !(shadow == real); ++i) {
        // True while the real state had an edge this frame that the shadow has not shown yet. A
        // button held before and after but tapped up in between differs only by its edges: the
        // first pass writes the release, the second the press, and then both states are equal.
        const bool needEdge = (real.pressedThisFrame && !shadow.pressedThisFrame) ||
                              (real.releasedThisFrame && !shadow.releasedThisFrame);
        if (shadow.down && (!real.down || needEdge)) {
            shadow.down = false;
            shadow.releasedThisFrame = true;
            set(false);
        } else if (!shadow.down && (real.down || needEdge)) {
            shadow.down = true;
            shadow.pressedThisFrame = true;
            set(true);
        } else {
            // Down agrees and no edge is owed, so another press or release could not bring the two
            // closer.
            break;
        }
    }
}

}  // namespace

// The shadow starts from the input as it is now, so buttons already held are not written as fresh
// presses.
InputRecorder::InputRecorder(World& world, std::ostream& out)
    : m_world(world),
      m_out(out),
      m_replayed(world.input()),
      m_width(world.screen().width()),
      m_height(world.screen().height()) {}

std::string InputRecorder::quote(const std::string& token) {
    // An empty token would vanish, a leading # could start a comment, a leading quote would open a
    // quoted token, and a space or tab would split it. For example, `say "hi"` becomes `"say
    // \"hi\""`.
    const bool plain = !token.empty() && token.front() != '#' && token.front() != '"' &&
                       token.find_first_of(" \t\"\\") == std::string::npos;
    if (plain) return token;
    std::string out = "\"";
    for (char c : token) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string InputRecorder::number(double value) {
    // Nine significant digits are enough to tell any two floats apart.
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

void InputRecorder::writeLine(const std::string& text) { m_out << text << '\n'; }

void InputRecorder::flushFrames() {
    if (m_pendingFrames == 0) return;
    writeLine("frames " + std::to_string(m_pendingFrames));
    m_pendingFrames = 0;
}

void InputRecorder::command(const std::vector<std::string>& tokens) {
    // The waiting frames ran before this command, so their line has to come first.
    flushFrames();
    std::string text;
    for (const std::string& t : tokens) text += (text.empty() ? "" : " ") + quote(t);
    writeLine(text);
}

void InputRecorder::comment(const std::string& text) {
    flushFrames();
    writeLine("# " + text);
}

void InputRecorder::writeStart(double dt, uint64_t seed) {
    char step[40];
    // Seventeen significant digits bring a double back exactly, so the replay steps by the same
    // amount.
    std::snprintf(step, sizeof step, "%.17g", dt);
    command({"dt", step});
    command({"seed", std::to_string(seed)});
    // Kept for finish(), which needs the starting keys to notice those deleted during the run.
    m_startPrefs = m_world.prefs().all();
    for (const auto& [key, value] : m_startPrefs) command({"prefs", key, std::to_string(value)});
    command({"screen", std::to_string(m_width), std::to_string(m_height)});
    // A replay starts on keys and mouse; a run that starts on touch says so.
    if (m_replayed.touchInput()) command({"touch-input", "on"});
}

void InputRecorder::syncInput() {
    m_replayed = m_world.input();
    m_width = m_world.screen().width();
    m_height = m_world.screen().height();
}

void InputRecorder::writeInput() {
    const Input& real = m_world.input();
    const Screen& screen = m_world.screen();
    // The stored size is updated with the command, so an unchanged size is not written again next
    // frame.
    if (screen.width() != m_width || screen.height() != m_height) {
        m_width = screen.width();
        m_height = screen.height();
        command({"screen", std::to_string(m_width), std::to_string(m_height)});
    }
    // Touch input changes what the game shows (its on-screen controls) and
    // which axes the front end leaves alone, so it replays as it came.
    if (real.touchInput() != m_replayed.touchInput()) {
        command({"touch-input", real.touchInput() ? "on" : "off"});
        m_replayed.setTouchInput(real.touchInput());
    }
    for (const auto& [name, value] : real.axes())
        if (m_replayed.axis(name) != value) {
            command({"axis", name, number(value)});
            m_replayed.setAxis(name, value);
        }
    static const Input::ButtonState kUp{};
    // A button the shadow has no entry for counts as up with no edges, so its first press is
    // written like any other.
    for (const auto& entry : real.buttons()) {
        const std::string& name = entry.first;
        const Input::ButtonState& state = entry.second;
        auto it = m_replayed.buttons().find(name);
        matchButton(state, it == m_replayed.buttons().end() ? kUp : it->second, [&](bool down) {
            command({"button", name, down ? "down" : "up"});
            m_replayed.setButton(name, down);
        });
    }
    if (real.mousePosition() != m_replayed.mousePosition()) {
        command({"mouse-position", number(real.mousePosition().x), number(real.mousePosition().y)});
        m_replayed.setMousePosition(real.mousePosition());
    }
    for (int b = 0; b < 3; ++b)
        matchButton(real.mouseButtonState(b), m_replayed.mouseButtonState(b), [&](bool down) {
            command({"mouse", std::to_string(b), down ? "down" : "up"});
            m_replayed.setMouseButton(b, down);
        });
}

void InputRecorder::beforeStep() { writeInput(); }

void InputRecorder::afterStep() {
    // Ends the shadow's frame too, so the edges of this frame are not taken for edges of the next
    // one.
    m_replayed.endFrame();
    ++m_pendingFrames;
}

void InputRecorder::pointer(int pointerId, const char* action, Vec2 position) {
    // Input that changed before this event must stand before it in the script.
    writeInput();
    if (std::string(action) == "exit")
        command({"pointer", std::to_string(pointerId), action});
    else
        command({"pointer", std::to_string(pointerId), action, number(position.x), number(position.y)});
}

void InputRecorder::finish() {
    if (m_finished) return;
    m_finished = true;
    flushFrames();
    writeLine("# Where the recorded run ended.");
    command({"expect-scene", m_world.activeSceneName()});
    const auto prefs = m_world.prefs().all();
    for (const auto& [key, value] : prefs) command({"expect-prefs", key, std::to_string(value)});
    // A key that was there at the start and is gone now gets a `missing` expectation; without it,
    // a replay that failed to delete the key would still pass.
    for (const auto& [key, value] : m_startPrefs) {
        bool kept = false;
        for (const auto& p : prefs) kept = kept || p.first == key;
        if (!kept) command({"expect-prefs", key, "missing"});
    }
    m_out.flush();
}

}  // namespace engine
