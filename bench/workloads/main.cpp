// bench_workloads <workload> <N> <frames> <warmup>
//
// Runs one frame workload and prints its RESULT line. The workloads are
// empty, patrol and timers through the runtime, and baseline-empty,
// baseline-patrol and baseline-timers, the same work as hand-written loops,
// baseline-patrol-plain, the patrol loop with its own math, and
// baseline-timers-wheel, the timers on a bare frame wheel.
// run_all.sh runs every size and prints the ratios.
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "bench/workloads/workloads.h"

namespace covert_bench {

std::string PatrolChecks::text() const {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "chk_pos=%.2f chk_wp=%lld", position, waypoints);
    return buffer;
}

std::string timerChecks(long long fired, int frames) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "fired=%lld fired_per_frame=%.2f", fired,
                  frames > 0 ? double(fired) / frames : 0.0);
    return buffer;
}

}  // namespace covert_bench

int main(int argc, char** argv) {
    using namespace covert_bench;
    struct Mode {
        const char* engine;
        const char* workload;
        std::function<WorkloadResult(const WorkloadSize&)> run;
    };
    const std::map<std::string, Mode> modes = {
        {"empty", {"covert", "empty", runEngineEmpty}},
        {"patrol", {"covert", "patrol", runEnginePatrol}},
        {"timers", {"covert", "timers", runEngineTimers}},
        {"baseline-empty", {"baseline", "empty", runBaselineEmpty}},
        {"baseline-patrol", {"baseline", "patrol", runBaselinePatrol}},
        {"baseline-timers", {"baseline", "timers", runBaselineTimers}},
        {"baseline-patrol-plain", {"baseline-plain", "patrol", runPlainPatrol}},
        {"baseline-timers-wheel", {"baseline-wheel", "timers", runBaselineTimersWheel}},
    };
    std::vector<std::string> names;
    for (const auto& [name, mode] : modes) names.push_back(name);

    constexpr int kMaxCount = std::numeric_limits<int>::max();
    CLI::App app{"Frame workloads of the runtime, and the same work as hand-written loops"};
    std::string name;
    WorkloadSize size;
    app.add_option("workload", name, "Workload to run")->required()->check(CLI::IsMember(names));
    app.add_option("n", size.n, "Objects (empty, patrol) or routines (timers)")
        ->required()
        ->check(CLI::Range(0, kMaxCount));
    app.add_option("frames", size.frames, "Frames to time")->required()->check(CLI::Range(1, kMaxCount));
    app.add_option("warmup", size.warmup, "Frames to run before timing")->required()->check(CLI::Range(0, kMaxCount));
    CLI11_PARSE(app, argc, argv);

    const Mode& mode = modes.at(name);
    const WorkloadResult result = mode.run(size);
    if (!result.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), result.error.c_str());
        return 1;
    }
    std::printf("RESULT engine=%s w=%s n=%d frames=%d warmup=%d per_frame_us=%.3f%s%s\n", mode.engine, mode.workload,
                size.n, size.frames, size.warmup, result.loopMicroseconds / size.frames,
                result.checks.empty() ? "" : " ", result.checks.c_str());
    return 0;
}
