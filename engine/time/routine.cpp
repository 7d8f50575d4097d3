#include "engine/time/routine.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define COVERT_FRAMES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COVERT_FRAMES_FROM_HEAP 1
#endif
#endif

namespace engine {
namespace {

// Waits compare against accumulated frame time; without a little slack a
// 1 s wait at 60 frames a second would sometimes take 61 frames.
constexpr double kWakeSlack = 1e-6;

#if !defined(COVERT_FRAMES_FROM_HEAP)
// Coroutine frames, packed. A wake's cost is mostly its frame's cache
// lines: the general heap puts a 16-byte header between frames (a 96-byte
// frame then straddles three lines a quarter of the time), where this pool
// keeps frames of one size back to back in 2 MiB chunks. Freed frames are
// reused by frames of their size class; chunks are kept for the process's
// lifetime. Frames may be made on any thread, hence the lock (a routine is
// made once, and waits many times).
class FramePool {
public:
    void* allocate(std::size_t size) {
        if (size > kLargest) return ::operator new(size);
        const std::size_t cls = (size + kGrain - 1) / kGrain;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (FreeFrame* frame = m_free[cls]) {
            m_free[cls] = frame->next;
            return frame;
        }
        const std::size_t bytes = cls * kGrain;
        if (std::size_t(m_end - m_next) < bytes) {
            // What is left of the old chunk stays unused: at most a frame.
            m_next = static_cast<char*>(std::aligned_alloc(kChunk, kChunk));
            if (!m_next) {
                m_end = nullptr;
                throw std::bad_alloc();
            }
            m_end = m_next + kChunk;
        }
        void* frame = m_next;
        m_next += bytes;
        return frame;
    }
    void release(void* frame, std::size_t size) {
        if (size > kLargest) {
            ::operator delete(frame);
            return;
        }
        const std::size_t cls = (size + kGrain - 1) / kGrain;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free[cls] = new (frame) FreeFrame{m_free[cls]};
    }

private:
    struct FreeFrame {
        FreeFrame* next;
    };
    static constexpr std::size_t kGrain = 16;  // the alignment operator new gives
    static constexpr std::size_t kLargest = 1024;
    static constexpr std::size_t kChunk = std::size_t(2) << 20;
    std::mutex m_mutex;
    std::array<FreeFrame*, kLargest / kGrain + 1> m_free{};
    char* m_next = nullptr;
    char* m_end = nullptr;
};

// Never destroyed: frames of routines that static objects own may be freed
// after every static destructor has run.
FramePool& framePool() {
    static FramePool* pool = new FramePool;
    return *pool;
}
#endif

}  // namespace

// --- Routine ---------------------------------------------------------------

void* Routine::promise_type::operator new(std::size_t size) {
#if defined(COVERT_FRAMES_FROM_HEAP)
    return ::operator new(size);  // where the sanitizer sees frames used after their end
#else
    return framePool().allocate(size);
#endif
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) {
#if defined(COVERT_FRAMES_FROM_HEAP)
    (void)size;
    ::operator delete(frame);
#else
    framePool().release(frame, size);
#endif
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle) m_handle.destroy();
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this), {}}; }

bool RoutineHandle::running() const { return m_scheduler && m_scheduler->running(*this); }

void RoutineHandle::stop() const {
    if (m_scheduler) m_scheduler->stop(*this);
}

// --- Awaiters --------------------------------------------------------------

void NextFrameAwaiter::await_suspend(Routine::Handle h) { h.promise().scheduler->waitNextFrame(h); }

void WaitUntilAwaiter::await_suspend(Routine::Handle h) {
    h.promise().scheduler->waitCondition(h, std::move(condition));
}

void HandleAwaiter::await_suspend(Routine::Handle h) { h.promise().scheduler->waitRoutine(h, target); }

bool Routine::Awaiter::await_suspend(Routine::Handle h) {
    RoutineScheduler* s = h.promise().scheduler;
    uint32_t parent = h.promise().slot;
    RoutineScheduler::Links& p = s->m_links[parent];
    started = s->start(std::move(child), *p.ownerList, p.owner, "(child)");
    if (!started.running()) return false;  // the child ended in its first step
    s->waitRoutine(h, started);
    return true;
}

// --- Scheduler -------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].handle) m_slots[i].handle.destroy();
        // Owners may outlive the scheduler in teardown order; leave their
        // list heads empty rather than pointing at freed slots.
        if (m_links[i].ownerList) *m_links[i].ownerList = 0;
    }
}

