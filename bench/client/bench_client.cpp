// bench_client [--scene GamePlay] [--setup SCRIPT | --level N... | --all-levels] [--size 1280x720]
//              [--frames 300] [--warmup 30] [--mode both|scene|frame|boxes] [--boxes N] [--no-shadows]
//              [--gles] [--screenshot FILE] [--baseline-screenshot FILE]
//
// Frames per second of the window client drawing a scene offscreen (EGL,
// into a framebuffer object, each frame finished before the next), beside a
// baseline of the same binary drawing the frame's own triangles plainly: the
// meshes its first camera showed, at their world transforms, from that
// camera, one instanced call per distinct mesh, lit by one light without
// textures, lamps or shadows. A second baseline draws plain lit boxes in one
// instanced call, as many triangles as the scene's cameras drew (or --boxes
// N). --setup runs
// an automation script first, to measure a level in play rather than its
// objective screen; --level N does the same for mission level N (several
// levels, or --all-levels, measure each and name the busiest). The world is not stepped while
// measuring: this is the cost of drawing what the engine describes (the
// walk over the scene, the UI and its text, every camera) against the raw
// draw. Prints one line per mode and the ratio, then a RESULT line.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>

#include <CLI/CLI.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "client/offscreen_context.h"
#include "client/renderer.h"
#include "engine/automation/script_runner.h"
#include "engine/components/mesh_renderer.h"
#include "session.h"

