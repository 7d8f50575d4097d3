/*
 * Hands out an update that does nothing, its concrete type hidden from callers.
 */
#include "bench/workloads/baseline_dispatch.h"

namespace covert_bench {
namespace {

struct Idle final : Updatable {
    void update() override {}
};

}  // namespace

std::unique_ptr<Updatable> makeIdleUpdatable() { return std::make_unique<Idle>(); }

}  // namespace covert_bench
