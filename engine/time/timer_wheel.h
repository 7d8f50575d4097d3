// TimerWheel: the routine scheduler's queue of timed waits, a hierarchical
// timing wheel that hands out what is due in exact (wake, sequence) order.
//
// Time is cut into ticks of 2^-16 s and ticks into spans of 4,096 (62.5 ms).
// Level 1 holds the next 4,096 spans (256 s), one bucket per span, and level
// 2 the next 4,096 of those (about 12 days); anything later waits in a list
// of its own. The current span is laid out in order: when the cursor enters
// a span, the level-1 bucket that held it is counting-sorted by tick into
// one array (a tick is 15 us, so the rare entries sharing one are put in
// order by a pass of insertion sort), and a level-2 bucket is spread into
// level 1 as its 256 s begin. A wait therefore costs a push and one or two
// moves, whatever the number of waits, where a binary heap costs log n
// comparisons and cache misses each way.
//
// Waits made for the current span after it was laid out go to a heap of
// their own, merged as the span is taken; waits made for a time already
// passed are kept as they come and sorted once, when they are handed out.
// Either way a burst of such waits in no order costs n log n, not n^2.
//
// The buckets are chains of 4 KiB blocks drawn from one pool, last freed
// first out. Most waits land seconds ahead, so a bucket that grows by a
// vector of its own would append to memory that has left the caches since
// the bucket was last used; a block that a span freed a moment ago is still
// in them. Entries are small (24 bytes) for the same reason.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class TimerWheel {
public:
    struct Entry {
        double wake;
        // Breaks ties of equal wake times (lower first) and otherwise belongs
        // to the caller: the routine scheduler packs the order the waits were
        // made and the waiting routine into it.
        uint64_t key;
        // The caller's, never compared: the routine scheduler keeps the
        // waiting coroutine's frame here, so that a wake goes to it directly.
        // Left without a default: the wheel's arrays of entries then grow
        // by clearing memory in bulk rather than entry by entry.
        void* data;
    };

    void push(const Entry& entry) {
        ++m_size;
        // Nearly every wait lands in a level-1 span whose last block has
        // room; that case is inline and touches nothing else, and the rest
        // (with the calls and registers they need) is out of line. The
        // window is compared as wake times: scaling by a power of two is
        // exact, so the test is the same as on ticks, and not a number
        // fails it.
        if (entry.wake >= m_nearFirst && entry.wake < m_nearEnd) {
            Chain& chain = m_levels[0].buckets[size_t((int64_t(entry.wake * kTicksPerSecond) >> kBits) & kMask)];
            // Room in the last block means the chain holds entries, so its
            // span is marked occupied already.
            if (chain.next != chain.end) {
                // Field by field, from registers: read back from the
                // caller's stack in one wide load, the entry would wait for
                // the narrow stores that wrote it.
                write(chain, entry.wake, entry.key, entry.data);
                ++m_levels[0].count;
                return;
            }
        }
        place(entry.wake, entry.key, entry.data);
    }
    // Hands every entry with wake <= limit to `visit(first, last)`, in
    // (wake, sequence) order, a run of them at a time and mostly where they
    // lie rather than copied out. `visit` may push; what it pushes comes
    // out after the run it was pushed in (in this call when it falls in the
    // span being taken and is due, otherwise in a later one). It must not
    // call takeDue or removeIf. Limits must not decrease from one call to
    // the next; entries pushed between calls with an earlier wake come
    // first next time.
    template <class Visit>
    void takeDue(double limit, Visit&& visit);
    // The same, appending the entries to `out`.
    void takeDue(double limit, std::vector<Entry>& out);
    size_t size() const { return m_size; }

    // Drops the entries `drop` says so of, keeping the order of the rest.
    template <class Drop>
    void removeIf(Drop&& drop);

