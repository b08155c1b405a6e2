#include "hostrle.h"

#include "hostrleperiod.h"
#include "hostrlewide.h"
#include "hostrlewindow.h"

#include <algorithm>
#include <cstring>

namespace {

struct Cursor {
    const uint8_t* in;
    const uint8_t* inEnd;
    uint8_t* out;
    uint8_t* outEnd;
};

// Runs that fit before the limits: a run reads at most 64 coded bytes and
// writes at most 63.
size_t RunsBefore(const uint8_t* in, const uint8_t* inLimit, const uint8_t* out, const uint8_t* outLimit)
{
    return std::min(size_t(inLimit - in - 1) / kHostRleWideRun, size_t(outLimit - out) / (kHostRleWideRun - 1)) + 1;
}

// Expands run by run, the bounds checked once per batch. The cursor is
// copied to locals: stores into the target could alias it.
void ExpandRuns(Cursor& k, const uint8_t* inLimit, const uint8_t* outLimit)
{
    const uint8_t* in = k.in;
    uint8_t* out = k.out;
    uint64_t unused = 0;
    while (in < inLimit && out <= outLimit)
        HostRleWideRuns<false>(in, out, RunsBefore(in, inLimit, out, outLimit), unused);
    k.in = in;
    k.out = out;
}

// How many runs to take between looks at the history: few just after a
// period path stopped, as the pattern often resumes; some while a pattern
// may be forming; and while none is in sight, long stretches without
// keeping control bytes at all, followed by a few looks, so that coding
// without patterns pays next to nothing for the watch.
class LookPace
{
public:
    bool Idle() const { return retries_ == 0 && watches_ == 0; }
    size_t Batch() const { return retries_ > 0 ? 2 : watches_ > 0 ? 8 : 1024; }
    // Right after the period path: many looks, unless it paid poorly.
    void Stopped(bool poor)
    {
        retries_ = poor ? 0 : 12;
        watches_ = 4;
    }
    // A few looks after every eighth long stretch.
    void Idled() { watches_ = ++idles_ % 8 == 0 ? 3 : 0; }
    void Missed(bool hopeful)
    {
        if (retries_ > 0)
            --retries_;
        else if (watches_ > 0)
            --watches_;
        if (hopeful && watches_ < 3)
            watches_ = 3;
    }

private:
    size_t retries_ = 0;
    size_t watches_ = 4;
    size_t idles_ = 0;
};

// Expands run by run in batches, keeping the control bytes; once the last
// runs repeat a short pattern, whole periods of it are expanded at a time
// until the coded bytes leave it.
void ExpandPeriods(Cursor& k, const uint8_t* inLimit, const uint8_t* outLimit)
{
    // Plans are kept from block to block; each thread has its own.
    static thread_local HostRlePlans plans;
    HostRleRunHistory history;
    LookPace pace;
    const uint8_t* in = k.in;
    uint8_t* out = k.out;
    // A block most likely goes on in the pattern the last one ended in.
    const HostRleShuffle* plan = plans.Last();
    bool opening = true;
    while (in < inLimit && out <= outLimit) {
        if (plan) {
            HostRleShuffled shuffled = HostRleShuffleRepeat(*plan, in, k.inEnd, out, k.outEnd);
            in = shuffled.in;
            out = shuffled.out;
            // Where single kept plans fit poorly, the history finds a longer one.
            opening = !shuffled.poor;
            history.fresh = 0;
            pace.Stopped(shuffled.poor);
            plan = nullptr;
            continue;
        }
        size_t wanted = pace.Batch();
        size_t runs = std::min(RunsBefore(in, inLimit, out, outLimit), wanted);
        uint64_t notes = 0;
        if (pace.Idle()) {
            // No pattern in sight: windows of runs until their last runs
            // may open one; run by run where no window fits.
            HostRleWindowed windowed = HostRleExpandWindows(in, k.inEnd, out, k.outEnd, history);
            in = windowed.in;
            out = windowed.out;
            if (windowed.runs > 0) {
                uint64_t candidates = history.Candidates();
                plan = candidates ? plans.Find(history, candidates) : nullptr;
                continue;
            }
            HostRleWideRuns<false>(in, out, runs, notes);
            history = HostRleRunHistory();
            pace.Idled();
            continue;
        }
        HostRleWideRuns<true>(in, out, runs, notes);
        history.Took(runs, notes);
        uint64_t candidates = history.Candidates();
        // A batch cut short by the bounds means the end is near: no period.
        if (runs != wanted)
            continue;
        plan = candidates ? plans.Find(history, candidates) : nullptr;
        if (!plan && opening)
            plan = plans.Opening(in, size_t(k.inEnd - in));
        // Marks with less than the whole window seen may become a pattern.
        if (!plan)
            pace.Missed(candidates != 0 && history.fresh < HostRleRunHistory::kWindow);
    }
    k.in = in;
    k.out = out;
}

void ExpandWide(Cursor& k)
{
    if (size_t(k.inEnd - k.in) <= kHostRleWideRun || size_t(k.outEnd - k.out) < kHostRleWideRun)
        return;
    const uint8_t* const inLimit = k.inEnd - kHostRleWideRun;
    uint8_t* const outLimit = k.outEnd - kHostRleWideRun;
    if (HostRleShuffleAvailable())
        ExpandPeriods(k, inLimit, outLimit);
    else
        ExpandRuns(k, inLimit, outLimit);
}

// Expands the next run when it fits the target and the coded bytes hold it.
bool ExpandRun(Cursor& k)
{
    uint8_t c = k.in[0];
    size_t n = c & 0x3F;
    size_t operand = (c & 0x80) == 0 ? n : (c & 0x40) ? 1 : 0;
    if (n > size_t(k.outEnd - k.out) || operand >= size_t(k.inEnd - k.in))
        return false;
    if ((c & 0x80) == 0)
        std::memcpy(k.out, k.in + 1, n);
    else
        std::memset(k.out, (c & 0x40) ? k.in[1] : 0x40, n);
    k.in += 1 + operand;
    k.out += n;
    return true;
}

// Expands whole runs while each fits; stops before the first run that
// does not fit the target or is cut off by the end of the coded bytes.
void ExpandFitting(Cursor& k)
{
    while (k.in < k.inEnd && ExpandRun(k)) {
    }
}

} // namespace

bool HostRleExpand(const uint8_t* coded, size_t codedLength, uint8_t* target, size_t targetSize,
                   size_t* expandedLength)
{
    Cursor k{coded, coded + codedLength, target, target + targetSize};
    ExpandWide(k);
    ExpandFitting(k);
    if (k.in != k.inEnd)
        return false;
    *expandedLength = size_t(k.out - target);
    return true;
}

size_t HostRleExpandPart(const uint8_t* coded, size_t codedLength, uint8_t* target, size_t targetSize,
                         size_t* expandedLength)
{
    Cursor k{coded, coded + codedLength, target, target + targetSize};
    ExpandWide(k);
    ExpandFitting(k);
    *expandedLength = size_t(k.out - target);
    return size_t(k.in - coded);
}

size_t HostRleExpandRun(const uint8_t* coded, size_t codedLength, uint8_t* target, size_t targetSize,
                        size_t* expandedLength)
{
    Cursor k{coded, coded + codedLength, target, target + targetSize};
    if (codedLength == 0 || !ExpandRun(k))
        return 0;
    *expandedLength = size_t(k.out - target);
    return size_t(k.in - coded);
}
