// bench_soak [--frames 1000000] [--every 100000] [--transcript FILE]
//
// Plays the game headless in a loop for a number of frames, the way a long
// session does, and prints the process's resident memory as it goes: one
// round (bench/soak/round.covert) is a rewarded video at the main menu, the
// level selection, a mission paused with a house ad, won with an
// interstitial, restarted and failed with another, paused again and left for
// the main menu. Each round starts with a mark and checks what it did, so a
// round that stopped playing as written ends the run (exit code 1).
//
// A line every EVERY frames (at the end of the round that crosses it):
//   frames=200070 rounds=195 rss_kb=24776 anon_kb=9120 log_kept=43 records_kept=44
// then a RESULT line with the growth of anonymous memory after the first
// line (the warm-up).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/automation/transcript.h"
#include "session.h"

namespace {

namespace fs = std::filesystem;

// Resident memory in kilobytes, as the kernel counts it now (not the peak):
// all of it, and the anonymous part alone (heap and stacks, where anything
// the game keeps lives). The whole also counts pages of the program and its
// libraries, which the kernel drops and reads again as it needs memory.
struct Resident {
    long totalKb = 0;
    long anonKb = 0;
};

Resident resident() {
    Resident r;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) r.totalKb = std::atol(line.c_str() + 6);
        if (line.starts_with("RssAnon:")) r.anonKb = std::atol(line.c_str() + 8);
    }
    return r;
}

bool readScript(const fs::path& file, std::vector<engine::ScriptLine>& lines) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !engine::parseScript(text.str(), lines, error)) {
        std::fprintf(stderr, "bench_soak: %s: %s\n", file.c_str(), in ? error.c_str() : "cannot be read");
        return false;
    }
    return true;
}

struct Options {
    int64_t frames = 1000000;
    int64_t every = 100000;
    std::string transcript;
};

int play(const Options& o, const fs::path& dataDir) {
    const fs::path dir = COVERT_SOAK_DIR;
    std::vector<engine::ScriptLine> setup, round;
    if (!readScript(dir / "setup.covert", setup) || !readScript(dir / "round.covert", round)) return 2;

    covert::SessionOptions options;
    options.dataDir = dataDir;
    options.echoLog = false;
    covert::Session session(options);
    engine::World& world = session.world();
    std::ofstream transcriptFile;
    std::unique_ptr<engine::Transcript> transcript;
    if (!o.transcript.empty()) {
        transcriptFile.open(o.transcript, std::ios::binary | std::ios::trunc);
        transcript = std::make_unique<engine::Transcript>(world, transcriptFile);
    }
    engine::ScriptRunner::Options runOptions;
    runOptions.startGame = [&session] {
        session.requestStart();
        return session.world().applyPendingLoad();
    };
    engine::ScriptRunner runner(world, session.commands(), runOptions);
    auto failed = [&](const char* what, int code) {
        const auto& lines = world.log().entries();
        std::fprintf(stderr, "bench_soak: %s failed (exit code %d): %s\n", what, code,
                     lines.empty() ? "" : lines.back().text.c_str());
        return code;
    };

    if (int code = runner.run(setup, dir); code != 0) return failed("the setup", code);
    const int64_t start = world.time().frameCount();
    int64_t rounds = 0, next = o.every, played = 0;
    Resident first, last;
    while (played < o.frames) {
        // run() marks first, so a round holds only its own lines and records.
        if (int code = runner.run(round, dir); code != 0) return failed("a round", code);
        ++rounds;
        played = world.time().frameCount() - start;
        if (played < next && played < o.frames) continue;
        last = resident();
        if (first.totalKb == 0) first = last;
        std::printf("frames=%lld rounds=%lld rss_kb=%ld anon_kb=%ld log_kept=%zu records_kept=%zu\n",
                    static_cast<long long>(played), static_cast<long long>(rounds), last.totalKb, last.anonKb,
                    world.log().entries().size(), runner.records().size());
        std::fflush(stdout);
        while (next <= played) next += o.every;
    }
    std::printf(
        "RESULT frames=%lld rounds=%lld rss_first_kb=%ld rss_last_kb=%ld anon_first_kb=%ld "
        "anon_last_kb=%ld anon_growth_kb=%ld\n",
        static_cast<long long>(played), static_cast<long long>(rounds), first.totalKb, last.totalKb, first.anonKb,
        last.anonKb, last.anonKb - first.anonKb);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays rounds of the game headless and prints resident memory as it goes"};
    Options o;
    app.add_option("--frames", o.frames, "Frames to play (whole rounds: the last one may go past)")
        ->check(CLI::PositiveNumber);
    app.add_option("--every", o.every, "Frames between two memory lines")->check(CLI::PositiveNumber);
    app.add_option("--transcript", o.transcript, "Write the run's transcript there");
    CLI11_PARSE(app, argc, argv);

    // A data folder of its own, so every run starts from the same progress.
    std::string folder = (fs::temp_directory_path() / "covert-soak-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::fprintf(stderr, "bench_soak: cannot make a data folder in %s\n", fs::temp_directory_path().c_str());
        return 2;
    }
    int code = play(o, folder);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return code;
}
