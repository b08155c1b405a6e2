// Run-length expansion and reply decoding of 100,000 rows, each beside a
// plain memcpy of the same expanded bytes; the counter "x_memcpy" is our
// time divided by the memcpy's. Expansion also runs on rows that code less
// alike; the parts every decoding keeps are also timed alone.
#include "../fuzz/memory_router.h"
#include "../fuzz/quiet_environment.h"
#include "hostrle.h"
#include "hostrleshuffle.h"
#include "hostrlewide.h"
#include "ycommands.h"
#include "yrecord.h"
#include "yrowscan.h"
#include "ytcpip.h"
#include "yxlate.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr size_t kRowBytes = 2 + 4 + 2 + 20 + 5;

void Put16(std::vector<uint8_t>& out, size_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The setup's own coder: blank runs, repeats and literals.
std::vector<uint8_t> Encode(const uint8_t* p, size_t n)
{
    std::vector<uint8_t> out;
    size_t i = 0, literal = 0;
    auto flush = [&](size_t end) {
        while (literal < end) {
            size_t len = std::min<size_t>(63, end - literal);
            out.push_back(static_cast<uint8_t>(len));
            out.insert(out.end(), p + literal, p + literal + len);
            literal += len;
        }
    };
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 63 && p[i + run] == p[i])
            ++run;
        if (run >= 3) {
            flush(i);
            if (p[i] == 0x40) {
                out.push_back(static_cast<uint8_t>(0x80 | run));
            } else {
                out.push_back(static_cast<uint8_t>(0xC0 | run));
                out.push_back(p[i]);
            }
            i += run;
            literal = i;
        } else {
            i += run;
        }
    }
    flush(n);
    return out;
}

struct Reply {
    std::vector<uint8_t> message;  // expanded reply bytes
    std::vector<uint8_t> wire;     // coded, continued blocks
    std::vector<std::pair<size_t, size_t>> codedBlocks;  // offset and length in wire
    std::vector<std::pair<size_t, size_t>> plainBlocks;  // each block's expanded bytes in message
};

std::vector<uint8_t> HostText(const char* text, size_t length)
{
    std::vector<uint8_t> host(length);
    YDefaultXlate()->PcToHost(text, host.data(), int(length), int(length));
    return host;
}

// The rows of the decoding bench: a number, "ITEM n" and a fixed decimal.
size_t AddItemRow(int i, std::mt19937&, std::vector<uint8_t>& rows)
{
    Put16(rows, kRowBytes);
    for (int s = 24; s >= 0; s -= 8)
        rows.push_back(static_cast<uint8_t>(i >> s));
    Put16(rows, 0);
    char text[21];
    std::snprintf(text, sizeof text, "ITEM %-15d", i);
    std::vector<uint8_t> host = HostText(text, 20);
    rows.insert(rows.end(), host.begin(), host.end());
    rows.insert(rows.end(), {0x00, 0x00, 0x12, 0x34, 0x5F});
    return kRowBytes;
}

// Rows that code less alike: a text of random length and a field of a
// random number of stars, so literal, blank and repeat runs vary row by row.
size_t AddVariedRow(int i, std::mt19937& random, std::vector<uint8_t>& rows)
{
    constexpr size_t kVariedRowBytes = 2 + 4 + 2 + 20 + 10 + 5;
    Put16(rows, kVariedRowBytes);
    for (int s = 24; s >= 0; s -= 8)
        rows.push_back(static_cast<uint8_t>(i >> s));
    Put16(rows, 0);
    char text[31] = {};
    size_t letters = random() % 21, stars = random() % 11;
    for (size_t k = 0; k < 30; ++k)
        text[k] = k < letters ? char('A' + random() % 26) : k >= 20 && k < 20 + stars ? '*' : ' ';
    std::vector<uint8_t> host = HostText(text, 30);
    rows.insert(rows.end(), host.begin(), host.end());
    rows.insert(rows.end(), {0x00, 0x00, uint8_t(random()), 0x34, 0x5F});
    return kVariedRowBytes;
}

