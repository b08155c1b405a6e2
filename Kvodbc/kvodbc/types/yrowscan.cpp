#include "yrowscan.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <numeric>

#if defined(__x86_64__)
#include <immintrin.h>
#define KV_ROWSCAN_TARGET __attribute__((target("avx512f,avx512bw")))
#endif

namespace {

constexpr int32_t kLane = 64;
// The most stretches a layout's plan keeps (40 KB): rows of up to 128
// bytes, and longer ones whose length shares a factor with 64.
constexpr size_t kMostPhases = 128;

// The classes a byte of this kind may meet; none for a byte not checked.
uint8_t ClassesOf(YRowByte kind)
{
    switch (kind) {
    case YRowByte::LengthHigh: return kClassLengthHigh;
    case YRowByte::LengthLow: return kClassLengthLow;
    case YRowByte::IndicatorFirst:
    case YRowByte::IndicatorSecond: return kClassZeros | kClassOnes;
    case YRowByte::PackedInner: return kClassPackedInner;
    case YRowByte::PackedLast: return kClassPackedLast;
    case YRowByte::ZonedInner: return kClassZonedInner;
    case YRowByte::ZonedLast: return kClassZonedLast;
    default: return 0;
    }
}

// The classes a nibble allows, in the high and in the low half of a byte:
// the length word's nibbles exactly, an indicator's all zeros or all ones,
// digits where a digit goes and a sign (10 to 15) where a sign goes.
void FillNibbleClasses(YRowScanPlan& plan, size_t length)
{
    for (size_t i = 0; i < 64; ++i) {
        const uint8_t n = uint8_t(i % 16);
        const bool digit = n <= 9, sign = n >= 10;
        const auto is = [n](size_t nibble) { return n == (nibble & 0xF); };
        plan.highClasses[i] = uint8_t((is(length >> 12) ? kClassLengthHigh : 0) | (is(length >> 4) ? kClassLengthLow : 0) |
                                      (n == 0 ? kClassZeros : 0) | (n == 15 ? kClassOnes : 0) |
                                      (digit ? kClassPackedInner | kClassPackedLast : 0) |
                                      (n == 15 ? kClassZonedInner : 0) | (sign ? kClassZonedLast : 0));
        plan.lowClasses[i] = uint8_t((is(length >> 8) ? kClassLengthHigh : 0) | (is(length) ? kClassLengthLow : 0) |
                                     (n == 0 ? kClassZeros : 0) | (n == 15 ? kClassOnes : 0) |
                                     (digit ? kClassPackedInner | kClassZonedInner | kClassZonedLast : 0) |
                                     (sign ? kClassPackedLast : 0));
    }
}

// The lanes of the first `phases` stretches.
std::shared_ptr<const YRowScanPlan> BuildPlan(const std::vector<YRowByte>& kinds, size_t phases)
{
    auto plan = std::make_shared<YRowScanPlan>();
    plan->kinds = kinds;
    plan->phases.resize(phases);
    const size_t length = kinds.size();
    FillNibbleClasses(*plan, length);
    size_t at = 0; // the row byte under the next lane
    for (YRowLanes& lanes : plan->phases) {
        for (size_t i = 0; i < size_t(kLane); ++i) {
            const uint8_t classes = ClassesOf(kinds[at]);
            lanes.classes[i] = classes;
            lanes.checked |= uint64_t(classes != 0) << i;
            lanes.indicatorFirst |= uint64_t(kinds[at] == YRowByte::IndicatorFirst) << i;
            at = at + 1 == length ? 0 : at + 1;
        }
    }
    return plan;
}

// The rows that hold bytes o .. o + 63, joined to the last range when they meet it.
void AddSuspects(int32_t o, int32_t length, int32_t rows, std::vector<YRowRange>& suspects)
{
    const int32_t first = o / length, last = std::min(rows, (o + kLane - 1) / length + 1);
    if (!suspects.empty() && suspects.back().last >= first)
        suspects.back().last = last;
    else
        suspects.push_back({first, last});
}

#if defined(__x86_64__)

// The plan's two nibble tables, held in registers for the pass.
struct NibbleTables {
    __m512i high, low;
};

// The lanes whose byte is not what it must be.
KV_ROWSCAN_TARGET inline __mmask64 BadLanes(const YRowLanes& m, const NibbleTables& t, __m512i v, __m512i next)
{
    const __m512i nibble = _mm512_set1_epi8(0x0F);
    const __m512i high = _mm512_shuffle_epi8(t.high, _mm512_and_si512(_mm512_srli_epi16(v, 4), nibble));
    const __m512i low = _mm512_shuffle_epi8(t.low, _mm512_and_si512(v, nibble));
    const __m512i met = _mm512_and_si512(_mm512_and_si512(high, low), _mm512_load_si512(m.classes));
    return _mm512_mask_testn_epi8_mask(m.checked, met, met) | _mm512_mask_cmpneq_epi8_mask(m.indicatorFirst, v, next);
}

// One stretch at o, whatever is left of the block from there.
KV_ROWSCAN_TARGET inline bool StretchBad(const YRowLanes& m, const NibbleTables& t, const uint8_t* block, int32_t o,
                                         int32_t bytes)
{
    const int32_t rest = bytes - o;
    if (rest > kLane)
        return BadLanes(m, t, _mm512_loadu_si512(block + o), _mm512_loadu_si512(block + o + 1)) != 0;
    // The byte after each lane, for the indicators' second bytes; none past the block.
    const __mmask64 valid = rest == kLane ? ~__mmask64(0) : (__mmask64(1) << rest) - 1;
    return (BadLanes(m, t, _mm512_maskz_loadu_epi8(valid, block + o), _mm512_maskz_loadu_epi8(valid >> 1, block + o + 1)) &
            valid) != 0;
}

KV_ROWSCAN_TARGET bool Scan(const uint8_t* block, int32_t bytes, const YRowScanPlan& plan,
                            std::vector<YRowRange>& suspects)
{
    const int32_t length = int32_t(plan.kinds.size()), rows = bytes / length;
    const YRowLanes* const phases = plan.phases.data();
    // A plan built short holds a stretch for each of this block's, so its
    // phases wrap around only when it holds the whole cycle.
    const size_t phaseCount = plan.phases.size();
    const NibbleTables t{_mm512_load_si512(plan.highClasses), _mm512_load_si512(plan.lowClasses)};
    // Whole stretches with a byte after them, two at a time, their lanes
    // joined: only a pair with a lane turned down is looked at one by one.
    int32_t o = 0;
    size_t phase = 0;
    for (; o + 2 * kLane < bytes; o += 2 * kLane) {
        const size_t second = phase + 1 == phaseCount ? 0 : phase + 1;
        const __mmask64 bad =
            BadLanes(phases[phase], t, _mm512_loadu_si512(block + o), _mm512_loadu_si512(block + o + 1)) |
            BadLanes(phases[second], t, _mm512_loadu_si512(block + o + kLane), _mm512_loadu_si512(block + o + kLane + 1));
        if (bad != 0) {
            if (StretchBad(phases[phase], t, block, o, bytes))
                AddSuspects(o, length, rows, suspects);
            if (StretchBad(phases[second], t, block, o + kLane, bytes))
                AddSuspects(o + kLane, length, rows, suspects);
        }
        phase = second + 1 == phaseCount ? 0 : second + 1;
    }
    for (; o < bytes; o += kLane) {
        if (StretchBad(phases[phase], t, block, o, bytes))
            AddSuspects(o, length, rows, suspects);
        phase = phase + 1 == phaseCount ? 0 : phase + 1;
    }
    // The rows around the bytes turned down are checked again, their
    // length words with them.
    for (const YRowRange& r : suspects)
        for (int32_t row = r.first; row < r.last; ++row)
            if ((block[row * length] << 8 | block[row * length + 1]) != length)
                return false;
    return true;
}

#endif

} // namespace

bool YRowScanAvailable()
{
#if defined(__x86_64__)
    static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return available;
#else
    return false;
#endif
}

bool YScanFixedRows(const uint8_t* block, int32_t bytes, const std::vector<YRowByte>& kinds,
                    std::shared_ptr<const YRowScanPlan>& plan, std::vector<YRowRange>& suspects)
{
#if defined(__x86_64__)
    const size_t length = kinds.size();
    if (!YRowScanAvailable() || length == 0 || bytes < 0 || bytes % int32_t(length) != 0)
        return false;
    // Stretch i starts at row byte 64 * i mod the row length, so the
    // stretches' lanes repeat after length / gcd(length, 64) stretches.
    const size_t cycle = length / std::gcd(length, size_t(kLane));
    if (cycle > kMostPhases)
        return false;
    const size_t needed = std::min(cycle, (size_t(bytes) + kLane - 1) / kLane);
    if (!plan || plan->phases.size() < needed || plan->kinds != kinds) {
        try {
            plan = BuildPlan(kinds, needed);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    return Scan(block, bytes, *plan, suspects);
#else
    (void)block, (void)bytes, (void)kinds, (void)plan, (void)suspects;
    return false;
#endif
}
