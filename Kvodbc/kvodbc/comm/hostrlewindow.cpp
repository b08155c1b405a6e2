#include "hostrlewindow.h"

#include "hostrleshuffle.h"
#include "hostrlewide.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#define KV_WINDOW_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#endif

namespace {

constexpr size_t kWindow = 64;
constexpr size_t kStore = 64;
// Windows whose control bytes are found while the last chunk's runs are put
// out; each chunk ends with a look for a pattern.
constexpr size_t kChunk = 32;

#if defined(__x86_64__)

// Places as bytes: 0-63 in the window, 64-127 past it (64 + the place in
// the next window). A map of places is a vector of the images of 0-63;
// places past the window stay where they are.
struct Places {
    alignas(64) uint8_t bytes[2 * kWindow];
};

constexpr Places MakePlaces()
{
    Places p{};
    for (size_t i = 0; i < 2 * kWindow; ++i)
        p.bytes[i] = uint8_t(i);
    return p;
}

constexpr Places kPlaces = MakePlaces();

// Lanes t whose bit k is set: the orbit's lane t takes the map's 2^k-th
// power for each such bit.
constexpr uint64_t kLaneBits[6] = {0xAAAAAAAAAAAAAAAA, 0xCCCCCCCCCCCCCCCC, 0xF0F0F0F0F0F0F0F0,
                                   0xFF00FF00FF00FF00, 0xFFFF0000FFFF0000, 0xFFFFFFFF00000000};

// (g after f)[i] = g[f[i]].
KV_WINDOW_TARGET inline __m512i Compose(__m512i g, __m512i f, __m512i upper)
{
    return _mm512_permutex2var_epi8(g, f, upper);
}

// The window's map from a control byte's place to the next one's, and its
// powers 2, 4 .. 32 and 64 (where 64 runs from each place end: past the
// window). Sixteen steps leave a window of fewer runs, so the powers 32
// and 64 are taken only for a window of more.
struct WindowMaps {
    __m512i coded;
    __m512i step[6];
    __m512i exit;
};

KV_WINDOW_TARGET inline WindowMaps Maps(const uint8_t* window, __m512i places, __m512i upper)
{
    const __m512i c = _mm512_loadu_si512(window);
    const __mmask64 literal = _mm512_cmplt_epu8_mask(c, _mm512_set1_epi8(char(0x80)));
    const __mmask64 repeat = _mm512_cmpge_epu8_mask(c, _mm512_set1_epi8(char(0xC0)));
    // Coded sizes: a literal 1 + its length, a blank run 1, a repeat 2.
    __m512i size = _mm512_set1_epi8(1);
    size = _mm512_mask_add_epi8(size, literal, size, _mm512_and_si512(c, _mm512_set1_epi8(0x3F)));
    size = _mm512_mask_add_epi8(size, repeat, size, _mm512_set1_epi8(1));
    WindowMaps maps;
    maps.coded = c;
    maps.step[0] = _mm512_add_epi8(places, size);
    for (size_t k = 1; k < 5; ++k)
        maps.step[k] = Compose(maps.step[k - 1], maps.step[k - 1], upper);
    return maps;
}

KV_WINDOW_TARGET inline void LongMaps(WindowMaps& maps, __m512i upper)
{
    maps.step[5] = Compose(maps.step[4], maps.step[4], upper);
    maps.exit = Compose(maps.step[5], maps.step[5], upper);
}

// Takes the orbit through steps `from` to `to`: after all six, lane t is
// the place of the t-th control byte from the start (all lanes the same
// place before step 0), 64 or more once the window is left. Powers of one
// map commute, so the steps may be taken in two goes.
KV_WINDOW_TARGET inline __m512i Orbit(const WindowMaps& maps, __m512i orbit, size_t from, size_t to, __m512i upper)
{
    for (size_t k = from; k < to; ++k)
        orbit = _mm512_mask2_permutex2var_epi8(maps.step[k], orbit, kLaneBits[k], upper);
    return orbit;
}

// Per literal length, repeat length and for blanks, where each of a run's
// 64 stored bytes comes from: 0-63 a blank, 64 on the run's coded bytes from
// its control byte. A literal's bytes follow the control byte, a repeat's
// byte is the one after it, and the bytes past the run are blanks.
constexpr size_t kRepeatPicks = kWindow;
constexpr size_t kBlankPicks = 2 * kWindow;

struct RunPicks {
    alignas(64) uint8_t bytes[(kBlankPicks + 1) * kWindow];
};

constexpr RunPicks MakeRunPicks()
{
    RunPicks p{};
    for (size_t n = 0; n < kWindow; ++n) {
        for (size_t i = 0; i < n; ++i) {
            p.bytes[n * kWindow + i] = uint8_t(kWindow + 1 + i);
            p.bytes[(kRepeatPicks + n) * kWindow + i] = uint8_t(kWindow + 1);
        }
    }
    return p;
}

constexpr RunPicks kRunPicks = MakeRunPicks();

// The picks of the runs with these control bytes.
KV_WINDOW_TARGET inline __m512i PicksOf(__m512i control, __m512i lengths)
{
    const __mmask64 repeat = _mm512_cmpge_epu8_mask(control, _mm512_set1_epi8(char(0xC0)));
    const __mmask64 blank = _mm512_cmpge_epu8_mask(control, _mm512_set1_epi8(char(0x80))) & ~repeat;
    const __m512i picks = _mm512_mask_add_epi8(lengths, repeat, lengths, _mm512_set1_epi8(char(kRepeatPicks)));
    return _mm512_mask_mov_epi8(picks, blank, _mm512_set1_epi8(char(kBlankPicks)));
}

// A run to put out, as the search leaves it: its place from the chunk's
// first window, its picks, and how far the output moves on, which takes in
// a short blank run after it that its store's blank tail covers.
struct RunRecord {
    uint16_t at;
    uint8_t picks;
    uint8_t advance;
};

// One run, whatever its kind, as one 64-byte store picked from its coded
// bytes or blanks, without a branch (the kinds follow no pattern); the bytes
// past the run are blanks.
KV_WINDOW_TARGET inline uint8_t* PutRun(const uint8_t* base, RunRecord run, uint8_t* out, __m512i blanks)
{
    const __m512i picks = _mm512_load_si512(kRunPicks.bytes + run.picks * kWindow);
    _mm512_storeu_si512(out, _mm512_permutex2var_epi8(blanks, picks, _mm512_loadu_si512(base + run.at)));
    return out + run.advance;
}

// The last of these `n` control bytes, for the history to find a pattern in.
inline void Note(const uint8_t* control, size_t n, HostRleRunHistory& history)
{
    history = HostRleRunHistory();
    for (size_t from = n - std::min(n, HostRleRunHistory::kWindow); from < n;) {
        size_t runs = std::min<size_t>(8, n - from);
        uint64_t notes = 0;
        for (size_t end = from + runs; from < end; ++from)
            notes = notes << 8 | control[from];
        history.Took(runs, notes);
    }
}

// The control bytes of up to kChunk windows, and the runs to put out: all
// but the blank runs that the store before them covers.
struct RunChunk {
    const uint8_t* base;
    size_t windows;
    size_t runs;
    size_t puts;
    alignas(64) RunRecord put[kChunk * kWindow];
    alignas(64) uint8_t control[kChunk * kWindow];
};

// The chunk's runs before the one put `t` puts out: its first run is never
// covered, and each run's place follows from the control bytes before it.
inline size_t RunsBeforePut(const RunChunk& chunk, size_t t)
{
    size_t runs = 0;
    for (size_t at = chunk.put[0].at; at < chunk.put[t].at; ++runs)
        at += HostRleCodedSize(chunk.control[runs]);
    return runs;
}

// The windows of a chunk at `base`: up to kChunk, each followed by 64 coded
// bytes before `inEnd`, for the operands of its last runs.
inline size_t WindowsAt(const uint8_t* base, const uint8_t* inEnd)
{
    size_t room = size_t(inEnd - base);
    return room < 2 * kWindow ? 0 : std::min(kChunk, room / kWindow - 1);
}

// The byte vectors the search and the output work with.
struct WindowVectors {
    __m512i places, upper, blanks;
};

// Lanes 16 * Quarter on as 32-bit lanes (masked forms: the plain ones read
// an undefined value).
template <int Quarter>
KV_WINDOW_TARGET inline __m512i Widened(__m512i bytes)
{
    return _mm512_maskz_cvtepu8_epi32(0xFFFF, _mm512_maskz_extracti32x4_epi32(0xF, bytes, Quarter));
}

// The records of the runs in lanes 16 * Quarter on (places, picks,
// advances) where `kept` has a bit, at the chunk's next puts.
template <int Quarter>
KV_WINDOW_TARGET inline void KeepRecords(RunChunk& chunk, __m512i places, __m512i picks, __m512i advance, size_t w,
                                         __mmask16 kept)
{
    const __m512i at = _mm512_add_epi32(Widened<Quarter>(places), _mm512_set1_epi32(int(w * kWindow)));
    const __m512i p = _mm512_maskz_slli_epi32(0xFFFF, Widened<Quarter>(picks), 16);
    const __m512i a = _mm512_maskz_slli_epi32(0xFFFF, Widened<Quarter>(advance), 24);
    const __m512i records = _mm512_ternarylogic_epi32(at, p, a, 0xFE);  // at | p | a
    _mm512_storeu_si512(chunk.put + chunk.puts, _mm512_maskz_compress_epi32(kept, records));
    chunk.puts += size_t(__builtin_popcount(unsigned(kept)));
}

// Finds the control bytes of the chunk's window `w` from the place `start`
// (the same in all lanes), adds them and the records of the runs to put out
// to the chunk; `start` becomes the next window's, one lookup on, so windows
// do not wait on each other's orbits. Windows mostly hold fewer than 16
// runs: the first 16 places are found first, and the rest of the orbit only
// when all 16 are in the window. Of those 16, a blank run that follows
// another kind of run within the 64 bytes of its store is not put out: the
// store's blank tail is its bytes.
KV_WINDOW_TARGET inline void FindRuns(RunChunk& chunk, size_t w, WindowMaps& maps, __m512i& start,
                                      const WindowVectors& v)
{
    const __m512i windowEnd = _mm512_set1_epi8(64);
    __m512i orbit = Orbit(maps, start, 0, 4, v.upper);
    __mmask64 runs = _mm512_cmplt_epu8_mask(orbit, windowEnd);
    const __m512i control = _mm512_permutex2var_epi8(maps.coded, orbit, maps.coded);
    if ((runs & 0xFFFF) == 0xFFFF) {
        LongMaps(maps, v.upper);
        orbit = Orbit(maps, orbit, 4, 6, v.upper);
        runs = _mm512_cmplt_epu8_mask(orbit, windowEnd);
        const __m512i all = _mm512_permutex2var_epi8(maps.coded, orbit, maps.coded);
        _mm512_storeu_si512(chunk.control + chunk.runs, all);
        const __m512i lengths = _mm512_and_si512(all, _mm512_set1_epi8(0x3F));
        const __m512i picks = PicksOf(all, lengths);
        KeepRecords<0>(chunk, orbit, picks, lengths, w, __mmask16(runs));
        KeepRecords<1>(chunk, orbit, picks, lengths, w, __mmask16(runs >> 16));
        KeepRecords<2>(chunk, orbit, picks, lengths, w, __mmask16(runs >> 32));
        KeepRecords<3>(chunk, orbit, picks, lengths, w, __mmask16(runs >> 48));
        chunk.runs += size_t(__builtin_popcountll(runs));
        start = _mm512_sub_epi8(Compose(maps.exit, start, v.upper), windowEnd);
        return;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(chunk.control + chunk.runs),
                     _mm512_maskz_extracti32x4_epi32(0xF, control, 0));
    const __m512i lengths = _mm512_and_si512(control, _mm512_set1_epi8(0x3F));
    const __m512i kinds = _mm512_and_si512(control, _mm512_set1_epi8(char(0xC0)));
    const uint64_t blank = _mm512_mask_cmpeq_epi8_mask(runs & 0xFFFF, kinds, _mm512_set1_epi8(char(0x80)));
    const uint64_t fits = _mm512_cmple_epu8_mask(_mm512_add_epi8(lengths, _mm512_bslli_epi128(lengths, 1)), windowEnd);
    const uint64_t covered = blank & ~(blank << 1) & fits & ~uint64_t(1);
    const __m512i advance = _mm512_mask_add_epi8(lengths, covered >> 1, lengths, _mm512_bsrli_epi128(lengths, 1));
    KeepRecords<0>(chunk, orbit, PicksOf(control, lengths), advance, w, __mmask16(runs & ~covered));
    chunk.runs += size_t(__builtin_popcount(unsigned(runs & 0xFFFF)));
    start = _mm512_sub_epi8(Compose(maps.step[4], start, v.upper), windowEnd);
}

// Puts out a chunk's runs from put `t` up to `end`; false, with `t` at the
// put that did not fit, when its store would pass the target's last store.
// A put moves the output at most 64 bytes on: while all of them fit, none
// is checked.
KV_WINDOW_TARGET inline bool PutRuns(const RunChunk& chunk, size_t& t, size_t end, uint8_t*& out,
                                     const uint8_t* outLast, __m512i blanks)
{
    if (out <= outLast && size_t(outLast - out) >= (end - t) * kStore) {
        for (; t < end; ++t)
            out = PutRun(chunk.base, chunk.put[t], out, blanks);
        return true;
    }
    for (; t < end; ++t) {
        if (out > outLast)
            return false;
        out = PutRun(chunk.base, chunk.put[t], out, blanks);
    }
    return true;
}

// Finds the runs of the chunk `found`, each window followed by a fixed share
// of the runs of the chunk `put`, so that the permutes of the search and the
// stores of the output run side by side; then puts out the rest. False, as
// PutRuns, where a run does not fit.
KV_WINDOW_TARGET inline bool FindWhilePutting(RunChunk& found, __m512i& start, const RunChunk& put, size_t& t,
                                              uint8_t*& out, const uint8_t* outLast, const WindowVectors& v)
{
    if (found.windows == 0)
        return PutRuns(put, t, put.puts, out, outLast, v.blanks);
    const size_t share = (put.puts + found.windows - 1) / found.windows;
    WindowMaps maps = Maps(found.base, v.places, v.upper);
    for (size_t w = 0; w < found.windows; ++w) {
        // The next window's maps need no start: taken a window early, they
        // are ready when its orbit is.
        WindowMaps next = Maps(found.base + (w + 1 < found.windows ? w + 1 : w) * kWindow, v.places, v.upper);
        FindRuns(found, w, maps, start, v);
        if (!PutRuns(put, t, std::min(t + share, put.puts), out, outLast, v.blanks))
            return false;
        maps = next;
    }
    return PutRuns(put, t, put.puts, out, outLast, v.blanks);
}

// Chunk by chunk, the runs of one chunk are put out while the control bytes
// of the next are found. Stops where the last runs may open a pattern.
KV_WINDOW_TARGET HostRleWindowed ExpandWindows(const uint8_t* in, const uint8_t* inEnd, uint8_t* out,
                                               uint8_t* outEnd, HostRleRunHistory& history)
{
    RunChunk chunks[2];
    RunChunk* put = &chunks[0];
    RunChunk* found = &chunks[1];
    put->base = in;
    put->windows = WindowsAt(in, inEnd);
    put->runs = 0;
    put->puts = 0;
    if (size_t(outEnd - out) < kStore || put->windows == 0)
        return {in, out, 0};
    const WindowVectors v{_mm512_load_si512(kPlaces.bytes), _mm512_load_si512(kPlaces.bytes + kWindow),
                          _mm512_set1_epi8(0x40)};
    const uint8_t* const outLast = outEnd - kStore;
    __m512i start = _mm512_setzero_si512();
    for (size_t w = 0; w < put->windows; ++w) {
        WindowMaps maps = Maps(put->base + w * kWindow, v.places, v.upper);
        FindRuns(*put, w, maps, start, v);
    }
    for (size_t runs = 0;;) {
        const uint8_t* next = put->base + put->windows * kWindow;
        const size_t nextStart = size_t(_mm512_cvtsi512_si32(start) & 0xFF);
        found->base = next;
        found->windows = WindowsAt(next, inEnd);
        found->runs = 0;
        found->puts = 0;
        size_t t = 0;
        if (!FindWhilePutting(*found, start, *put, t, out, outLast, v)) {
            const size_t taken = RunsBeforePut(*put, t);
            if (taken > 0)  // else the last chunk's notes stand
                Note(put->control, taken, history);
            return {put->base + put->put[t].at, out, runs + taken};
        }
        Note(put->control, put->runs, history);
        runs += put->runs;
        if (found->windows == 0 || history.Candidates() != 0)
            return {next + nextStart, out, runs};
        std::swap(put, found);
    }
}
#endif

} // namespace

HostRleWindowed HostRleExpandWindows(const uint8_t* in, const uint8_t* inEnd, uint8_t* out, uint8_t* outEnd,
                                     HostRleRunHistory& history)
{
#if defined(__x86_64__)
    if (HostRleShuffleAvailable())
        return ExpandWindows(in, inEnd, out, outEnd, history);
#endif
    (void)inEnd, (void)outEnd, (void)history;
    return {in, out, 0};
}
