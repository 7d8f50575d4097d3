// Routines: timed sequences written as C++20 coroutines.
//
//     Routine MainScript::Fail() {
//         ...
//         co_await Wait{2.5f};          // game time: frozen while timeScale is 0
//         co_await WaitRealtime{1.0f};  // unscaled time
//         co_await NextFrame{};
//         co_await WaitUntil{[this] { return ready; }};
//         co_await Sub();               // runs Sub to its end first
//     }
//
// A routine is started on a behaviour (Behaviour::startRoutine) and runs at
// once up to its first co_await. Every wait lasts at least until the next
// frame. Waiting routines resume once per frame after the updates and before
// the late updates, in this order: next-frame waits in the order they were
// made, game-time waits by wake time (ties by the order they were made),
// real-time waits likewise, then conditions.
//
// A routine belongs to its behaviour: deactivating or destroying the
// behaviour's object ends it (disabling the behaviour alone does not). An
// exception escaping a routine is logged and ends that routine only. A
// routine that is stopped while it runs finishes its current step and ends
// at its next co_await.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/time/timer_wheel.h"

namespace engine {

class RoutineScheduler;
class Time;

struct Wait {
    float seconds = 0;
};
struct WaitRealtime {
    float seconds = 0;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine;

// What a suspended routine waits for.
enum class RoutineWait : uint8_t { None, GameTime, RealTime, NextFrame, Condition, Routine };

// Names a started routine; stays safe to use after the routine has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool running() const;
    void stop() const;
    explicit operator bool() const { return running(); }

private:
    friend class RoutineScheduler;
    friend class Routine;
    RoutineHandle(RoutineScheduler* scheduler, uint32_t slot, uint32_t generation)
        : m_scheduler(scheduler), m_slot(slot), m_generation(generation) {}
    RoutineScheduler* m_scheduler = nullptr;
    uint32_t m_slot = 0;
    uint32_t m_generation = 0;
};

class Routine {
public:
    struct promise_type {
        // What the scheduler knows of a running routine lives here rather
        // than in its slot: a wake touches the frame anyway, and so reads
        // nothing else.
        RoutineScheduler* scheduler = nullptr;
        uint32_t slot = 0;
        RoutineWait wait = RoutineWait::None;
        bool executing = false;
        bool stopRequested = false;
        // The key of the timed wait this routine is in, which tells its
        // entry in the wheel from those its slot's earlier routines left.
        uint64_t waitKey = 0;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Frames come from a pool of their own (see routine.cpp).
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine that was never started is simply discarded.
    ~Routine();

    bool valid() const { return bool(m_handle); }
    Handle release() {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }

    // co_await on a routine starts it as a child of the awaiting one (same
    // owner) and resumes the parent when the child ends.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    explicit Routine(Handle h) : m_handle(h) {}
    Handle m_handle;
};

// The awaiters. Each registers the suspended routine with its scheduler.
struct WaitAwaiter {
    double seconds;
    bool realtime;
    bool await_ready() const noexcept { return false; }
    // Inline (below): most of a timed wait's cost is the few dozen
    // instructions between the routine and the wheel.
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct WaitUntilAwaiter {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct HandleAwaiter {
    RoutineHandle target;
    bool await_ready() const { return !target.running(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct Routine::Awaiter {
    Routine child;
    RoutineHandle started;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter operator co_await(Wait w) { return {w.seconds, false}; }
inline WaitAwaiter operator co_await(WaitRealtime w) { return {w.seconds, true}; }
inline NextFrameAwaiter operator co_await(NextFrame) { return {}; }
inline WaitUntilAwaiter operator co_await(WaitUntil w) { return {std::move(w.condition)}; }
inline HandleAwaiter operator co_await(RoutineHandle h) { return {h}; }

// Owns every started routine of a world. Main thread only.
class RoutineScheduler {
public:
    // Describes an owner for the log line of a failed routine.
    using Describer = std::function<std::string(HandleId owner)>;
    using ErrorSink = std::function<void(const std::string&)>;

    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    void setErrorSink(ErrorSink sink) { m_errorSink = std::move(sink); }
    void setDescriber(Describer describer) { m_describer = std::move(describer); }

    // Runs the routine up to its first co_await. `ownerList` is the owner's
    // intrusive list head (Behaviour keeps one); stopAll(ownerList) ends
    // them all. The returned handle is not running when the routine ended
    // within that first step.
    RoutineHandle start(Routine routine, uint32_t& ownerList, HandleId owner, const char* name);
    void stop(const RoutineHandle& handle);
    void stopAll(uint32_t& ownerList);
    bool running(const RoutineHandle& handle) const;

    // The clock that new waits are measured from; the world sets it at the
    // start of every frame.
    void setClock(double gameTime, double realTime, int64_t frame) {
        m_gameNow = gameTime;
        m_realNow = realTime;
        m_frame = frame;
        m_frameFirstSequence = m_sequence;
    }
    // Resumes every routine whose wait is over; called once per frame after
    // setClock.
    void resumeDue();

    size_t activeCount() const { return m_active; }

private:
    friend struct WaitAwaiter;
    friend struct NextFrameAwaiter;
    friend struct WaitUntilAwaiter;
    friend struct HandleAwaiter;
    friend struct Routine::Awaiter;

    using WaitKind = RoutineWait;

    // Which routine holds the slot. A timed wake reads it only to tell a
    // stale entry, and only while there are some (see m_gameStale).
    struct Slot {
        Routine::Handle handle;
        uint32_t generation = 1;
        bool hasWaiters = false;  // some routine waits on this one (see m_waiters)
    };
    // The rest, beside it in m_links.
    struct Links {
        uint32_t* ownerList = nullptr;
        uint32_t prev = 0, next = 0;  // owner list links (also the free list via next)
        HandleId owner;
        const char* name = "";
    };
    struct FrameEntry {
        uint32_t slot;
        uint32_t generation;
        int64_t frame;  // when the wait was made
    };
    struct ConditionEntry {
        uint32_t slot;
        uint32_t generation;
        int64_t frame;
        std::function<bool()> condition;
    };
    using TimedEntry = TimerWheel::Entry;
    // A timed entry's key: the order the wait was made, then the slot.
    static constexpr int kSlotBits = 24;
    static constexpr uint64_t kSlotMask = (uint64_t(1) << kSlotBits) - 1;

    void waitTime(Routine::Handle h, double seconds, bool realtime);
    void waitNextFrame(Routine::Handle h);
    void waitCondition(Routine::Handle h, std::function<bool()> condition);
    void waitRoutine(Routine::Handle h, const RoutineHandle& target);

    uint32_t allocate();
    void resume(uint32_t slot) { resume(m_slots[slot].handle); }
    void resume(Routine::Handle h);
    Routine::promise_type& promise(uint32_t slot) const { return m_slots[slot].handle.promise(); }
    void finish(uint32_t slot);
    void drainTimed(TimerWheel& queue, uint64_t& stale, double now);
    bool valid(uint32_t slot, uint32_t generation) const {
        return slot < m_slots.size() && m_slots[slot].generation == generation && m_slots[slot].handle;
    }
    // Whether a timed entry still stands for the wait its routine is in.
    bool current(const TimedEntry& e) const {
        const Slot& s = m_slots[e.key & kSlotMask];
        return s.handle && s.handle.promise().waitKey == e.key;
    }

    std::vector<Slot> m_slots{1};
    std::vector<Links> m_links{1};
    uint32_t m_freeHead = 0;
    size_t m_active = 0;
    uint64_t m_sequence = 0;
    uint64_t m_frameFirstSequence = 0;  // the first timed wait made this frame
    int64_t m_frame = 0;
    double m_gameNow = 0;
    double m_realNow = 0;
    TimerWheel m_gameQueue, m_realQueue;
    // Entries in each queue whose routine has ended: exact, so that while
    // they are zero a wake trusts its entry without looking at the slot.
    uint64_t m_gameStale = 0, m_realStale = 0;
    // What a drain puts back; kept to reuse its storage.
    std::vector<TimedEntry> m_deferred;
    std::vector<FrameEntry> m_nextFrame;
    std::vector<ConditionEntry> m_conditions;
    // Kept apart from the slots, which stay small for the common plain wait.
    std::unordered_map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> m_waiters;
    ErrorSink m_errorSink;
    Describer m_describer;
};

inline void WaitAwaiter::await_suspend(Routine::Handle h) { h.promise().scheduler->waitTime(h, seconds, realtime); }

inline void RoutineScheduler::waitTime(Routine::Handle h, double seconds, bool realtime) {
    Routine::promise_type& p = h.promise();
    p.wait = realtime ? WaitKind::RealTime : WaitKind::GameTime;
    const double now = realtime ? m_realNow : m_gameNow;
    p.waitKey = (m_sequence++ << kSlotBits) | p.slot;
    (realtime ? m_realQueue : m_gameQueue).push({now + seconds, p.waitKey, h.address()});
}

}  // namespace engine