// kRows rows in reply items of at most 32,742 bytes, coded in blocks of
// 32,000 expanded bytes.
Reply MakeReply(size_t (*addRow)(int, std::mt19937&, std::vector<uint8_t>&))
{
    Reply r;
    std::mt19937 random(5);
    std::vector<uint8_t> items;
    std::vector<uint8_t> rows;
    auto flushItem = [&] {
        Put16(items, rows.size() + 8);
        Put16(items, 0x0401);
        items.insert(items.end(), {0, 0, 0, 1});
        items.insert(items.end(), rows.begin(), rows.end());
        rows.clear();
    };
    std::vector<uint8_t> row;
    for (int i = 0; i < kRows; ++i) {
        row.clear();
        if (rows.size() + addRow(i, random, row) > 32742)
            flushItem();
        rows.insert(rows.end(), row.begin(), row.end());
    }
    flushItem();
    r.message = items;
    for (size_t pos = 0; pos < items.size(); pos += 32000) {
        size_t n = std::min<size_t>(32000, items.size() - pos);
        std::vector<uint8_t> coded = Encode(items.data() + pos, n);
        bool last = pos + n == items.size();
        Put16(r.wire, coded.size() + 4);
        Put16(r.wire, last ? 0x8000 : 0xC000);
        r.codedBlocks.emplace_back(r.wire.size(), coded.size());
        r.plainBlocks.emplace_back(pos, n);
        r.wire.insert(r.wire.end(), coded.begin(), coded.end());
    }
    return r;
}

const Reply& TheReply()
{
    static Reply reply = MakeReply(AddItemRow);
    return reply;
}

const Reply& VariedReply()
{
    static Reply reply = MakeReply(AddVariedRow);
    return reply;
}

