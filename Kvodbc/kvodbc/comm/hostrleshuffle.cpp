#include "hostrleshuffle.h"

#include "hostrlewide.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define KV_SHUFFLE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#endif

namespace {

std::atomic<bool> shuffleAside{false};

constexpr size_t kLane = 64;
constexpr size_t kResyncRuns = 8;
// Resumes in a row that give fewer than kPayingPeriods periods (an odd row
// can hold the pattern's first control byte) before the path gives up:
// leaving it costs the run-by-run expander periods to find a pattern again,
// but a plan of one row that fits only every other row must give way to
// the plan of both.
constexpr size_t kFruitlessResyncs = 2;
constexpr size_t kPayingPeriods = 3;

void PlanRun(uint8_t control, size_t at, size_t to, HostRleShuffle* plan)
{
    plan->expected[at] = control;
    plan->controls[at / kLane] |= uint64_t(1) << (at % kLane);
    if (control >= 0x80 && control < 0xC0)
        return;  // blanks: the index's 0x40 stands
    for (size_t i = 0; i < (control & 0x3Fu); ++i) {
        size_t from = control < 0x80 ? at + 1 + i : at + 1;
        plan->index[to + i] = static_cast<uint8_t>(from);
        plan->sourced[(to + i) / kLane] |= uint64_t(1) << ((to + i) % kLane);
    }
}

#if defined(__x86_64__)

// Where a step's loads and stores still fit, where a run's do, and the ends.
struct Limits {
    const uint8_t* inLast;
    const uint8_t* outLast;
    const uint8_t* runIn;
    const uint8_t* runOut;
    const uint8_t* inEnd;
    const uint8_t* outEnd;
};

// After a period that left the pattern: expands runs one at a time until
// the next control byte opens the pattern again. False when that takes
// more than a few runs or the runs reach the limits.
inline bool Resync(const uint8_t*& in, uint8_t*& out, const Limits& limits, uint8_t first)
{
    const uint8_t* const runIn = limits.runIn;
    const uint8_t* const runOut = limits.runOut;
    uint64_t unused = 0;
    for (size_t runs = 0; runs < kResyncRuns && in < runIn && out <= runOut; ++runs) {
        HostRleWideRuns<false>(in, out, 1, unused);
        if (in < runIn && *in == first)
            return true;
    }
    return false;
}

// A plan held in registers: W windows of coded bytes, C chunks of
// expanded bytes.
template <size_t W, size_t C>
struct Held {
    __m512i index[C], expected[W];
    __mmask64 sourced[C], controls[W];
};

// The bits of the loaded windows' control bytes that are not the plan's,
// per window.
template <size_t W, size_t C>
KV_SHUFFLE_TARGET inline uint64_t Mismatches(const Held<W, C>& held, const __m512i (&coded)[2], uint64_t& second)
{
    second = W > 1 ? _mm512_mask_cmpneq_epi8_mask(held.controls[W - 1], coded[1], held.expected[W - 1]) : 0;
    return _mm512_mask_cmpneq_epi8_mask(held.controls[0], coded[0], held.expected[0]);
}

// The whole periods before the first control byte that is not the plan's.
inline size_t PeriodsBefore(const HostRleShuffle& plan, uint64_t first, uint64_t second)
{
    return first != 0    ? plan.periodsBefore[__builtin_ctzll(first)]
           : second != 0 ? plan.periodsBefore[kLane + size_t(__builtin_ctzll(second))]
                         : plan.periods;
}

// Chunk `c` of the expanded bytes of the planned periods (one window takes
// the cheaper one-source permute).
template <size_t W, size_t C>
KV_SHUFFLE_TARGET inline __m512i Chunk(const Held<W, C>& held, const __m512i (&coded)[2], size_t c)
{
    return W == 1 ? _mm512_mask_permutexvar_epi8(_mm512_set1_epi8(0x40), held.sourced[c], held.index[c], coded[0])
                  : _mm512_mask2_permutex2var_epi8(coded[0], held.index[c], held.sourced[c], coded[1]);
}

// The lowest `n` bits, all of them from 64 on.
inline uint64_t LowBits(size_t n)
{
    return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
}

// A step near the ends, where whole 64-byte loads or stores would pass
// them: only bytes before the ends are loaded and stored, and only periods
// wholly before both ends count. Returns the periods that match and fit.
template <size_t W, size_t C>
KV_SHUFFLE_TARGET inline size_t TailStep(const Held<W, C>& held, const HostRleShuffle& plan, const uint8_t* in,
                                         uint8_t* out, const Limits& limits)
{
    size_t inRoom = size_t(limits.inEnd - in), outRoom = size_t(limits.outEnd - out);
    size_t fitting = std::min(plan.periods, inRoom / plan.codedStride);
    if (plan.expandedStride > 0)
        fitting = std::min(fitting, outRoom / plan.expandedStride);
    if (fitting == 0)
        return 0;
    __m512i coded[2];
    coded[0] = _mm512_maskz_loadu_epi8(LowBits(inRoom), in);
    coded[1] = W > 1 ? _mm512_maskz_loadu_epi8(LowBits(inRoom - std::min(inRoom, kLane)), in + kLane) : coded[0];
    // Bytes past the end load as zeros; the periods that hold them do not count.
    uint64_t second = 0;
    uint64_t first = Mismatches(held, coded, second);
    for (size_t c = 0; c < C && c * kLane < outRoom; ++c)
        _mm512_mask_storeu_epi8(out + c * kLane, LowBits(outRoom - c * kLane), Chunk(held, coded, c));
    return std::min(PeriodsBefore(plan, first, second), fitting);
}

// Expands the planned periods a step at a time while their control bytes
// match. A step is stored before it is checked: when it does not match,
// the periods before the first wrong control byte are already in place and
// count, the odd one is expanded run by run, and the pattern taken up again
// where it resumes, unless no period matches after a few such resumes in a
// row. The plan stays in registers, and in/out advance by the strides
// alone, so one step's check does not hold up the next step's loads.
template <size_t W, size_t C>
KV_SHUFFLE_TARGET HostRleShuffled Repeat(const HostRleShuffle& plan, const uint8_t* in, uint8_t* out,
                                         const Limits& limits)
{
    Held<W, C> held;
    for (size_t c = 0; c < C; ++c) {
        held.index[c] = _mm512_load_si512(plan.index + c * kLane);
        held.sourced[c] = plan.sourced[c];
    }
    for (size_t w = 0; w < W; ++w) {
        held.expected[w] = _mm512_load_si512(plan.expected + w * kLane);
        held.controls[w] = plan.controls[w];
    }
    const size_t codedStride = plan.codedStride, expandedStride = plan.expandedStride;
    const size_t stepPeriods = plan.periods;
    const size_t codedStep = stepPeriods * codedStride, expandedStep = stepPeriods * expandedStride;
    const uintptr_t inLast = uintptr_t(limits.inLast), outLast = uintptr_t(limits.outLast);
    size_t periods = 0, fruitless = 0;
    for (;;) {
        size_t before = periods;
        bool mismatched = false;
        while (uintptr_t(in) <= inLast && uintptr_t(out) <= outLast) {
            __m512i coded[2];
            coded[0] = _mm512_loadu_si512(in);
            coded[1] = W > 1 ? _mm512_loadu_si512(in + kLane) : coded[0];
            uint64_t second = 0;
            uint64_t first = Mismatches(held, coded, second);
            for (size_t c = 0; c < C; ++c)
                _mm512_storeu_si512(out + c * kLane, Chunk(held, coded, c));
            if ((first | second) != 0) {
                size_t matched = PeriodsBefore(plan, first, second);
                in += matched * codedStride;
                out += matched * expandedStride;
                periods += matched;
                mismatched = true;
                break;
            }
            in += codedStep;
            out += expandedStep;
            periods += stepPeriods;
        }
        if (!mismatched) {
            // The ends are near: the last periods that fit, without whole loads and stores.
            size_t matched;
            do {
                matched = TailStep(held, plan, in, out, limits);
                in += matched * codedStride;
                out += matched * expandedStride;
                periods += matched;
            } while (matched == stepPeriods);
            break;
        }
        fruitless = periods - before < kPayingPeriods ? fruitless + 1 : 0;
        if (fruitless > kFruitlessResyncs)
            return {in, out, periods, true};
        if (!Resync(in, out, limits, plan.expected[0]))
            break;
    }
    return {in, out, periods, false};
}

template <size_t W>
HostRleShuffled RepeatChunks(const HostRleShuffle& plan, const uint8_t* in, const uint8_t* inEnd, uint8_t* out,
                             uint8_t* outEnd)
{
    size_t chunks = std::max<size_t>(1, (plan.periods * plan.expandedStride + kLane - 1) / kLane);
    if (size_t(outEnd - out) < chunks * kLane)
        return {in, out, 0, false};
    Limits limits{inEnd - W * kLane, outEnd - chunks * kLane, inEnd - kHostRleWideRun, outEnd - kHostRleWideRun,
                  inEnd, outEnd};
    switch (chunks) {
    case 1: return Repeat<W, 1>(plan, in, out, limits);
    case 2: return Repeat<W, 2>(plan, in, out, limits);
    case 3: return Repeat<W, 3>(plan, in, out, limits);
    default: return Repeat<W, 4>(plan, in, out, limits);
    }
}

#endif

} // namespace

