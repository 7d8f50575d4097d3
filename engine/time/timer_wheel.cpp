#include "engine/time/timer_wheel.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// layOut sorts fewer entries than this by comparison.
constexpr size_t kSortedDirectly = 192;

}  // namespace

int64_t TimerWheel::tickOf(double wake) {
    // Far enough to sort after anything a game waits for, near enough that
    // the shifts stay exact. Not a number: due at once.
    constexpr double kFarthest = 1e12;
    // What a game waits for: truncating is rounding down, and the longer
    // chain below (which converts back to compare) would sit between every
    // wait and the bucket it goes to. Not a number fails this too.
    if (wake >= 0 && wake <= kFarthest) return int64_t(wake * kTicksPerSecond);
    if (!(wake == wake)) return INT64_MIN / 2;
    // Rounded down by hand: without SSE 4.1 std::floor is a library call,
    // and this runs twice per wait.
    const double ticks = std::clamp(wake, -kFarthest, kFarthest) * kTicksPerSecond;
    const auto t = int64_t(ticks);
    return double(t) > ticks ? t - 1 : t;
}

void TimerWheel::setCursor(int64_t cursor) {
    m_cursor = cursor;
    m_nearFirst = double(((cursor >> kBits) + 1) << kBits) / kTicksPerSecond;
    m_nearEnd = double(((cursor >> (2 * kBits)) + 1) << (2 * kBits)) / kTicksPerSecond;
}

void TimerWheel::place(double wake, uint64_t key, void* data) {
    const int64_t t = tickOf(wake);
    if (t < m_cursor) {
        m_late.push_back({wake, key, data});
        return;
    }
    if ((t >> kBits) == (m_cursor >> kBits)) {
        m_soon.push_back({wake, key, data});
        std::push_heap(m_soon.begin(), m_soon.end(), after);
        return;
    }
    for (int l = 1; l < kLevels; ++l) {
        const int shift = kBits * (l + 1);
        if ((t >> shift) != (m_cursor >> shift)) continue;
        Level& lv = level(l);
        const int64_t index = (t >> (kBits * l)) & kMask;
        Chain& chain = lv.buckets[size_t(index)];
        if (l == 1 && chain.empty()) markOccupied(index, true);
        append(chain, wake, key, data);
        ++lv.count;
        return;
    }
    m_overflow.push_back({wake, key, data});
}

void TimerWheel::addBlock(Chain& chain) {
    if (m_freeBlocks.empty()) {
        m_blocks.push_back(std::make_unique<Entry[]>(kBlockEntries));
        m_freeBlocks.push_back(m_blocks.back().get());
    }
    chain.next = m_freeBlocks.back();
    chain.end = chain.next + kBlockEntries;
    m_freeBlocks.pop_back();
    chain.blocks.push_back(chain.next);
}

void TimerWheel::release(Chain& chain) {
    // The first block was filled longest ago; the last one, freed last, is
    // the one taken next.
    m_freeBlocks.insert(m_freeBlocks.end(), chain.blocks.begin(), chain.blocks.end());
    chain.blocks.clear();
    chain.next = chain.end = nullptr;
    chain.count = 0;
}

void TimerWheel::markOccupied(int64_t index, bool occupied) {
    const uint64_t bit = uint64_t(1) << (index & 63);
    uint64_t& word = m_occupied[size_t(index >> 6)];
    word = occupied ? word | bit : word & ~bit;
}

int64_t TimerWheel::nextOccupiedSpan() const {
    // Level-1 entries lie in spans after the cursor's, within its level-2 span.
    const int64_t from = ((m_cursor >> kBits) & kMask) + 1;
    for (size_t word = size_t(from >> 6); word < m_occupied.size(); ++word) {
        uint64_t bits = m_occupied[word];
        if (word == size_t(from >> 6)) bits &= ~uint64_t(0) << (from & 63);
        if (bits != 0) {
            const int64_t index = int64_t(word * 64) + std::countr_zero(bits);
            return ((m_cursor >> (2 * kBits)) << (2 * kBits)) + (index << kBits);
        }
    }
    return ((m_cursor >> (2 * kBits)) + 1) << (2 * kBits);  // not reached while the count is right
}

// The table of a full span has four times as many counts as the span has
// ticks, so summing it one count after the other, each waiting for the last,
// was a good part of laying the span out. Eight 16-bit counts are summed
// side by side in three shifted adds, and the total so far added to all.
void TimerWheel::runningTotals(uint16_t* counts, size_t size) {
    size_t i = 0;
#if defined(__SSE2__)
    __m128i carried = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts + i));
        x = _mm_add_epi16(x, _mm_slli_si128(x, 2));
        x = _mm_add_epi16(x, _mm_slli_si128(x, 4));
        x = _mm_add_epi16(x, _mm_slli_si128(x, 8));
        // The eight's own total, in every lane, is worked out beside the
        // sum carried on, so that only one add a step waits for the last.
        const __m128i top = _mm_shufflehi_epi16(x, 0xFF);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(counts + i), _mm_add_epi16(x, carried));
        carried = _mm_add_epi16(carried, _mm_unpackhi_epi64(top, top));
    }
#endif
    for (i = std::max<size_t>(i, 1); i < size; ++i) counts[i] = uint16_t(counts[i] + counts[i - 1]);
}

void TimerWheel::runningTotals(uint32_t* counts, size_t size) {
    for (size_t i = 1; i < size; ++i) counts[i] += counts[i - 1];
}