// The expansion's reference: each block's expanded bytes copied into one
// block-sized buffer, the memory and pattern the expansion itself writes.
double BlockMemcpySeconds(const Reply& reply, std::vector<uint8_t>& out)
{
    auto start = std::chrono::steady_clock::now();
    for (const auto& [offset, length] : reply.plainBlocks) {
        std::memcpy(out.data(), reply.message.data() + offset, length);
        benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The decoding's reference: the whole message copied once, as the decoded
// rows end up in one block per item, all kept until they are read.
double MemcpySeconds(const std::vector<uint8_t>& bytes)
{
    static std::vector<uint8_t> target(bytes.size());
    auto start = std::chrono::steady_clock::now();
    std::memcpy(target.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The runs of the coded blocks, found one control byte after another.
size_t RunCount(const Reply& reply)
{
    size_t runs = 0;
    for (const auto& [offset, length] : reply.codedBlocks)
        for (size_t at = offset; at < offset + length; at += HostRleCodedSize(reply.wire[at]))
            ++runs;
    return runs;
}

// Per 64 coded bytes, the unit the expansion searches for runs in: the runs
// in it, and the time the expansion and the reference copy take for it.
void CountWindows(benchmark::State& state, const Reply& reply, double ours, double reference)
{
    double windows = 0;
    for (const auto& [offset, length] : reply.codedBlocks)
        windows += double(length) / 64;
    const double perWindow = 1e9 / (windows * double(state.iterations()));
    state.counters["runs_per_window"] = double(RunCount(reply)) / windows;
    state.counters["ns_per_window"] = ours * perWindow;
    state.counters["memcpy_ns_per_window"] = reference * perWindow;
}

void MeasureExpansion(benchmark::State& state, const Reply& reply)
{
    std::vector<uint8_t> out(32767);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (const auto& [offset, length] : reply.codedBlocks) {
            size_t n = 0;
            HostRleExpand(reply.wire.data() + offset, length, out.data(), out.size(), &n);
            benchmark::DoNotOptimize(out.data());
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        ours += seconds;
        reference += BlockMemcpySeconds(reply, out);
    }
    state.counters["x_memcpy"] = ours / reference;
    CountWindows(state, reply, ours, reference);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.message.size()));
}

void BM_RunLengthExpansion(benchmark::State& state)
{
    MeasureExpansion(state, TheReply());
}
BENCHMARK(BM_RunLengthExpansion)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same on rows that code less alike.
void BM_RunLengthExpansionVaried(benchmark::State& state)
{
    MeasureExpansion(state, VariedReply());
}
BENCHMARK(BM_RunLengthExpansionVaried)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with the byte permutes set aside: the run-by-run loop with its
// 32-byte over-copies, the design the windows are measured against.
void BM_RunLengthExpansionVariedRunByRun(benchmark::State& state)
{
    HostRleSetShuffleAside(true);
    MeasureExpansion(state, VariedReply());
    HostRleSetShuffleAside(false);
}
BENCHMARK(BM_RunLengthExpansionVariedRunByRun)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each row's integer through the record, as the driver reads a whole
// result; the sum is kept apart from the record so that only the record's
// own work is timed. Not inlined: the caller hands its sum to
// DoNotOptimize, and a sum whose address is taken would be added in memory,
// each row waiting on the last.
[[gnu::noinline]] int64_t SumRows(YRecord& record, int64_t& rows)
{
    int64_t sum = 0, count = 0;
    record.ReadRows([&] {
        sum += record.Field(1)->GetLong();
        ++count;
        return true;
    });
    rows += count;
    return sum;
}

void BM_ReplyDecoding(benchmark::State& state)
{
    const Reply& reply = TheReply();
    QuietEnvironment env;
    double ours = 0, reference = 0, decoding = 0;
    int64_t rows = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto* router = new MemoryRouter(reply.wire.data(), reply.wire.size());
        YTcpIp comm(router, "bench", 0, 0);
        comm.Open(nullptr, nullptr);
        // The reply's items answer request 1.
        const uint8_t request[8] = {0, 8, 0, 0, 0, 0, 0, 1};
        comm.BeginSend(YCmdObject::kRequestRecordKind);
        comm.NoteRequest(1, nullptr);
        comm.Write(request, sizeof request);
        comm.Flush();
        YRecord target(3);
        target.SetField(YCreateHostField(496, 4, 0, 0, 37, false, nullptr), 0);
        target.SetField(YCreateHostField(453, 20, 0, 0, 37, false, nullptr), 0);
        target.SetField(YCreateHostField(484, 9, 9, 2, 37, false, nullptr), 0);
        YCmdResults results(&env, &comm);
        results.resultRecord = &target;
        results.Execute(nullptr);
        const auto decoded = std::chrono::steady_clock::now();
        int64_t sum = SumRows(target, rows);
        if (YList* more = results.Records())
            for (int16_t i = 1; i <= more->Count(); ++i)
                sum += SumRows(*static_cast<YRecord*>(more->At(i)), rows);
        benchmark::DoNotOptimize(sum);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        ours += seconds;
        decoding += std::chrono::duration<double>(decoded - start).count();
        reference += MemcpySeconds(reply.message);
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    state.counters["x_memcpy"] = ours / reference;
    // The two shares: reading the reply, and the walk over its rows.
    state.counters["decoding_x"] = decoding / reference;
    state.counters["walk_x"] = (ours - decoding) / reference;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.message.size()));
}
BENCHMARK(BM_ReplyDecoding)->UseManualTime()->Unit(benchmark::kMillisecond);

// What each byte of an item row must be, as the driver's row check has it
// for this layout: the length word, the integer, the text's null indicator
// and text, and the packed decimal's digits and sign.
std::vector<YRowByte> ItemRowKinds()
{
    std::vector<YRowByte> kinds(kRowBytes, YRowByte::Any);
    kinds[0] = YRowByte::LengthHigh;
    kinds[1] = YRowByte::LengthLow;
    kinds[6] = YRowByte::IndicatorFirst;
    kinds[7] = YRowByte::IndicatorSecond;
    for (size_t i = kRowBytes - 5; i + 1 < kRowBytes; ++i)
        kinds[i] = YRowByte::PackedInner;
    kinds[kRowBytes - 1] = YRowByte::PackedLast;
    return kinds;
}

