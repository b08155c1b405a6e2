#include "yrowscan.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#if defined(__x86_64__)
#include <immintrin.h>
#define KV_ROWSCAN_TARGET __attribute__((target("avx512f,avx512bw")))
#endif

namespace {

constexpr int32_t kLane = 64;
// The most stretches a layout's plan keeps (48 KB): rows of up to 128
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

// Stretch i starts at row byte 64 * i mod the row length, so the stretches'
// lanes repeat after length / gcd(length, 64) stretches.
const YRowScanPlan& PlanFor(const std::vector<YRowByte>& kinds, YRowScanPlan& plan)
{
    if (plan.kinds == kinds)
        return plan;
    plan.kinds = kinds;
    plan.phases.clear();
    const size_t length = kinds.size();
    plan.phases.resize(length / std::gcd(length, size_t(kLane)));
    for (size_t p = 0; p < plan.phases.size(); ++p) {
        YRowLanes& lanes = plan.phases[p];
        for (size_t i = 0; i < size_t(kLane); ++i) {
            YRowByte kind = kinds[(p * kLane + i) % length];
            Ranges r = RangesOf(kind, length);
            lanes.highMin[i] = r.highMin;
            lanes.highSpan[i] = r.highSpan;
            lanes.lowMin[i] = r.lowMin;
            lanes.lowSpan[i] = r.lowSpan;
            bool first = kind == YRowByte::IndicatorFirst;
            lanes.indicator[i] = first || kind == YRowByte::IndicatorSecond ? 0xFF : 0;
            lanes.indicatorFirst[i] = first ? 0xFF : 0;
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

// Non-zero in each lane whose byte is not what it must be.
KV_ROWSCAN_TARGET inline __m512i BadLanes(const YRowLanes& m, __m512i v, __m512i next)
{
    const __m512i nibble = _mm512_set1_epi8(0x0F), one = _mm512_set1_epi8(1);
    const __m512i high = _mm512_and_si512(_mm512_srli_epi16(v, 4), nibble);
    const __m512i low = _mm512_and_si512(v, nibble);
    // Below the minimum wraps past the span too.
    const __m512i highOut = _mm512_subs_epu8(_mm512_sub_epi8(high, _mm512_load_si512(m.highMin)),
                                             _mm512_load_si512(m.highSpan));
    const __m512i lowOut = _mm512_subs_epu8(_mm512_sub_epi8(low, _mm512_load_si512(m.lowMin)),
                                            _mm512_load_si512(m.lowSpan));
    // 0x00 and 0xFF are the bytes that plus one are below two.
    const __m512i notEdge = _mm512_subs_epu8(_mm512_add_epi8(v, one), one);
    const __m512i indicator = _mm512_and_si512(notEdge, _mm512_load_si512(m.indicator));
    // (v ^ next) & first: an indicator whose two bytes differ.
    const __m512i split = _mm512_ternarylogic_epi32(v, next, _mm512_load_si512(m.indicatorFirst), 0x28);
    return _mm512_ternarylogic_epi32(_mm512_or_si512(highOut, lowOut), indicator, split, 0xFE);
}

// One stretch at o, whatever is left of the block from there.
KV_ROWSCAN_TARGET inline bool StretchBad(const YRowLanes& m, const uint8_t* block, int32_t o, int32_t bytes)
{
    const int32_t rest = bytes - o;
    if (rest > kLane) {
        const __m512i bad = BadLanes(m, _mm512_loadu_si512(block + o), _mm512_loadu_si512(block + o + 1));
        return _mm512_test_epi8_mask(bad, bad) != 0;
    }
    // The byte after each lane, for the indicators' second bytes; none past the block.
    const __mmask64 valid = rest == kLane ? ~__mmask64(0) : (__mmask64(1) << rest) - 1;
    const __m512i bad =
        BadLanes(m, _mm512_maskz_loadu_epi8(valid, block + o), _mm512_maskz_loadu_epi8(valid >> 1, block + o + 1));
    return _mm512_mask_test_epi8_mask(valid, bad, bad) != 0;
}

KV_ROWSCAN_TARGET bool Scan(const uint8_t* block, int32_t bytes, const YRowScanPlan& plan,
                            std::vector<YRowRange>& suspects)
{
    const int32_t length = int32_t(plan.kinds.size()), rows = bytes / length;
    const YRowLanes* const phases = plan.phases.data();
    const size_t phaseCount = plan.phases.size();
    // Whole stretches with a byte after them, two at a time, their lanes
    // joined: only a pair with a lane turned down is looked at one by one.
    int32_t o = 0;
    size_t phase = 0;
    for (; o + 2 * kLane < bytes; o += 2 * kLane) {
        const size_t second = phase + 1 == phaseCount ? 0 : phase + 1;
        const __m512i bad = _mm512_or_si512(
            BadLanes(phases[phase], _mm512_loadu_si512(block + o), _mm512_loadu_si512(block + o + 1)),
            BadLanes(phases[second], _mm512_loadu_si512(block + o + kLane), _mm512_loadu_si512(block + o + kLane + 1)));
        if (_mm512_test_epi8_mask(bad, bad) != 0) {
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
                    YRowScanPlan& plan, std::vector<YRowRange>& suspects)
{
#if defined(__x86_64__)
    const size_t length = kinds.size();
    if (YRowScanAvailable() && length > 0 && bytes % int32_t(length) == 0 &&
        length / std::gcd(length, size_t(kLane)) <= kMostPhases)
        return Scan(block, bytes, PlanFor(kinds, plan), suspects);
#endif
    (void)block, (void)bytes, (void)kinds, (void)plan, (void)suspects;
    return false;
}
