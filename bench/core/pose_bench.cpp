// Posing characters, the work the window client does for each figure it
// draws: the player's clip blend, the clips sampled over the guard's rig,
// and the bone matrices, per character.
#include <benchmark/benchmark.h>

#include "bench_world.h"
#include "engine/components/animator.h"
#include "engine/components/pose.h"
#include "engine/io/assets.h"
#include "engine/io/model_file.h"

namespace {

void BM_PoseCharacter(benchmark::State& state) {
    const bool fading = state.range(0) != 0;
    engine::ModelData model;
    std::string error;
    if (!engine::loadModelFile(engine::Assets::defaultRoot() / "models/guard.glb", model, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    covert_bench::BenchWorld w;
    auto object = w.world->createDetached("Guard");
    engine::Animator& animator = object->addComponent<engine::Animator>();
    animator.states = {{"HumanoidWalk", 1.1f, true, {}}, {"HumanoidRun", 0.7f, true, {}}};
    // A fade that never ends keeps both clips in every pose.
    animator.crossFade = fading ? 1e9f : 0.0f;
    w.world->attach(std::move(object));
    w.world->step(covert_bench::kFrameStep);
    animator.Play("HumanoidRun");
    w.world->step(covert_bench::kFrameStep);

    engine::Pose pose;
    std::vector<engine::Mat4> bones;
    std::string missing;
    for (auto _ : state) {
        engine::evaluatePose(model, animator.clipBlend(), pose, &missing);
        engine::boneMatrices(model, pose, bones);
        benchmark::DoNotOptimize(bones.data());
    }
    if (!missing.empty()) state.SkipWithError(("no clip " + missing).c_str());
    state.counters["bones"] = double(model.bones.size());
}
BENCHMARK(BM_PoseCharacter)->ArgName("crossfading")->Arg(0)->Arg(1);

}  // namespace