// The parts of decoding that every design keeps, each timed on its own.
struct DecodingParts {
    std::vector<uint8_t> area = std::vector<uint8_t>(32768);  // the conversation's block buffer
    std::vector<uint8_t> rows;                                 // the expanded items, one after another
    std::vector<YRowByte> kinds = ItemRowKinds();
    std::shared_ptr<const YRowScanPlan> plan;
    std::vector<YRowRange> suspects;
    double receive = 0, expand = 0, check = 0, walk = 0;
};

using Clock = std::chrono::steady_clock;

// The seconds since `mark`, which moves on to now.
double Lap(Clock::time_point& mark)
{
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - mark).count();
    mark = now;
    return seconds;
}

// Checks the rows of each item from `at` that ends within the `expanded`
// bytes; false when a block does not pass.
bool CheckItems(DecodingParts& parts, size_t expanded, size_t& at)
{
    while (at + 8 <= expanded) {
        const size_t length = size_t(parts.rows[at] << 8 | parts.rows[at + 1]);
        if (at + length > expanded)
            return true;
        parts.suspects.clear();
        if (!YScanFixedRows(parts.rows.data() + at + 8, int32_t(length - 8), parts.kinds, parts.plan, parts.suspects) ||
            !parts.suspects.empty())
            return false;
        at += length;
    }
    return true;
}

// Receives, expands and checks the reply block by block, as the driver
// does, timing each part; false when a part fails.
bool ReceiveExpandCheck(const Reply& reply, DecodingParts& parts)
{
    size_t expanded = 0, checked = 0;
    Clock::time_point mark = Clock::now();
    for (const auto& [offset, length] : reply.codedBlocks) {
        std::memcpy(parts.area.data(), reply.wire.data() + offset, length);
        benchmark::DoNotOptimize(parts.area.data());
        parts.receive += Lap(mark);
        size_t n = 0;
        if (!HostRleExpand(parts.area.data(), length, parts.rows.data() + expanded, 32767, &n))
            return false;
        expanded += n;
        parts.expand += Lap(mark);
        if (!CheckItems(parts, expanded, checked))
            return false;
        parts.check += Lap(mark);
    }
    return checked == reply.message.size();
}

// Each row's integer, read in place by its offset.
int64_t SumInPlace(const std::vector<uint8_t>& rows, size_t size)
{
    int64_t sum = 0;
    for (size_t at = 0; at + 8 <= size;) {
        const size_t length = size_t(rows[at] << 8 | rows[at + 1]);
        for (size_t row = at + 8; row < at + length; row += kRowBytes) {
            uint32_t value;
            std::memcpy(&value, rows.data() + row + 2, 4);
            sum += int32_t(__builtin_bswap32(value));
        }
        at += length;
    }
    return sum;
}

// The least a decoding that keeps these parts can cost, on the same reply:
// the copy of the coded blocks off the connection, their expansion, the
// one-pass row check, and reading each row's value in place with no record.
void BM_ReplyDecodingParts(benchmark::State& state)
{
    const Reply& reply = TheReply();
    DecodingParts parts;
    parts.rows.resize(reply.message.size() + 32767);
    double reference = 0;
    double sum = 0;
    for (auto _ : state) {
        if (!ReceiveExpandCheck(reply, parts)) {
            state.SkipWithError("the reply did not decode");
            return;
        }
        Clock::time_point mark = Clock::now();
        benchmark::DoNotOptimize(SumInPlace(parts.rows, reply.message.size()));
        parts.walk += Lap(mark);
        const double before = sum;
        sum = parts.receive + parts.expand + parts.check + parts.walk;
        state.SetIterationTime(sum - before);
        reference += MemcpySeconds(reply.message);
    }
    state.counters["receive_x"] = parts.receive / reference;
    state.counters["expand_x"] = parts.expand / reference;
    state.counters["check_x"] = parts.check / reference;
    state.counters["walk_x"] = parts.walk / reference;
    state.counters["x_memcpy"] = sum / reference;
}
BENCHMARK(BM_ReplyDecodingParts)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MemcpyReference(benchmark::State& state)
{
    const Reply& reply = TheReply();
    for (auto _ : state)
        state.SetIterationTime(MemcpySeconds(reply.message));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.message.size()));
}
BENCHMARK(BM_MemcpyReference)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
