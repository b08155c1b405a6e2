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

// The nibble ranges of a byte of this kind, high then low: {min, span}.
struct Ranges {
    uint8_t highMin, highSpan, lowMin, lowSpan;
};

Ranges RangesOf(YRowByte kind, size_t length)
{
    switch (kind) {
    case YRowByte::LengthHigh: return {uint8_t(length >> 12 & 0xF), 0, uint8_t(length >> 8 & 0xF), 0};
    case YRowByte::LengthLow: return {uint8_t(length >> 4 & 0xF), 0, uint8_t(length & 0xF), 0};
    case YRowByte::PackedInner: return {0, 9, 0, 9};
    case YRowByte::PackedLast: return {0, 9, 10, 5};
    case YRowByte::ZonedInner: return {15, 0, 0, 9};
    case YRowByte::ZonedLast: return {10, 5, 0, 9};
    default: return {0, 15, 0, 15};
    }
}

// The lanes of one byte of a row.
struct ByteLanes {
    Ranges ranges;
    bool indicator, indicatorFirst;
};

ByteLanes LanesOf(YRowByte kind, size_t length)
{
    const bool first = kind == YRowByte::IndicatorFirst;
    return {RangesOf(kind, length), first || kind == YRowByte::IndicatorSecond, first};
}

// The lanes of the first `phases` stretches.
std::shared_ptr<const YRowScanPlan> BuildPlan(const std::vector<YRowByte>& kinds, size_t phases)
{
    auto plan = std::make_shared<YRowScanPlan>();
    plan->kinds = kinds;
    plan->phases.resize(phases);
    const size_t length = kinds.size();
    std::vector<ByteLanes> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = LanesOf(kinds[i], length);
    size_t at = 0; // the row byte under the next lane
    for (YRowLanes& lanes : plan->phases) {
        for (size_t i = 0; i < size_t(kLane); ++i) {
            const ByteLanes& b = bytes[at];
            lanes.highMin[i] = b.ranges.highMin;
            lanes.highSpan[i] = b.ranges.highSpan;
            lanes.lowMin[i] = b.ranges.lowMin;
            lanes.lowSpan[i] = b.ranges.lowSpan;
            lanes.indicator |= uint64_t(b.indicator) << i;
            lanes.indicatorFirst |= uint64_t(b.indicatorFirst) << i;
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

// The lanes whose byte is not what it must be.
KV_ROWSCAN_TARGET inline __mmask64 BadLanes(const YRowLanes& m, __m512i v, __m512i next)
{
    const __m512i nibble = _mm512_set1_epi8(0x0F), one = _mm512_set1_epi8(1);
    const __m512i high = _mm512_and_si512(_mm512_srli_epi16(v, 4), nibble);
    const __m512i low = _mm512_and_si512(v, nibble);
    // Below the minimum wraps past the span too.
    const __m512i highOut = _mm512_subs_epu8(_mm512_sub_epi8(high, _mm512_load_si512(m.highMin)),
                                             _mm512_load_si512(m.highSpan));
    const __m512i lowOut = _mm512_subs_epu8(_mm512_sub_epi8(low, _mm512_load_si512(m.lowMin)),
                                            _mm512_load_si512(m.lowSpan));
    const __m512i out = _mm512_or_si512(highOut, lowOut);
    // 0x00 and 0xFF are the bytes that plus one are below two.
    const __m512i notEdge = _mm512_subs_epu8(_mm512_add_epi8(v, one), one);
    return _mm512_test_epi8_mask(out, out) | _mm512_mask_test_epi8_mask(m.indicator, notEdge, notEdge) |
           _mm512_mask_cmpneq_epi8_mask(m.indicatorFirst, v, next);
}

// One stretch at o, whatever is left of the block from there.
KV_ROWSCAN_TARGET inline bool StretchBad(const YRowLanes& m, const uint8_t* block, int32_t o, int32_t bytes)
{
    const int32_t rest = bytes - o;
    if (rest > kLane)
        return BadLanes(m, _mm512_loadu_si512(block + o), _mm512_loadu_si512(block + o + 1)) != 0;
    // The byte after each lane, for the indicators' second bytes; none past the block.
    const __mmask64 valid = rest == kLane ? ~__mmask64(0) : (__mmask64(1) << rest) - 1;
    return (BadLanes(m, _mm512_maskz_loadu_epi8(valid, block + o), _mm512_maskz_loadu_epi8(valid >> 1, block + o + 1)) &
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
    // Whole stretches with a byte after them, two at a time, their lanes
    // joined: only a pair with a lane turned down is looked at one by one.
    int32_t o = 0;
    size_t phase = 0;
    for (; o + 2 * kLane < bytes; o += 2 * kLane) {
        const size_t second = phase + 1 == phaseCount ? 0 : phase + 1;
        const __mmask64 bad =
            BadLanes(phases[phase], _mm512_loadu_si512(block + o), _mm512_loadu_si512(block + o + 1)) |
            BadLanes(phases[second], _mm512_loadu_si512(block + o + kLane), _mm512_loadu_si512(block + o + kLane + 1));
        if (bad != 0) {
            if (StretchBad(phases[phase], block, o, bytes))
                AddSuspects(o, length, rows, suspects);
            if (StretchBad(phases[second], block, o + kLane, bytes))
                AddSuspects(o + kLane, length, rows, suspects);
        }
        phase = second + 1 == phaseCount ? 0 : second + 1;
    }
    for (; o < bytes; o += kLane) {
        if (StretchBad(phases[phase], block, o, bytes))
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