namespace {

using covert::client::GlApi;
using covert::client::MeshInstance;
using Clock = std::chrono::steady_clock;

struct Measured {
    double fps = 0;
    double msPerFrame = 0;
    // Processor time of every thread (the rasteriser's included) per frame:
    // the work a frame takes, which other programs on the machine slow less
    // than they slow the wall clock.
    double cpuMsPerFrame = 0;
    // The drawing thread alone: the wall-clock time from the frame's start
    // until it is handed over to be finished (the waits on the rasteriser's
    // threads for a pass into another target included), and that thread's
    // own processor time in the whole frame (llvmpipe sets up vertices and
    // triangles there, before its threads shade the pixels).
    double submitMsPerFrame = 0;
    double drawThreadMsPerFrame = 0;
};

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

template <class Draw>
Measured measure(int warmup, int frames, Draw draw) {
    for (int i = 0; i < warmup; ++i) draw();
    glFinish();
    const auto start = Clock::now();
    const double cpuStart = processorSeconds(), threadStart = threadSeconds();
    double submitted = 0;
    for (int i = 0; i < frames; ++i) {
        const auto frameStart = Clock::now();
        draw();
        submitted += std::chrono::duration<double>(Clock::now() - frameStart).count();
        // llvmpipe draws when it must: make each frame really happen.
        glFinish();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return {frames / seconds, seconds * 1000.0 / frames, (processorSeconds() - cpuStart) * 1000.0 / frames,
            submitted * 1000.0 / frames, (threadSeconds() - threadStart) * 1000.0 / frames};
}

size_t countRenderers(engine::World& world) {
    size_t n = 0;
    world.forEachObject(
        [&](engine::SceneObject& o) {
            for (auto* r : o.getComponents<engine::MeshRenderer>()) n += r->enabled() ? 1 : 0;
            return true;
        },
        false);
    return n;
}

// The picture last drawn into `framebuffer`, as it was measured.
void writeTarget(GLuint framebuffer, int width, int height, const std::string& file) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    std::string error;
    if (!covert::client::writePng(file, width, height, covert::client::readPixelsTopDown(width, height), error))
        std::fprintf(stderr, "bench_client: %s\n", error.c_str());
}

// Each frame of a baseline: the target cleared, then `draw` under one light from above.
template <class Draw>
Measured measurePlain(GLuint framebuffer, int width, int height, int warmup, int frames, Draw draw) {
    covert::client::SceneLights lights;
    lights.directional.emplace_back(glm::normalize(glm::vec3(-0.3f, -1.0f, 0.45f)), glm::vec3(0.75f));
    return measure(warmup, frames, [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glClearColor(0.19f, 0.30f, 0.47f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw(lights);
    });
}

// The baseline: the frame's own triangles (the meshes its first camera
// showed, at their world transforms, from that camera), one instanced call
// per distinct mesh, lit by one light from above: the same coverage as the
// scene, without its textures, lamps, shadows, fog, sky, second camera or UI.
Measured drawFrameBaseline(covert::client::Renderer& renderer, GLuint framebuffer, int width, int height, int warmup,
                           int frames) {
    return measurePlain(framebuffer, width, height, warmup, frames,
                        [&](const covert::client::SceneLights& lights) { renderer.scene().drawPlainFrame(lights); });
}

// N unit boxes on a square grid in front of a camera that sees them all,
// lit by one light from above.
Measured drawBoxes(covert::client::Renderer& renderer, GLuint framebuffer, int width, int height, size_t n, int warmup,
                   int frames) {
    const int side = std::max(1, int(std::ceil(std::sqrt(double(n)))));
    std::vector<MeshInstance> boxes;
    for (size_t i = 0; i < n; ++i) {
        const float x = float(int(i) % side) * 1.5f - float(side) * 0.75f;
        const float z = float(int(i) / side) * 1.5f;
        const glm::mat4 model = glm::rotate(glm::translate(glm::mat4(1), {x, 0.5f, z}), float(i) * 0.1f, {0, 1, 0});
        boxes.push_back(MeshInstance::make(model, {0.3f + 0.7f * float(i % 7) / 6, 0.5f, 0.8f, 1}));
    }
    const float extent = float(side) * 1.5f;
    covert::client::SceneView view;
    view.width = width;
    view.height = height;
    const glm::mat4 look =
        glm::lookAtLH(glm::vec3(0, extent * 0.8f, -extent * 0.4f), glm::vec3(0, 0, extent * 0.45f), glm::vec3(0, 1, 0));
    view.viewProjection =
        glm::perspectiveLH_NO(glm::radians(60.0f), float(width) / float(height), 0.3f, 1000.0f) * look;
    return measurePlain(framebuffer, width, height, warmup, frames, [&](const covert::client::SceneLights& lights) {
        renderer.scene().drawInstances(engine::MeshShape::Cube, boxes, view, lights);
    });
}

// The automation that puts mission level `level` in play: its objective
// screen dismissed and its start played out, at the mission's far clip.
std::string levelSetup(int level) {
    const std::string n = std::to_string(level);
    return "prefs Levels " + n + "\nstatic StaticVariables.levelId " + n +
           "\nload GamePlay\nframes 2\nclick /Canvas/ObjectiveScreen/PlayButton\nseconds 1.5\n";
}

bool runSetup(covert::Session& session, const std::string& text, const std::filesystem::path& dir,
              const std::string& name) {
    std::vector<engine::ScriptLine> lines;
    std::string error;
    if (!engine::parseScript(text, lines, error)) {
        std::fprintf(stderr, "bench_client: %s: %s\n", name.c_str(), error.c_str());
        return false;
    }
    engine::ScriptRunner runner(session.world(), session.commands(), {});
    if (int code = runner.run(lines, dir.empty() ? "." : dir); code != 0) {
        std::fprintf(stderr, "bench_client: the setup %s failed (%d)\n", name.c_str(), code);
        return false;
    }
    return true;
}

struct Run {
    std::string label;
    size_t renderers = 0, triangles = 0, drawCalls = 0, boxes = 0;
    size_t plainTriangles = 0, plainDrawCalls = 0;
    Measured scene, baseline, boxesBaseline;
    double ratio = 0, boxesRatio = 0;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Frames per second of the window client's drawing, beside a plain instanced draw of its triangles"};
    std::string scene = "GamePlay", mode = "both", size = "1280x720", assets;
    int frames = 300, warmup = 30;
    size_t boxCount = 0;
    bool gles = false, noShadows = false, allLevels = false;
    std::string setup, screenshot, baselineShot;
    std::vector<int> levels;
    app.add_option("--scene", scene, "Scene to draw");
    app.add_option("--screenshot", screenshot, "Write the last frame measured (the last level's) to this PNG file");
    app.add_option("--baseline-screenshot", baselineShot,
                   "Write the last frame of the frame baseline measured (the last level's) to this PNG file");
    auto* setupOption =
        app.add_option("--setup", setup, "Automation script run after the scene loads, before measuring");
    auto* levelOption =
        app.add_option("--level", levels, "Mission levels to measure in play, each in turn")->excludes(setupOption);
    app.add_flag("--all-levels", allLevels, "Measure every mission level, 1 to 10")
        ->excludes(setupOption)
        ->excludes(levelOption);
    app.add_flag("--no-shadows", noShadows, "Draw without the shadow map");
    app.add_option("--assets", assets, "Folder holding scenes and templates");
    app.add_option("--size", size, "Picture size, WxH");
    app.add_option("--frames", frames, "Frames to measure")->check(CLI::PositiveNumber);
    app.add_option("--warmup", warmup, "Frames drawn before measuring")->check(CLI::NonNegativeNumber);
    app.add_option("--mode", mode,
                   "What to measure: both (the scene and both baselines), scene, frame (the scene and the frame's "
                   "own triangles drawn plainly) or boxes")
        ->check(CLI::IsMember({"both", "scene", "frame", "boxes"}));
    app.add_option("--boxes", boxCount, "Boxes of the baseline (default: a box for every 12 triangles drawn)");
    app.add_flag("--gles", gles, "OpenGL ES 3.0 instead of OpenGL 3.3 core");
    CLI11_PARSE(app, argc, argv);
    if (allLevels)
        for (int l = 1; l <= 10; ++l) levels.push_back(l);
    int width = 0, height = 0;
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width < 1 || height < 1) {
        std::fprintf(stderr, "bench_client: --size expects WxH\n");
        return 2;
    }

    const GlApi api = gles ? GlApi::Es : GlApi::Desktop;
    std::string error;
    auto context = covert::client::OffscreenContext::create(api, error);
    if (!context) {
        std::fprintf(stderr, "bench_client: no offscreen GL: %s\n", error.c_str());
        return 2;
    }
    auto renderer = covert::client::Renderer::create(api, error);
    if (!renderer) {
        std::fprintf(stderr, "bench_client: %s\n", error.c_str());
        return 2;
    }
    covert::client::RenderTarget target;
    if (!target.resize(width, height, error)) {
        std::fprintf(stderr, "bench_client: %s\n", error.c_str());
        return 2;
    }

    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "covert-bench-client";
    std::filesystem::remove_all(dataDir);
    covert::SessionOptions options;
    options.dataDir = dataDir;
    if (!assets.empty()) options.assetDir = assets;
    options.echoLog = false;
    covert::Session session(options);
    engine::World& world = session.world();
    world.screen().setSize(width, height);
    session.requestStart(scene);
    if (!world.applyPendingLoad()) {
        std::fprintf(stderr, "bench_client: the scene %s does not load\n", scene.c_str());
        return 2;
    }
    // Let the scene set itself up (starts, first routines) before drawing.
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60.0f);
    if (noShadows) {
        covert::client::RenderQuality quality = renderer->scene().quality();
        quality.shadows = false;
        renderer->scene().setQuality(quality);
    }
    std::printf("offscreen %dx%d, %s\n", width, height, context->description().c_str());

