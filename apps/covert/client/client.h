// The window client, `covert play`: the same session as `covert run`, drawn
// in a window (or offscreen) and fed with the keyboard, mouse and touch, with
// sound. The engine knows nothing of it; it reads the engine's components
// and fills the engine's input, screen, screen capture and audio output.
//
//   covert play [--scene NAME] [--dt S] [--size WxH] [--gles]
//               [--offscreen] [--frames N] [--screenshot FILE]
//               [--script FILE [--then-play]] [--record FILE]
//
// Without --offscreen it needs a display and exits 2 without one (rather
// than let SDL fall back to an invisible window). With --offscreen it draws
// through EGL without any display. F12 in the window writes a screenshot to
// the data folder's screenshots/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace covert {

class Session;

struct ClientOptions {
    bool offscreen = false;
    std::optional<int64_t> frames;  // unset: until the window closes (offscreen: 600)
    std::string screenshot;         // a PNG of the last frame, when set
    int width = 1280;               // the window's size, or the offscreen picture's
    int height = 720;
    bool gles = false;  // OpenGL ES 3.0 instead of OpenGL 3.3 core
    // An automation script run before the first drawn frame, to put the game
    // where one wants to look at it (a level in play, a player in a room).
    std::string setup;
    // An automation script run in the window, every frame drawn; the run
    // ends with it (exit code as `covert script`) unless `thenPlay`.
    std::string script;
    bool thenPlay = false;
    // Where to write the player's input as a replayable script.
    std::string record;
};

void addClientOptions(CLI::App& play, ClientOptions& options);

// Plays the session from `scene` (empty: the game's start scene). `dt` is the
// frame step in seconds, or 0 for real time. Returns the process's exit code:
// 0, or 2 when there is no display, no GL, or the scene or screenshot fails.
int runClient(Session& session, const ClientOptions& options, const std::string& scene, double dt);

}  // namespace covert