uint32_t RoutineScheduler::allocate() {
    uint32_t index;
    if (m_freeHead != 0) {
        index = m_freeHead;
        m_freeHead = m_links[index].next;
    } else {
        index = uint32_t(m_slots.size());
        m_slots.emplace_back();
        m_links.emplace_back();
    }
    return index;
}

RoutineHandle RoutineScheduler::start(Routine routine, uint32_t& ownerList, HandleId owner, const char* name) {
    if (!routine.valid()) return {};
    if (m_freeHead == 0 && m_slots.size() > kSlotMask) {
        // A timed wait's key holds the slot in kSlotBits; no game comes near.
        if (m_errorSink)
            m_errorSink("Routine " + std::string(name ? name : "") + " was not started: " + std::to_string(m_active) +
                        " routines are running already");
        return {};
    }
    Routine::Handle h = routine.release();
    uint32_t index = allocate();
    {
        Slot& slot = m_slots[index];
        slot.handle = h;
        slot.hasWaiters = false;
        Links& links = m_links[index];
        links.owner = owner;
        links.name = name ? name : "";
        // Link at the head of the owner's list.
        links.ownerList = &ownerList;
        links.prev = 0;
        links.next = ownerList;
        if (ownerList != 0) m_links[ownerList].prev = index;
        ownerList = index;
    }
    h.promise().scheduler = this;
    h.promise().slot = index;
    ++m_active;
    RoutineHandle handle(this, index, m_slots[index].generation);
    resume(index);
    return handle;
}

bool RoutineScheduler::running(const RoutineHandle& handle) const {
    return handle.m_scheduler == this && valid(handle.m_slot, handle.m_generation) &&
           !promise(handle.m_slot).stopRequested;
}

void RoutineScheduler::stop(const RoutineHandle& handle) {
    if (handle.m_scheduler != this || !valid(handle.m_slot, handle.m_generation)) return;
    Routine::promise_type& p = promise(handle.m_slot);
    if (p.executing) {
        p.stopRequested = true;  // ends when it next suspends
        return;
    }
    finish(handle.m_slot);
}

void RoutineScheduler::stopAll(uint32_t& ownerList) {
    // Flag them all first: ending one must not resume a parent that is
    // about to be stopped too.
    std::vector<std::pair<uint32_t, uint32_t>> all;
    for (uint32_t index = ownerList; index != 0; index = m_links[index].next) {
        promise(index).stopRequested = true;
        all.emplace_back(index, m_slots[index].generation);
    }
    for (auto [index, generation] : all) {
        if (valid(index, generation) && !promise(index).executing) finish(index);
    }
}

void RoutineScheduler::waitNextFrame(Routine::Handle h) {
    h.promise().wait = WaitKind::NextFrame;
    m_nextFrame.push_back({h.promise().slot, m_slots[h.promise().slot].generation, m_frame});
}

void RoutineScheduler::waitCondition(Routine::Handle h, std::function<bool()> condition) {
    h.promise().wait = WaitKind::Condition;
    m_conditions.push_back({h.promise().slot, m_slots[h.promise().slot].generation, m_frame, std::move(condition)});
}

void RoutineScheduler::waitRoutine(Routine::Handle h, const RoutineHandle& target) {
    h.promise().wait = WaitKind::Routine;
    const uint32_t self = h.promise().slot, generation = m_slots[self].generation;
    m_slots[target.m_slot].hasWaiters = true;
    m_waiters[target.m_slot].emplace_back(self, generation);
}

void RoutineScheduler::resume(Routine::Handle h) {
    Routine::promise_type& p = h.promise();
    p.wait = WaitKind::None;
    p.executing = true;
    h.resume();
    // Nothing ends a routine while it executes (stop only flags it), so its
    // frame is still there.
    p.executing = false;
    if (h.done() || p.stopRequested) finish(p.slot);
}