    // What is measured: the scene as loaded (or as --setup leaves it), or each level in turn.
    struct Setup {
        std::string label, text, name;
        std::filesystem::path dir;
    };
    std::vector<Setup> setups;
    if (!setup.empty()) {
        std::ifstream in(setup, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) {
            std::fprintf(stderr, "bench_client: %s: cannot be read\n", setup.c_str());
            return 2;
        }
        setups.push_back({scene, text.str(), setup, std::filesystem::path(setup).parent_path()});
    }
    for (int l : levels)
        setups.push_back({"level" + std::to_string(l), levelSetup(l), "of level " + std::to_string(l), "."});
    if (setups.empty()) setups.push_back({scene, "", "", "."});

    std::vector<Run> runs;
    for (const Setup& s : setups) {
        if (!s.text.empty() && !runSetup(session, s.text, s.dir, s.name)) return 2;
        Run run;
        run.label = s.label;
        run.renderers = countRenderers(world);
        // One frame to learn what the scene's cameras draw.
        renderer->drawFrame(world, target.framebuffer());
        run.triangles = renderer->scene().lastTriangles();
        run.drawCalls = renderer->scene().lastDrawCalls();
        run.boxes = boxCount ? boxCount : std::max<size_t>(1, (run.triangles + 11) / 12);
        // That first frame baked the static world's light map (when the level brought one).
        const auto& map = renderer->scene().lightMapStats();
        if (map.width > 0)
            std::printf(
                "light map %-8s %dx%d texels of %.1f cm, %zu charts, %zu renderers, %zu lamps, baked in %.1f ms\n",
                run.label.c_str(), map.width, map.height, map.texel * 100, map.charts, map.renderers, map.lamps,
                map.bakeMilliseconds);
        const bool framed = renderer->scene().keepPlainFrame();
        run.plainTriangles = renderer->scene().plainTriangles();
        run.plainDrawCalls = renderer->scene().plainDrawCalls();
        if (mode != "boxes") {
            // A shadow map kept from frame to frame is not drawn again, and a small view is drawn every
            // other frame: count what a steady frame costs on average.
            size_t drawCalls = 0;
            run.scene = measure(warmup, frames, [&] {
                renderer->drawFrame(world, target.framebuffer());
                drawCalls += renderer->scene().lastDrawCalls();
            });
            run.drawCalls = (drawCalls + size_t(warmup + frames) / 2) / size_t(warmup + frames);
            if (!screenshot.empty()) writeTarget(target.framebuffer(), width, height, screenshot);
            std::printf(
                "scene %-12s %5zu renderers %7zu triangles %4zu draw calls  %8.1f fps  %7.3f ms/frame  "
                "%7.2f cpu ms/frame  %6.2f ms to submit  %6.2f drawing thread ms\n",
                run.label.c_str(), run.renderers, run.triangles, run.drawCalls, run.scene.fps, run.scene.msPerFrame,
                run.scene.cpuMsPerFrame, run.scene.submitMsPerFrame, run.scene.drawThreadMsPerFrame);
        }
        if (mode != "scene" && mode != "boxes" && framed) {
            run.baseline = drawFrameBaseline(*renderer, target.framebuffer(), width, height, warmup, frames);
            if (!baselineShot.empty()) writeTarget(target.framebuffer(), width, height, baselineShot);
            std::printf(
                "baseline frame     %7zu triangles %4zu draw calls  %8.1f fps  %7.3f ms/frame  %7.2f cpu ms/frame  "
                "%6.2f ms to submit  %6.2f drawing thread ms\n",
                run.plainTriangles, run.plainDrawCalls, run.baseline.fps, run.baseline.msPerFrame,
                run.baseline.cpuMsPerFrame, run.baseline.submitMsPerFrame, run.baseline.drawThreadMsPerFrame);
        }
        if (mode != "scene" && mode != "frame") {
            run.boxesBaseline = drawBoxes(*renderer, target.framebuffer(), width, height, run.boxes, warmup, frames);
            std::printf("baseline boxes     %5zu instanced  %8.1f fps  %7.3f ms/frame  %7.2f cpu ms/frame\n", run.boxes,
                        run.boxesBaseline.fps, run.boxesBaseline.msPerFrame, run.boxesBaseline.cpuMsPerFrame);
        }
        const bool compared = mode == "both" || mode == "frame";
        run.ratio = compared && run.baseline.fps > 0 ? run.scene.fps / run.baseline.fps : 0;
        run.boxesRatio = mode == "both" && run.boxesBaseline.fps > 0 ? run.scene.fps / run.boxesBaseline.fps : 0;
        if (compared) std::printf("ratio scene/baseline %.3f\n", run.ratio);
        if (mode == "both") std::printf("ratio scene/boxes %.3f\n", run.boxesRatio);
        std::printf(
            "RESULT bench=client scene=%s size=%dx%d shadows=%d renderers=%zu triangles=%zu draw_calls=%zu "
            "frames=%d scene_fps=%.1f baseline_fps=%.1f ratio=%.3f scene_cpu_ms=%.2f baseline_cpu_ms=%.2f "
            "scene_thread_ms=%.2f baseline_thread_ms=%.2f baseline_triangles=%zu baseline_draw_calls=%zu boxes=%zu "
            "boxes_fps=%.1f boxes_ratio=%.3f\n",
            run.label.c_str(), width, height, noShadows ? 0 : 1, run.renderers, run.triangles, run.drawCalls, frames,
            run.scene.fps, run.baseline.fps, run.ratio, run.scene.cpuMsPerFrame, run.baseline.cpuMsPerFrame,
            run.scene.drawThreadMsPerFrame, run.baseline.drawThreadMsPerFrame, run.plainTriangles, run.plainDrawCalls,
            run.boxes, run.boxesBaseline.fps, run.boxesRatio);
        std::fflush(stdout);
        runs.push_back(run);
    }
    if (runs.size() > 1 && mode != "boxes") {
        // The busiest level is the one that draws slowest.
        const Run& busiest = *std::min_element(runs.begin(), runs.end(),
                                               [](const Run& a, const Run& b) { return a.scene.fps < b.scene.fps; });
        std::printf("busiest %s: %.1f fps, %zu triangles, %zu draw calls, ratio %.3f\n", busiest.label.c_str(),
                    busiest.scene.fps, busiest.triangles, busiest.drawCalls, busiest.ratio);
        std::printf("RESULT bench=client busiest=%s scene_fps=%.1f baseline_fps=%.1f ratio=%.3f\n",
                    busiest.label.c_str(), busiest.scene.fps, busiest.baseline.fps, busiest.ratio);
    }
    std::filesystem::remove_all(dataDir);
    return 0;
}
