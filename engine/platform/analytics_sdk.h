// The analytics SDK stand-in: an asynchronous dependency check and events
// with one parameter.
//
// The check runs on a worker thread (it makes sure the data folder can take
// the event file); its result is handed to the main thread and the callback
// runs in the frame loop, never on the worker. An event is appended as one
// JSON line {"name", "param", "value"} to `analytics.jsonl` in the data folder
// and recorded in the world's Recorder (kind "event") with the same members.
// Without a data folder events are only recorded.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class World;
class Object;
class MainThreadQueue;

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};

std::string_view dependencyStatusName(DependencyStatus status);

class AnalyticsSdk {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    AnalyticsSdk(World& world, MainThreadQueue& queue) : m_world(world), m_queue(queue) {}
    ~AnalyticsSdk();  // waits for the checks still running (they are short)
    AnalyticsSdk(const AnalyticsSdk&) = delete;
    AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

    // Starts a check on a worker thread; `done` runs on the main thread in a
    // later frame's pump. With `owner` set, `done` is skipped once that
    // object is destroyed.
    void checkAndFixDependencies(std::function<void(DependencyStatus)> done, const Object* owner = nullptr);
    // Checks started whose result has not been delivered yet.
    size_t checksPending() const;

    void logEvent(std::string_view name, std::string_view param, std::string_view value);
    void logEvent(std::string_view name, std::string_view param, int64_t value);

    // The status every check reports from now on instead of probing (tests
    // of a failing check); nullopt probes again.
    void setSimulatedStatus(std::optional<DependencyStatus> status);

    // The frame pump: joins finished workers. With `waitSeconds` > 0 (a
    // lockstep run) it first waits that long at most for running checks,
    // so their results arrive in the next drain on every machine.
    void pump(double waitSeconds);

private:
    struct Worker {
        std::thread thread;
        bool finished = false;
    };
    void write(nlohmann::json line);

    World& m_world;
    MainThreadQueue& m_queue;
    std::optional<DependencyStatus> m_simulated;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<Worker>> m_workers;
    size_t m_undelivered = 0;
    bool m_warnedNoFolder = false;
};

}  // namespace engine
