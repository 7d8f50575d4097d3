// MainThreadQueue: how work finished elsewhere (a worker thread, a simulated
// network) reaches the game. Any thread may post; only the frame loop runs
// what was posted, so a handler never meets the game's state half-way
// through a frame.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {

class MainThreadQueue {
public:
    // Thread-safe. The task runs during the drain of frame `fromFrame` or a
    // later one (frames as World::time().frameCount() counts them), never
    // inside post().
    void post(std::function<void()> task, int64_t fromFrame) {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back({fromFrame, std::move(task)});
    }

    // Main thread. Runs, in the order they were posted, the tasks due by
    // `frame` that were posted before the call; what they post waits for the
    // next drain, so a handler that posts again cannot keep a frame from
    // ending. A task that throws is logged and the others still run.
    // Returns how many ran.
    size_t drain(Log& log, int64_t frame) {
        std::vector<Entry> tasks;
        {
            std::lock_guard lock(m_mutex);
            tasks.swap(m_tasks);
        }
        std::vector<Entry> later;
        size_t ran = 0;
        for (auto& entry : tasks) {
            if (entry.fromFrame > frame) {
                later.push_back(std::move(entry));
                continue;
            }
            ++ran;
            try {
                entry.task();
            } catch (const std::exception& e) {
                log.error(std::string("a handler failed: ") + e.what());
            }
        }
        if (!later.empty()) {
            std::lock_guard lock(m_mutex);
            later.insert(later.end(), std::make_move_iterator(m_tasks.begin()), std::make_move_iterator(m_tasks.end()));
            m_tasks = std::move(later);
        }
        return ran;
    }

    bool empty() const {
        std::lock_guard lock(m_mutex);
        return m_tasks.empty();
    }

private:
    struct Entry {
        int64_t fromFrame;
        std::function<void()> task;
    };
    mutable std::mutex m_mutex;
    std::vector<Entry> m_tasks;
};

}  // namespace engine
