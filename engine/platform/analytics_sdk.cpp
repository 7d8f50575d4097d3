/*
 * Runs dependency checks on worker threads and writes events to a file and the Recorder. A check
 * reads the world's state on the calling thread, probes on its worker, and comes back as a task in
 * the MainThreadQueue, where the callback runs. The mutex guards the worker list and the finished
 * flags, while the undelivered count is left to the main thread. Without calls to pump(), ended
 * threads pile up until the destructor joins them. Both logEvent overloads meet in write().
 */
#include "engine/platform/analytics_sdk.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/automation/recorder.h"
#include "engine/core/object.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/platform/utf8.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// What the stand-in depends on is a place for its event file. A run without
// a data folder keeps nothing by design (its events go to the Recorder
// only), so that counts as available too.
DependencyStatus probe(const std::filesystem::path& dir) {
    if (dir.empty()) return DependencyStatus::Available;
    std::error_code ec;
    // The error code is ignored because opening the file below decides the result.
    std::filesystem::create_directories(dir, ec);
    // Append mode creates a missing file and leaves earlier events untouched.
    std::ofstream out(dir / AnalyticsSdk::kFileName, std::ios::binary | std::ios::app);
    return out ? DependencyStatus::Available : DependencyStatus::UnavailablePermission;
}

}  // namespace

std::string_view dependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators.
    return "UnavailableOther";
}

AnalyticsSdk::~AnalyticsSdk() {
    // Destroying a joinable std::thread terminates the program, and the workers use this object's
    // mutex and condition variable.
    for (auto& w : m_workers)
        if (w->thread.joinable()) w->thread.join();
}

void AnalyticsSdk::setSimulatedStatus(std::optional<DependencyStatus> status) { m_simulated = status; }

size_t AnalyticsSdk::checksPending() const { return m_undelivered; }

void AnalyticsSdk::checkAndFixDependencies(std::function<void(DependencyStatus)> done, const Object* owner) {
    // A handle instead of the pointer, since the owner may be gone when the result arrives.
    HandleId ownerId = owner ? owner->handle() : HandleId{};
    bool hasOwner = owner != nullptr;
    std::filesystem::path dir = m_world.application().dataDir();
    std::optional<DependencyStatus> simulated = m_simulated;
    // A check started in frame 10 is due from frame 11: a drain of frame 10 puts it back in the
    // queue even if the worker has already posted.
    int64_t deliverFrom = m_world.time().frameCount() + 1;
    ++m_undelivered;

    auto worker = std::make_unique<Worker>();
    Worker* self = worker.get();
    // Held until the worker is in the list, so it cannot be marked finished earlier. `self`
    // survives the vector growing, as only the unique_ptr moves.
    std::lock_guard lock(m_mutex);
    worker->thread =
        std::thread([this, self, dir, simulated, deliverFrom, done = std::move(done), ownerId, hasOwner]() mutable {
            DependencyStatus status = simulated ? *simulated : probe(dir);
            // Only the main thread touches the game (and the handle table).
            m_queue.post(
                [this, status, done = std::move(done), ownerId, hasOwner] {
                    // Counted before the owner test, so a skipped callback does not stay pending
                    // forever.
                    --m_undelivered;
                    if (hasOwner && !Object::lookup(ownerId)) return;
                    if (done) done(status);
                },
                deliverFrom);
            {
                // Set only after the post: once pump() sees the flag, the result is already in the
                // queue.
                std::lock_guard workerLock(m_mutex);
                self->finished = true;
            }
            m_changed.notify_all();
        });
    m_workers.push_back(std::move(worker));
}

void AnalyticsSdk::pump(double waitSeconds) {
    std::vector<std::unique_ptr<Worker>> finished;
    {
        std::unique_lock lock(m_mutex);
        if (m_workers.empty()) return;
        if (waitSeconds > 0)
            m_changed.wait_for(lock, std::chrono::duration<double>(waitSeconds), [&] {
                return std::all_of(m_workers.begin(), m_workers.end(), [](auto& w) { return w->finished; });
            });
        // Running workers keep their order in front: running A, finished B, running C becomes A,
        // C, then B, and only B is moved out.
        auto split = std::stable_partition(m_workers.begin(), m_workers.end(), [](auto& w) { return !w->finished; });
        std::move(split, m_workers.end(), std::back_inserter(finished));
        m_workers.erase(split, m_workers.end());
    }
    // The flag is set shortly before the thread ends, so a join may still wait for its last
    // notify.
    for (auto& w : finished) w->thread.join();
}

void AnalyticsSdk::logEvent(std::string_view name, std::string_view param, std::string_view value) {
    // nlohmann's dump() throws on invalid UTF-8 by default, so the texts are repaired first.
    write({{"name", validUtf8(name)}, {"param", validUtf8(param)}, {"value", validUtf8(value)}});
}

void AnalyticsSdk::logEvent(std::string_view name, std::string_view param, int64_t value) {
    // The number stays a JSON number: 5 is written as 5, not "5".
    write({{"name", validUtf8(name)}, {"param", validUtf8(param)}, {"value", value}});
}

void AnalyticsSdk::write(nlohmann::json line) {
    const std::filesystem::path& dir = m_world.application().dataDir();
    if (dir.empty()) {
        if (!m_warnedNoFolder) m_world.log().warning("analytics: no data folder; events are only recorded");
        m_warnedNoFolder = true;
    } else {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::ofstream out(dir / kFileName, std::ios::binary | std::ios::app);
        // dump() without an indent escapes line breaks inside strings, which keeps each event on
        // one line.
        out << line.dump() << '\n';
        // Flushed first so that a failed write shows in the stream state tested next.
        out.flush();
        if (!out) m_world.log().error("analytics: cannot append to " + (dir / kFileName).string());
    }
    // Last, because it moves `line` away; a failed append does not keep the event from being
    // recorded.
    m_world.service<Recorder>().record("event", std::move(line));
}

}  // namespace engine