private:
    static constexpr int kBits = 12;
    static constexpr int64_t kBuckets = int64_t(1) << kBits;
    static constexpr int64_t kMask = kBuckets - 1;
    static constexpr int kLevels = 3;  // the current span, then two levels of buckets
    static constexpr double kTicksPerSecond = 65536.0;

    using Bucket = std::vector<Entry>;
    static constexpr size_t kBlockEntries = 4096 / sizeof(Entry);
    // A level's bucket: entries in the order they were placed, in blocks
    // full but the last.
    struct Chain {
        Entry* next = nullptr;  // where the next entry goes in the last block
        Entry* end = nullptr;   // the last block's end
        size_t count = 0;
        std::vector<Entry*> blocks;
        bool empty() const { return count == 0; }
        template <class F>
        void forEach(F&& f) const {
            for (size_t i = 0; i < count; ++i) f(blocks[i / kBlockEntries][i % kBlockEntries]);
        }
    };
    struct Level {
        std::vector<Chain> buckets = std::vector<Chain>(size_t(kBuckets));
        size_t count = 0;
    };

    static int64_t tickOf(double wake);
    // Ticks that one bucket of `level` covers (level 0: a tick).
    static constexpr int64_t span(int level) { return int64_t(1) << (kBits * level); }
    static bool before(const Entry& a, const Entry& b) { return a.wake != b.wake ? a.wake < b.wake : a.key < b.key; }
    // m_soon's order: its first entry is the one due first.
    static bool after(const Entry& a, const Entry& b) { return before(b, a); }
    void place(double wake, uint64_t key, void* data);
    // The cursor has reached the start of a span: bring down what the
    // levels hold for it.
    void cascade();
    void layOut(Chain& chain);
    // Each count becomes the sum of those up to it.
    static void runningTotals(uint16_t* counts, size_t size);
    static void runningTotals(uint32_t* counts, size_t size);
    // layOut's stable counting sort of the chain into m_span, by tick (by
    // quarter tick with fineBits 2).
    template <class Count>
    void sortByTick(const Chain& chain, int fineBits, std::vector<Count>& counts);
    // The current span is taken: moves the cursor to the next span with
    // entries and lays it out, unless that lies beyond limitTick.
    bool advance(int64_t limitTick);
    void append(Chain& chain, double wake, uint64_t key, void* data) {
        if (chain.next == chain.end) addBlock(chain);
        write(chain, wake, key, data);
    }
    // Appends to a chain whose last block has room.
    static void write(Chain& chain, double wake, uint64_t key, void* data) {
        Entry* e = chain.next++;
        // A chain is appended to again a few dozen waits later; have the
        // line after this one ready for it (prefetching past a block's end
        // is harmless).
        __builtin_prefetch(e + 3, 1);
        e->wake = wake;
        e->key = key;
        e->data = data;
        ++chain.count;
    }
    void addBlock(Chain& chain);
    // Gives the chain's blocks back to the pool and empties it.
    void release(Chain& chain);
    void markOccupied(int64_t index, bool occupied);
    // The start of the next span with level-1 entries (there must be some).
    int64_t nextOccupiedSpan() const;
    Level& level(int l) { return m_levels[size_t(l - 1)]; }

    // Moves the cursor, and with it the window of wake times that go
    // straight to a level-1 span (see push).
    void setCursor(int64_t cursor);

    int64_t m_cursor = 0;  // ticks before this are taken; its own may hold some not yet due
    // Wakes from the span after the cursor's to the end of its level-2 span.
    double m_nearFirst = double(span(1)) / kTicksPerSecond;
    double m_nearEnd = double(span(2)) / kTicksPerSecond;
    Bucket m_span;  // the current span in order; what lies before m_spanRead is taken
    size_t m_spanRead = 0;
    Bucket m_soon;                            // pushed into the current span after it was laid out: a heap (see after)
    std::array<Level, kLevels - 1> m_levels;  // levels 1 and 2
    // Level-1 buckets that hold entries, so that sparse waits are found
    // without stepping through every empty span before them.
    std::array<uint64_t, size_t(kBuckets / 64)> m_occupied{};
    Bucket m_late;       // pushed with a tick already passed: due at the next call, in the order pushed
    Bucket m_lateTaken;  // what takeDue hands out of m_late
    Bucket m_overflow;   // beyond level 2
    size_t m_size = 0;
    // Every block made, and those free, the last freed on top.
    std::vector<std::unique_ptr<Entry[]>> m_blocks;
    std::vector<Entry*> m_freeBlocks;
    std::vector<uint32_t> m_counts;  // scratch of layOut
    std::vector<uint16_t> m_counts16;
    std::vector<uint16_t> m_ticks;
};

