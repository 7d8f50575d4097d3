// InputRecorder: writes what a player does as an automation script that
// replays the run headless (docs/automation.md, "Recorded play").
//
// The front end tells it about every frame: beforeStep once the frame's
// input is in (it writes what changed since the last frame), afterStep once
// the world has stepped. Pointer events go through pointer() as they reach
// the UI, so their order among the input's changes is kept. Frames in which
// nothing changed become one `frames N`. Whether the input is touch is
// written as the kit's `touch-input` command whenever it changes.
//
// It diffs the input against a copy that replays the lines it has written,
// so a press and release within one frame comes out as both (the replay
// sees the same edges), and nothing is written twice.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

class World;

class InputRecorder {
public:
    InputRecorder(World& world, std::ostream& out);

    // The lines a fresh run needs to start where this one does: the frame
    // step, the seed, the stored preferences and the screen's size.
    void writeStart(double dt, uint64_t seed);
    // A command of its own, with its tokens quoted as the script needs.
    void command(const std::vector<std::string>& tokens);
    void comment(const std::string& text);
    // The input as it is now is where the replay is too (after a script
    // both ran).
    void syncInput();

    void beforeStep();
    void afterStep();
    // action: "down", "move", "up" or "exit" (no position).
    void pointer(int pointerId, const char* action, Vec2 position);

    // The frames still pending, then expectations on where the run ended
    // (the scene and the stored preferences), so a replay that drifts fails.
    void finish();

    // A token as the script parser reads it back.
    static std::string quote(const std::string& token);
    // A float that reads back to the same float.
    static std::string number(double value);

private:
    void writeInput();
    void writeLine(const std::string& text);
    void flushFrames();

    World& m_world;
    std::ostream& m_out;
    Input m_replayed;  // the input as the written lines leave it
    int m_width = 0, m_height = 0;
    int64_t m_pendingFrames = 0;
    std::vector<std::pair<std::string, int>> m_startPrefs;
    bool m_finished = false;
};

}  // namespace engine