template <class Count>
void TimerWheel::sortByTick(const Chain& chain, int fineBits, std::vector<Count>& counts) {
    const size_t n = chain.count;
    const int64_t fineMask = (kBuckets << fineBits) - 1;
    counts.assign(size_t(fineMask) + 2, 0);
    m_ticks.resize(n);
    for (size_t b = 0, i = 0; b < chain.blocks.size(); ++b) {
        const Entry* block = chain.blocks[b];
        // The blocks were filled a while ago and lie apart, so no hardware
        // prefetcher follows from one to the next: walk the next one a
        // block ahead.
        const Entry* next = b + 1 < chain.blocks.size() ? chain.blocks[b + 1] : block;
        const size_t end = std::min(n - i, kBlockEntries);
        for (size_t k = 0; k < end; ++k, ++i) {
            __builtin_prefetch(next + k);
            // Scaling by a power of two is exact, so a quarter tick falls
            // inside the tick it belongs to. What lies in a level is finite
            // and at or after the cursor, which is never negative, so
            // truncating is tickOf's rounding down.
            const auto tick = uint16_t(int64_t(block[k].wake * (kTicksPerSecond * double(1 << fineBits))) & fineMask);
            m_ticks[i] = tick;
            ++counts[size_t(tick) + 1];
        }
    }
    runningTotals(counts.data(), counts.size());
    for (size_t b = 0, i = 0; b < chain.blocks.size(); ++b) {
        const Entry* block = chain.blocks[b];
        const size_t end = std::min(n - i, kBlockEntries);
        for (size_t k = 0; k < end; ++k, ++i) m_span[counts[m_ticks[i]]++] = block[k];
    }
}

void TimerWheel::layOut(Chain& chain) {
    const size_t n = chain.count;
    m_span.resize(n);
    // Few entries: a plain sort, rather than clearing and summing a table of
    // counts many times their number (keys are unique, so it is
    // deterministic).
    if (n < kSortedDirectly) {
        for (size_t i = 0; i < n; ++i) m_span[i] = chain.blocks[i / kBlockEntries][i % kBlockEntries];
        std::sort(m_span.begin(), m_span.end(), before);
        release(chain);
        return;
    }
    // A stable counting sort by tick, then insertion sort for the few that
    // share one (they arrive in the order they were pushed, which is nearly
    // always the order of their keys too). A span fuller than it has ticks
    // is sorted by quarter ticks: whole ones would leave most of its entries
    // sharing one, and the insertion sort's mispredicted branches would cost
    // more than the larger table.
    const int fineBits = n > size_t(kBuckets) ? 2 : 0;
    // Counts no larger than the span: most spans' table then takes half the
    // room, which the counting and placing passes hit at random.
    if (n <= UINT16_MAX)
        sortByTick(chain, fineBits, m_counts16);
    else
        sortByTick(chain, fineBits, m_counts);
    // Nearly every entry comes after the one before it by wake alone, so
    // that is tested first, against the last wake kept in a register (an
    // entry put in its place below leaves the largest one where it was).
    // What lies in a level is never not a number.
    double last = m_span[0].wake;
    for (size_t i = 1; i < n; ++i) {
        const double wake = m_span[i].wake;
        if (wake > last) {
            last = wake;
            continue;
        }
        if (wake == last && m_span[i].key > m_span[i - 1].key) continue;
        const Entry e = m_span[i];
        size_t j = i;
        for (; j > 0 && before(e, m_span[j - 1]); --j) m_span[j] = m_span[j - 1];
        m_span[j] = e;
    }
    release(chain);
}

void TimerWheel::cascade() {
    // m_span keeps its size until layOut sizes it for the new span: growing
    // it from empty would clear every entry of it again, span after span.
    m_spanRead = 0;
    // Top down: an upper bucket may fill the lower one that is brought down next.
    if ((m_cursor & (span(kLevels) - 1)) == 0 && !m_overflow.empty()) {
        Bucket later;
        const int shift = kBits * kLevels;
        Bucket moving;
        moving.swap(m_overflow);
        for (const Entry& e : moving) {
            if ((tickOf(e.wake) >> shift) == (m_cursor >> shift))
                place(e.wake, e.key, e.data);
            else
                later.push_back(e);
        }
        m_overflow.swap(later);
    }
    for (int l = kLevels - 1; l >= 2; --l) {
        if ((m_cursor & (span(l) - 1)) != 0) continue;
        Level& lv = level(l);
        Chain moving;
        std::swap(moving, lv.buckets[size_t((m_cursor >> (kBits * l)) & kMask)]);
        lv.count -= moving.count;
        moving.forEach([&](const Entry& e) { place(e.wake, e.key, e.data); });
        release(moving);
    }
    Level& first = level(1);
    const int64_t index = (m_cursor >> kBits) & kMask;
    Chain& chain = first.buckets[size_t(index)];
    if (chain.empty()) {
        m_span.clear();
        return;
    }
    first.count -= chain.count;
    markOccupied(index, false);
    layOut(chain);
}

bool TimerWheel::advance(int64_t limitTick) {
    // On to the next boundary with anything behind it, unless the limit
    // comes first.
    int emptyLevels = 1;
    while (emptyLevels < kLevels && level(emptyLevels).count == 0) ++emptyLevels;
    if (emptyLevels == kLevels && m_overflow.empty()) return false;
    const int64_t boundary = emptyLevels == 1 ? nextOccupiedSpan() : (m_cursor | (span(emptyLevels) - 1)) + 1;
    if (boundary > limitTick) return false;
    setCursor(boundary);
    cascade();
    return true;
}

void TimerWheel::takeDue(double limit, std::vector<Entry>& out) {
    takeDue(limit, [&](const Entry* first, const Entry* last) { out.insert(out.end(), first, last); });
}

}  // namespace engine