template <class Visit>
void TimerWheel::takeDue(double limit, Visit&& visit) {
    const int64_t limitTick = std::max(tickOf(limit), m_cursor);
    // Late entries lie before the cursor, so before everything in the wheel.
    // Those that `visit` pushes late wait for the next call.
    if (!m_late.empty()) {
        m_lateTaken.clear();
        m_lateTaken.swap(m_late);
        std::sort(m_lateTaken.begin(), m_lateTaken.end(), before);  // keys are unique: deterministic
        m_size -= m_lateTaken.size();
        visit(m_lateTaken.data(), m_lateTaken.data() + m_lateTaken.size());
    }
    for (;;) {
        // The current span: the laid-out part and the late arrivals, merged.
        // The laid-out part goes out in runs where it lies: nothing but
        // takeDue changes m_span, and m_soon may grow while a run is out.
        if (!m_soon.empty() && (m_spanRead == m_span.size() || before(m_soon.front(), m_span[m_spanRead]))) {
            const Entry next = m_soon.front();
            if (next.wake > limit) break;
            std::pop_heap(m_soon.begin(), m_soon.end(), after);
            m_soon.pop_back();
            --m_size;
            visit(&next, &next + 1);
            continue;
        }
        if (m_spanRead < m_span.size()) {
            const size_t first = m_spanRead;
            size_t last = first;
            if (m_soon.empty()) {
                while (last < m_span.size() && m_span[last].wake <= limit) ++last;
            } else {
                const Entry bound = m_soon.front();
                while (last < m_span.size() && m_span[last].wake <= limit && before(m_span[last], bound)) ++last;
            }
            if (last == first) break;
            m_spanRead = last;
            m_size -= last - first;
            visit(m_span.data() + first, m_span.data() + last);
            continue;
        }
        if (!advance(limitTick)) break;
    }
    if (limitTick != m_cursor) setCursor(limitTick);
}

template <class Drop>
void TimerWheel::removeIf(Drop&& drop) {
    auto sweep = [&](Bucket& bucket, size_t from) {
        auto end = std::remove_if(bucket.begin() + std::ptrdiff_t(from), bucket.end(), drop);
        size_t removed = size_t(bucket.end() - end);
        bucket.erase(end, bucket.end());
        m_size -= removed;
        return removed;
    };
    sweep(m_span, m_spanRead);
    sweep(m_soon, 0);
    std::make_heap(m_soon.begin(), m_soon.end(), after);
    sweep(m_late, 0);
    sweep(m_overflow, 0);
    Bucket kept;
    for (size_t l = 0; l < m_levels.size(); ++l)
        for (size_t i = 0; i < m_levels[l].buckets.size(); ++i) {
            Chain& chain = m_levels[l].buckets[i];
            if (chain.empty()) continue;
            kept.clear();
            chain.forEach([&](const Entry& e) { kept.push_back(e); });
            const size_t removed = sweep(kept, 0);
            if (removed == 0) continue;
            m_levels[l].count -= removed;
            release(chain);
            for (const Entry& e : kept) append(chain, e.wake, e.key, e.data);
            if (l == 0 && chain.empty()) markOccupied(int64_t(i), false);
        }
}

}  // namespace engine
