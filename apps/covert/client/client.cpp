/*
 * Plays a session as a desktop program: it opens a window or an offscreen GL context, builds the
 * renderer, sound and input mapper on it, and then steps and draws the world until a limit, a quit
 * or a closed window. Every drawn frame goes through the playFrame lambda, which a script calls
 * with its own step and the play loop calls with the player's input. The settings store, the
 * recorder and the frame counter are shared by both callers. The option checks run at parsing
 * time, so runClient receives sizes that are already in range.
 */
#include "client/client.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <SDL.h>
#include <CLI/CLI.hpp>

#include "client/input_mapper.h"
#include "client/offscreen_context.h"
#include "client/renderer.h"
#include "client/sdl_audio.h"
#include "client/window.h"
#include "engine/automation/input_recorder.h"
#include "engine/components/audio_listener.h"
#include "game/menus/settings_values.h"
#include "run_options.h"
#include "session.h"

namespace covert {

using namespace covert::client;

namespace {

constexpr int64_t kOffscreenFrames = 600;  // ten seconds at the default step
constexpr double kLongestStep = 0.1;       // a stall is not played as one long frame

// The outputs are written on success alone, so refused text leaves the caller's defaults as they
// were.
bool parseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // The fourth conversion is there to catch trailing text: "1280x720" converts 3 items and
    // passes, "1280x720p" converts 4 and "1280x" converts 2, and both are refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

// The first screenshots/covert-N.png of the data folder that is not there yet.
std::filesystem::path nextScreenshot(const std::filesystem::path& dataDir) {
    const std::filesystem::path dir = dataDir / "screenshots";
    std::error_code ec;
    // The error_code forms do not throw. If the folder cannot be made or looked at, exists()
    // answers false, the loop ends with that name, and the failure shows up when the picture is
    // written.
    std::filesystem::create_directories(dir, ec);
    for (int n = 1;; ++n) {
        std::filesystem::path file = dir / ("covert-" + std::to_string(n) + ".png");
        if (!std::filesystem::exists(file, ec)) return file;
    }
}

// Puts the engine's silent defaults back when the client ends, since the
// session outlives it.
struct Unhook {
    engine::World& world;
    ~Unhook() {
        world.screen().setCapture(nullptr);
        world.provide<engine::AudioOutput>(std::make_shared<engine::AudioOutput>());
    }
};

}  // namespace

void addClientOptions(CLI::App& play, ClientOptions& o) {
    play.add_flag("--offscreen", o.offscreen, "Draw without a display (EGL's surfaceless platform)");
    // An optional keeps "not given" apart from 0: --frames 0 plays no frame, while leaving it out
    // selects the default.
    play.add_option("--frames", o.frames, "Frames to play, then stop (offscreen default: 600)")
        ->check(inRange(0, double(engine::RunLimits::kMaxFrames)));
    play.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file");
    // The validator runs before this callback, so the result of parseSize can be ignored here.
    play.add_option_function<std::string>(
            "--size", [&o](const std::string& text) { parseSize(text, o.width, o.height); },
            "Window (or offscreen picture) size, WxH (default 1280x720)")
        ->check(CLI::Validator(
            [](std::string& text) {
                int w = 0, h = 0;
                // CLI11 takes an empty string as accepted and any other as the message to show.
                return parseSize(text, w, h) ? std::string() : "expects WIDTHxHEIGHT, e.g. 1280x720";
            },
            "WxH"));
    play.add_flag("--gles", o.gles, "Use OpenGL ES 3.0 (the phone target's API) instead of OpenGL 3.3");
    play.add_option("--setup", o.setup, "Run this automation script before the first drawn frame");
    auto* script = play.add_option("--script", o.script, "Run this automation script, drawing every frame it runs");
    play.add_flag("--then-play", o.thenPlay, "After the script, play on with the keyboard, mouse and touch")
        ->needs(script);
    play.add_option("--record", o.record,
                    "Write what the player does as a script that replays the run headless (plays at a fixed step)");
}

// The locals are declared in the order they lean on each other, context first, then renderer,
// target and hooks, then recorder. Each early return therefore takes them down in reverse, with
// the GL context still there while GL objects are deleted. Keep that order when adding one.
int runClient(Session& session, const ClientOptions& o, const std::string& scene, double dt) {
    // Last out, after the window and the sound: SDL's own helpers (its
    // D-Bus connection) go with it.
    struct SdlQuit {
        ~SdlQuit() { SDL_Quit(); }
    } sdlQuit;
    engine::World& world = session.world();
    engine::Log& log = session.log();
    const GlApi api = o.gles ? GlApi::Es : GlApi::Desktop;
    std::string error;

    std::unique_ptr<OffscreenContext> offscreen;
    std::unique_ptr<Window> window;
    if (o.offscreen) {
        offscreen = OffscreenContext::create(api, error);
        if (!offscreen) {
            std::fprintf(stderr, "covert play: cannot draw offscreen: %s\n", error.c_str());
            return 2;
        }
        log.info("drawing offscreen with " + offscreen->description());
    } else {
        if (Window::displayNamed())
            window = Window::open("Covert", o.width, o.height, api, error);
        else
            error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        if (!window) {
            std::fprintf(stderr,
                         "covert play: %s.\n"
                         "Run it from a desktop session or under xvfb-run, or draw without a window with "
                         "--offscreen (e.g. --offscreen --frames 120 --screenshot shot.png).\n",
                         error.c_str());
            return 2;
        }
        log.info("window on " + window->description());
    }

    // GL calls need a current context, so this comes after the window or the offscreen context.
    std::unique_ptr<Renderer> renderer = Renderer::create(api, error);
    if (!renderer) {
        std::fprintf(stderr, "covert play: cannot draw: %s\n", error.c_str());
        return 2;
    }
    // Stays empty until the first offscreen frame sizes it. Its destructor deletes GL objects, so
    // it must be declared after the context.
    RenderTarget offscreenTarget;

    // Declared before the audio and the capture but after the renderer and the window, so the
    // world is unhooked while those two still exist.
    Unhook unhook{world};
    std::shared_ptr<SdlAudioOutput> audio = SdlAudioOutput::open(world.assets(), log);
    // Without a sound device the pointer is null and the world keeps the output it had. Later uses
    // of audio test for this.
    if (audio) world.provide<engine::AudioOutput>(audio);
    FrameCapture capture(*renderer, world);
    world.screen().setCapture(&capture);

    InputMapper input(world);
    auto fitScreen = [&] {
        if (window) {
            // On a high-density display the window's units and its pixels differ, for example
            // 1280x720 units over 2560x1440 pixels. The world works in pixels; the mapper takes
            // both so it can convert event positions.
            const glm::ivec2 size = window->size(), pixels = window->pixelSize();
            world.screen().setSize(pixels.x, pixels.y);
            input.setWindowSize(size.x, size.y, pixels.x, pixels.y);
        } else {
            world.screen().setSize(o.width, o.height);
            input.setWindowSize(o.width, o.height, o.width, o.height);
        }
    };
    // The scene is loaded before the first playFrame, so the size has to be set here for the
    // loading code to find it.
    fitScreen();

    // A recording replays at one fixed step, so it is played at one.
    const bool recording = !o.record.empty();
    // Changing dt itself carries the fixed step to the recording's header, a script's run and the
    // play loop alike.
    if (recording && dt <= 0) dt = 1.0 / 60.0;
    std::unique_ptr<std::ofstream> recordFile;
    std::unique_ptr<engine::InputRecorder> recorder;
    if (recording) {
        // Opened before anything is played, so an unwritable path ends the run at once. An
        // existing recording is emptied.
        recordFile = std::make_unique<std::ofstream>(o.record, std::ios::binary | std::ios::trunc);
        if (!*recordFile) {
            std::fprintf(stderr, "covert play: cannot write the recording %s\n", o.record.c_str());
            return 2;
        }
        // The recorder is given the stream by reference, so recordFile is declared first and
        // outlives it.
        recorder = std::make_unique<engine::InputRecorder>(world, *recordFile);
        recorder->comment("Recorded with covert play; replay with: covert script FILE --data-dir FRESH_FOLDER");
        recorder->writeStart(dt, session.seed());
    }

    // The settings screen writes the store; what it says is applied a few
    // times a second (a read is a query of the store).
    auto applySettings = [&] {
        const game::GameSettings settings = game::GameSettings::load(world.prefs());
        // Settings are percentages and the outputs take factors: a musicVolume of 80 becomes 0.8.
        if (audio) audio->setVolumes(float(settings.musicVolume) / 100.0f, float(settings.effectsVolume) / 100.0f);
        // The quality is read, changed in one field and written back, so its other fields keep
        // their values.
        RenderQuality quality = renderer->scene().quality();
        quality.shadows = settings.shadows;
        renderer->scene().setQuality(quality);
        renderer->setResolutionScale(float(settings.resolutionScale) / 100.0f);
        input.setLook(float(settings.lookSensitivity) / 100.0f, settings.invertLook);
        if (window) window->setFullscreen(settings.fullscreen);
    };

    // Counts the frames drawn under a script as well as those played. It grows at the end of
    // playFrame, so it stays 0 during the whole of the first frame.
    int64_t frame = 0;
    auto last = std::chrono::steady_clock::now();
    // playFrame returns false both for a closed window and for a failed picture; closed and failed
    // tell its callers which it was, since the exit code differs.
    bool reportedGlError = false, closed = false, failed = false;
    // One frame: the window's events (fed to the game only when the player
    // plays, not while a script drives the input), a step, a picture.
    auto playFrame = [&](double fixedStep, bool playerInput) -> bool {
        // Must come before the events are polled, because it clears the motion and wheel sums that
        // they add to.
        if (playerInput) input.beginFrame();
        bool screenshot = false;
        // Frame 0 is included, so the stored settings hold from the first picture. At 60 frames a
        // second this runs six times a second.
        if (frame % 10 == 0) applySettings();
        SDL_Event event;
        // The queue is drained under a script too, so closing the window and F12 keep working
        // while the player's input is ignored.
        while (window && SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) closed = true;
            if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_F12 && !event.key.repeat)
                screenshot = true;
            if (playerInput) input.handle(event);
        }
        // Leaves before the step, so the world does not advance after the window is closed.
        if (closed) return false;
        // Offscreen, a script's `screen` sets the picture's size; a window's
        // size is the window's.
        if (window || playerInput) fitScreen();
        // The axes come from the keys held after the last event, so this follows the polling and
        // precedes the step that reads them.
        if (playerInput) input.endFrame();
        if (audio) audio->setListening(engine::AudioListener::active(world) != nullptr);

