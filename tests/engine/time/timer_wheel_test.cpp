#include "engine/time/timer_wheel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::TimerWheel;
using Entry = TimerWheel::Entry;

bool before(const Entry& a, const Entry& b) { return a.wake != b.wake ? a.wake < b.wake : a.key < b.key; }

// The wheel against the obvious reference (everything in one sorted list),
// over waits from none at all to weeks, limits that stand still, creep and
// leap, and waits made between takes that end before the limit already
// passed (a paused game clock).
TEST(TimerWheel, HandsOutWhatIsDueInWakeThenSequenceOrder) {
    struct Case {
        const char* name;
        double shortestStep, longestStep;  // how far the limit moves per take
        double longestWait;
        int perTake = 40, takes = 400;
    };
    const Case cases[] = {
        {"frames of a game", 1.0 / 60, 1.0 / 30, 2.0},
        {"a paused clock and tiny steps", 0.0, 1e-5, 0.01},
        {"long waits across every level", 1.0 / 60, 600.0, 3e6},
        {"leaps past many spans at once", 5.0, 5000.0, 1e5},
        // Spans holding more waits than they have ticks sort differently.
        {"crowded spans", 1.0 / 60, 1.0 / 30, 0.1, 8000, 40},
        // Thousands at a time land in the span being taken, or were due
        // already, in no order: they are kept apart from the laid-out span.
        {"bursts of short waits made at once", 1.0 / 60, 1.0 / 60, 0.05, 30000, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937_64 random(7);
        auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
        TimerWheel wheel;
        std::vector<Entry> reference;
        uint64_t sequence = 0;
        double now = 0;
        auto push = [&](double wake) {
            const Entry e{wake, sequence++, nullptr};
            wheel.push(e);
            reference.push_back(e);
        };
        for (int take = 0; take < c.takes; ++take) {
            for (int i = 0; i < c.perTake; ++i) {
                const double r = uniform(0, 1);
                // Some waits end together, some were due already, some end
                // before the limit already passed.
                const double wake = r < 0.1    ? now + 0.25
                                    : r < 0.15 ? now - uniform(0, 1)
                                               : now + uniform(0, c.longestWait) * (r < 0.5 ? 1e-3 : 1.0);
                push(wake);
            }
            now += uniform(c.shortestStep, c.longestStep);
            std::vector<Entry> got;
            wheel.takeDue(now, got);
            std::stable_sort(reference.begin(), reference.end(), before);
            auto split = std::find_if(reference.begin(), reference.end(), [&](const Entry& e) { return e.wake > now; });
            const std::vector<Entry> expected(reference.begin(), split);
            reference.erase(reference.begin(), split);
            ASSERT_EQ(got.size(), expected.size()) << "take " << take;
            for (size_t i = 0; i < got.size(); ++i) {
                ASSERT_EQ(got[i].key, expected[i].key) << "take " << take << ", entry " << i;
                ASSERT_EQ(got[i].wake, expected[i].wake);
            }
            ASSERT_EQ(wheel.size(), reference.size());
        }
    }
}

// A visit may push (a woken routine waits again). What was there before the
// call still comes out whole and in order; what a visit pushes comes out
// once, never before it is due, in this call or a later one.
TEST(TimerWheel, EntriesPushedWhileTakingComeOutOnceAndOnlyWhenDue) {
    struct Case {
        const char* name;
        double lo, hi;  // of the pushed entry's wake from the limit being taken
    };
    const Case cases[] = {
        {"due already, before the cursor", -0.5, -0.5},
        {"due exactly at the limit", 0.0, 0.0},
        // Some before entries pushed earlier in the same take.
        {"due, in the span being taken", -0.004, 0.0},
        {"in the span being taken, not yet due", 0.01, 0.01},
        {"in a later span", 5.0, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937_64 random(11);
        TimerWheel wheel;
        std::vector<Entry> pending;  // pushed before the take in progress
        std::vector<uint64_t> handedOut;
        uint64_t sequence = 0;
        auto push = [&](double wake) {
            const Entry e{wake, sequence++, nullptr};
            wheel.push(e);
            return e;
        };
        for (int i = 0; i < 3000; ++i) pending.push_back(push(std::uniform_real_distribution<double>(0, 2)(random)));
        double now = 0;
        for (int take = 0; take < 200; ++take) {
            now += 1.0 / 60;
            std::vector<Entry> old, pushed;
            const uint64_t firstNew = sequence;
            wheel.takeDue(now, [&](const Entry* first, const Entry* last) {
                for (const Entry* e = first; e != last; ++e) {
                    handedOut.push_back(e->key);
                    EXPECT_LE(e->wake, now) << "take " << take;
                    (e->key < firstNew ? old : pushed).push_back(*e);
                    if (e->key % 4 == 0)
                        pushed.push_back(push(now + std::uniform_real_distribution<double>(c.lo, c.hi)(random)));
                }
            });
            std::stable_sort(pending.begin(), pending.end(), before);
            auto split = std::find_if(pending.begin(), pending.end(), [&](const Entry& e) { return e.wake > now; });
            ASSERT_EQ(old.size(), size_t(split - pending.begin())) << "take " << take;
            for (size_t i = 0; i < old.size(); ++i) ASSERT_EQ(old[i].key, pending[i].key) << "take " << take;
            pending.erase(pending.begin(), split);
            // Pushed this call and not handed out yet: pending for the next.
            for (const Entry& e : pushed)
                if (e.key >= firstNew && std::count(handedOut.begin(), handedOut.end(), e.key) == 0)
                    pending.push_back(e);
        }
        std::vector<Entry> rest;
        wheel.takeDue(1e9, rest);
        for (const Entry& e : rest) handedOut.push_back(e.key);
        std::sort(handedOut.begin(), handedOut.end());
        EXPECT_EQ(handedOut.size(), sequence) << "every entry handed out";
        EXPECT_EQ(std::adjacent_find(handedOut.begin(), handedOut.end()), handedOut.end()) << "none twice";
    }
}

// Spans are sorted with narrower counts while they can hold their size.
TEST(TimerWheel, ASpanOfMoreWaitsThanA16BitCountComesOutInOrder) {
    std::mt19937_64 random(3);
    TimerWheel wheel;
    std::vector<Entry> reference;
    for (uint64_t i = 0; i < 70000; ++i) {
        // All within one span a second ahead, some sharing a wake.
        const Entry e{1.0 + double(random() % 50000) * 1e-6, i, nullptr};
        wheel.push(e);
        reference.push_back(e);
    }
    std::vector<Entry> got;
    wheel.takeDue(2.0, got);
    std::stable_sort(reference.begin(), reference.end(), before);
    ASSERT_EQ(got.size(), reference.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i].key, reference[i].key) << "entry " << i;
}

TEST(TimerWheel, DroppedEntriesLeaveTheRestInOrder) {
    TimerWheel wheel;
    for (uint64_t i = 0; i < 3000; ++i) wheel.push({double(i % 300) * 0.37, i, nullptr});
    wheel.removeIf([](const Entry& e) { return e.key % 3 == 0; });
    EXPECT_EQ(wheel.size(), 2000u);
    std::vector<Entry> got;
    wheel.takeDue(1e9, got);
    ASSERT_EQ(got.size(), 2000u);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), before));
    EXPECT_TRUE(std::none_of(got.begin(), got.end(), [](const Entry& e) { return e.key % 3 == 0; }));
    EXPECT_EQ(wheel.size(), 0u);
}

TEST(TimerWheel, AWaitThatIsNotANumberIsDueAtOnce) {
    TimerWheel wheel;
    wheel.push({std::numeric_limits<double>::quiet_NaN(), 1, nullptr});
    wheel.push({std::numeric_limits<double>::infinity(), 2, nullptr});
    std::vector<Entry> got;
    wheel.takeDue(0, got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].key, 1u);
    EXPECT_EQ(wheel.size(), 1u) << "an endless wait stays";
}

}  // namespace