void RoutineScheduler::finish(uint32_t index) {
    Routine::Handle h = m_slots[index].handle;
    if (!h) return;
    std::exception_ptr error = h.promise().error;
    if (error && m_errorSink) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        std::string owner = m_describer ? m_describer(m_links[index].owner) : std::string("?");
        m_errorSink("Routine " + std::string(m_links[index].name) + " of " + owner + " ended by an exception: " + what);
    }
    std::vector<std::pair<uint32_t, uint32_t>> waiters;
    if (m_slots[index].hasWaiters) {
        auto it = m_waiters.find(index);
        if (it != m_waiters.end()) {
            waiters = std::move(it->second);
            m_waiters.erase(it);
        }
    }
    {
        Slot& slot = m_slots[index];
        switch (h.promise().wait) {
            case WaitKind::GameTime:
                ++m_gameStale;
                break;
            case WaitKind::RealTime:
                ++m_realStale;
                break;
            default:
                break;
        }
        // Unlink from the owner's list.
        Links& links = m_links[index];
        if (links.prev != 0)
            m_links[links.prev].next = links.next;
        else if (links.ownerList)
            *links.ownerList = links.next;
        if (links.next != 0) m_links[links.next].prev = links.prev;
        slot.handle = {};
        links.ownerList = nullptr;
        slot.hasWaiters = false;
        ++slot.generation;
        links.prev = 0;
        links.next = m_freeHead;
        m_freeHead = index;
    }
    --m_active;
    h.destroy();
    // A parent waiting on this routine carries on, whether it ended or was
    // stopped.
    for (auto [waiter, generation] : waiters) {
        if (!valid(waiter, generation)) continue;
        const Routine::promise_type& p = promise(waiter);
        if (p.wait == WaitKind::Routine && !p.executing && !p.stopRequested) resume(waiter);
    }
}

void RoutineScheduler::drainTimed(TimerWheel& queue, uint64_t& stale, double now) {
    std::vector<TimedEntry>& deferred = m_deferred;
    deferred.clear();
    // Keys grow with the order waits are made: those from this frame's waits
    // are at least this.
    const uint64_t madeThisFrame = m_frameFirstSequence << kSlotBits;
    queue.takeDue(now + kWakeSlack, [&](const TimedEntry* first, const TimedEntry* last) {
        // Waking routines is mostly waiting for memory: each has its
        // coroutine frame somewhere else, and an entry says where. Ask for
        // the frames a few wakes ahead, both of the lines a wake touches of
        // one (a frame's header and promise, then its resume point and
        // awaiter).
        constexpr ptrdiff_t kFramesAhead = 16;
        for (const TimedEntry* e = first; e != last; ++e) {
            if (last - e > kFramesAhead) {
                const TimedEntry& ahead = e[kFramesAhead];
                __builtin_prefetch(ahead.data);
                __builtin_prefetch(static_cast<char*>(ahead.data) + 64);
                if (stale > 0) __builtin_prefetch(&m_slots[ahead.key & kSlotMask]);
            }
            // An entry of a routine that has ended must not be followed: its
            // frame is gone, and its slot may hold another routine by now.
            if (stale > 0 && !current(*e)) {
                --stale;
                continue;
            }
            if (e->key >= madeThisFrame) {
                deferred.push_back(*e);  // made this very frame: wait at least one frame
                continue;
            }
            resume(Routine::Handle::from_address(e->data));
        }
    });
    for (const TimedEntry& e : deferred) queue.push(e);
    // Stopped routines leave entries behind; sweep them once they dominate.
    if (stale > 64 && stale * 2 > queue.size()) {
        queue.removeIf([&](const TimedEntry& e) { return !current(e); });
        stale = 0;
    }
}

void RoutineScheduler::resumeDue() {
    int64_t frame = m_frame;
    if (!m_nextFrame.empty()) {
        std::vector<FrameEntry> due;
        due.swap(m_nextFrame);
        for (const FrameEntry& e : due) {
            if (!valid(e.slot, e.generation) || promise(e.slot).wait != WaitKind::NextFrame) continue;
            if (e.frame >= frame) {
                m_nextFrame.push_back(e);
                continue;
            }
            resume(e.slot);
        }
    }
    drainTimed(m_gameQueue, m_gameStale, m_gameNow);
    drainTimed(m_realQueue, m_realStale, m_realNow);
    if (!m_conditions.empty()) {
        std::vector<ConditionEntry> waiting;
        waiting.swap(m_conditions);
        for (ConditionEntry& entry : waiting) {
            if (!valid(entry.slot, entry.generation) || promise(entry.slot).wait != WaitKind::Condition) continue;
            bool ready = false;
            if (entry.frame < frame) {
                try {
                    ready = !entry.condition || entry.condition();
                } catch (...) {
                    ready = true;  // let the routine see its own failure
                }
            }
            if (ready)
                resume(entry.slot);
            else
                m_conditions.push_back(std::move(entry));
        }
    }
}

}  // namespace engine
