// What the hand-written empty loop calls: an update behind a virtual call.
// The object is made in its own file so that the compiler cannot see which
// update it is and drop the loop; the runtime's dispatch cannot skip the
// call either, so this is the least a per-object update can cost.
#pragma once

#include <memory>

namespace covert_bench {

struct Updatable {
    virtual ~Updatable() = default;
    virtual void update() = 0;
};

// An updatable whose update does nothing.
std::unique_ptr<Updatable> makeIdleUpdatable();

}  // namespace covert_bench