bool HostRleShuffleAvailable()
{
#if defined(__x86_64__)
    static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512vbmi");
    return available && !shuffleAside.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

void HostRleSetShuffleAside(bool aside)
{
    shuffleAside.store(aside, std::memory_order_relaxed);
}

bool HostRleShufflePlan(const uint8_t* controls, size_t runs, HostRleShuffle* plan)
{
    size_t coded = 0, expanded = 0;
    for (size_t j = 0; j < runs; ++j) {
        coded += HostRleCodedSize(controls[j]);
        expanded += controls[j] & 0x3F;
    }
    if (coded > HostRleShuffle::kCodedMax || expanded > HostRleShuffle::kExpandedMax)
        return false;
    size_t periods = HostRleShuffle::kCodedMax / coded;
    if (expanded > 0)
        periods = std::min(periods, HostRleShuffle::kExpandedMax / expanded);
    std::memset(plan->index, 0x40, sizeof plan->index);
    std::memset(plan->expected, 0, sizeof plan->expected);
    std::memset(plan->sourced, 0, sizeof plan->sourced);
    std::memset(plan->controls, 0, sizeof plan->controls);
    std::memset(plan->periodsBefore, uint8_t(periods), sizeof plan->periodsBefore);
    size_t at = 0, to = 0;
    for (size_t period = 0; period < periods; ++period) {
        std::memset(plan->periodsBefore + at, uint8_t(period), coded);
        for (size_t j = 0; j < runs; ++j) {
            PlanRun(controls[j], at, to, plan);
            at += HostRleCodedSize(controls[j]);
            to += controls[j] & 0x3F;
        }
    }
    plan->codedStride = coded;
    plan->expandedStride = expanded;
    plan->periods = periods;
    return true;
}

HostRleShuffled HostRleShuffleRepeat(const HostRleShuffle& plan, const uint8_t* in, const uint8_t* inEnd, uint8_t* out,
                                     uint8_t* outEnd)
{
#if defined(__x86_64__)
    size_t windows = plan.periods * plan.codedStride > kLane ? 2 : 1;
    if (size_t(inEnd - in) < windows * kLane || !HostRleShuffleAvailable())
        return {in, out, 0, false};
    if (windows == 1)
        return RepeatChunks<1>(plan, in, inEnd, out, outEnd);
    return RepeatChunks<2>(plan, in, inEnd, out, outEnd);
#else
    (void)plan, (void)inEnd, (void)outEnd;
    return {in, out, 0, false};
#endif
}