        const auto now = std::chrono::steady_clock::now();
        double step = fixedStep;
        if (step <= 0) {
            // The first frame has no earlier one to measure from, and loading may have taken long
            // since `last` was set, so it gets 1/60 s.
            step = frame == 0 ? 1.0 / 60.0 : std::chrono::duration<double>(now - last).count();
            // A stall of 2 s is played as 0.1 s, and two frames in quick succession still give a
            // step above zero.
            step = std::min(std::max(step, 1e-4), kLongestStep);
        }
        // Kept up to date under a fixed step too, so when real-time play follows a script, its
        // first step measures one frame and not the whole script.
        last = now;
        // Script frames are left out of the recording, because the include command written for the
        // script already stands for them.
        if (recorder && playerInput) recorder->beforeStep();
        world.step(float(step));
        // The game asks for the cursor during its step, so the request is applied after it. A
        // pointer exit sent from here still reaches the recorder before afterStep.
        if (window) input.applyCursorLock();
        if (recorder && playerInput) recorder->afterStep();
        if (audio) audio->place(world);

        if (window) {
            renderer->drawFrame(world, 0);
            window->present();
        } else {
            // Costs next to nothing while the size is unchanged, and follows a script that changes
            // the screen's size between frames.
            if (!offscreenTarget.resize(world.screen().width(), world.screen().height(), error)) {
                std::fprintf(stderr, "covert play: %s\n", error.c_str());
                failed = true;
                return false;
            }
            renderer->drawFrame(world, offscreenTarget.framebuffer());
        }
        // Errors are read every frame but logged once, so a fault that repeats does not flood the
        // log. The number is frame + 1 because the counter starts at 0.
        if (GLenum e = glGetError(); e != GL_NO_ERROR && !reportedGlError) {
            log.warning("GL reported error " + std::to_string(e) + " while drawing frame " + std::to_string(frame + 1));
            reportedGlError = true;
        }
        if (screenshot) {
            const std::filesystem::path file = nextScreenshot(session.dataDir());
            if (renderer->capture(world, file, 1, error)) {
                log.info("screenshot " + file.string());
                // A bug report shows where the player took it.
                if (recorder && playerInput) recorder->command({"screenshot", file.filename().string()});
            } else {
                log.error("screenshot failed: " + error);
            }
        }
        ++frame;
        return true;
    };

    // With a script, the `scene` argument is not used: what gets loaded is up to the script.
    if (!o.script.empty()) {
        if (recorder) {
            // Beside the recording, or below its folder, the script is named
            // relatively, so the two can move together.
            std::error_code ec;
            const auto from = std::filesystem::absolute(o.record).parent_path();
            std::filesystem::path named = std::filesystem::proximate(o.script, from, ec);
            // With the recording in /a, the script /a/s/x.txt is named s/x.txt. For /b/x.txt the
            // relative name would start with "..", so the absolute path is written instead.
            if (ec || named.empty() || *named.begin() == "..") named = std::filesystem::absolute(o.script);
            recorder->command({"include", named.generic_string()});
        }
        // The script's runner calls back for each step, and playFrame does the stepping. Asking
        // the application to quit is how a closed window or a failed picture is passed back to the
        // script.
        const int code = session.runScriptFile(o.script, float(dt > 0 ? dt : 1.0 / 60.0), [&](float step) {
            if (!playFrame(step, false)) world.application().quit();
        });
        if (closed) log.info("the window closed before the script ended");
        // Tested ahead of the script's own code, so a failed picture gives 2 whatever the script
        // returned.
        if (failed) return 2;
        // Play goes on only after a script that succeeded, with --then-play and the window still
        // open. The screenshot is then left for the end of play.
        if (code != 0 || !o.thenPlay || closed) {
            if (recorder) recorder->finish();
            if (code == 0 && !o.screenshot.empty() && !renderer->capture(world, o.screenshot, 1, error)) {
                std::fprintf(stderr, "covert play: no screenshot: %s\n", error.c_str());
                return 2;
            }
            return code;
        }
        if (recorder) {
            // The script may have changed the step; play goes on at the client's.
            char step[40];
            // 17 significant digits are enough for a double to read back as exactly the same
            // value, so the replay steps as the play did.
            std::snprintf(step, sizeof step, "%.17g", dt);
            recorder->command({"dt", step});
            recorder->syncInput();
        }
    } else {
        if (recorder)
            recorder->command(scene.empty() ? std::vector<std::string>{"start"}
                                            : std::vector<std::string>{"load", scene});
        session.requestStart(scene);
        // The request is applied here and not left to the first step, so a set-up script finds the
        // scene in place and a scene that fails to load ends the run.
        if (!world.applyPendingLoad()) return 2;
        if (!o.setup.empty()) {
            // Set-up frames are not drawn; a recording replays them the same way.
            if (recorder) recorder->command({"include", std::filesystem::absolute(o.setup).generic_string()});
            // No callback is given, so playFrame is not involved and the frame counter stays at 0.
            // The first drawn step is then 1/60 s however long the set-up took.
            if (int code = session.runScriptFile(o.setup, 1.0f / 60.0f); code != 0) return code;
        }
    }
    // Joined up just for play: pointer events sent while a script ran belong to the included
    // script.
    input.setRecorder(recorder.get());

    // A limit of -1 means none. The limit counts played frames, so frames drawn by a script before
    // --then-play do not use it up.
    const int64_t limit = o.frames ? *o.frames : o.offscreen ? kOffscreenFrames : -1;
    for (int64_t played = 0; limit < 0 || played < limit; ++played) {
        if (!playFrame(dt, true)) break;
        // Tested after the frame, so the frame in which the game asks to quit is still drawn and
        // recorded.
        if (world.application().quitRequested()) break;
    }
    input.setRecorder(nullptr);
    if (failed) return 2;
    if (recorder) {
        recorder->finish();
        log.info("recorded " + std::to_string(frame) + " frames to " + o.record);
    }

    if (!o.screenshot.empty() && !renderer->capture(world, o.screenshot, 1, error)) {
        std::fprintf(stderr, "covert play: no screenshot: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

}  // namespace covert
