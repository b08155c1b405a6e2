// Host-to-PC translation of 64 KB of CCSID 37 text, by the 256-byte table
// and through the converters, each beside a bare iconv call over the same
// bytes; the counter "x_iconv" is our time divided by iconv's.
#include "yxlate.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <iconv.h>
#include <vector>

namespace {

constexpr size_t kBytes = 64 * 1024;

std::vector<uint8_t> HostText()
{
    std::vector<uint8_t> text(kBytes);
    const uint8_t sample[] = {0xC8, 0x85, 0x93, 0x93, 0x96, 0x40, 0xE6, 0x96, 0x99, 0x93, 0x84, 0x4B};
    // The 12-byte sample repeats 5461 times and its first four bytes fill the rest: 12 * 5461 + 4
    // = 65536.
    for (size_t i = 0; i < kBytes; ++i)
        text[i] = sample[i % sizeof sample];
    return text;
}

double IconvSeconds(iconv_t cd, std::vector<uint8_t>& in, std::vector<char>& out)
{
    auto start = std::chrono::steady_clock::now();
    // iconv moves the pointers and lowers the counts it is given, so each call starts from fresh
    // copies and the vectors can be used again.
    char* pin = reinterpret_cast<char*>(in.data());
    char* pout = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    // Null buffers put the descriptor back in its initial state, as it is reused for every
    // iteration.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv(cd, &pin, &inLeft, &pout, &outLeft);
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Run(benchmark::State& state, bool tables)
{
    // The switch is static and so shared by all YXlate objects. It is set before xlate is
    // constructed and put back to true at the end, so that the next benchmark does not inherit it.
    YXlate::SetDbcsSystem(!tables);
    YXlate xlate;
    xlate.CreateConverters(1208, 37);
    std::vector<uint8_t> host = HostText();
    std::vector<char> out(kBytes * 4);
    iconv_t cd = iconv_open("UTF-8", "IBM037");
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int32_t n = xlate.HostToPc(host.data(), out.data(), int32_t(kBytes), int32_t(out.size()));
        benchmark::DoNotOptimize(n);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ours += seconds;
        reference += IconvSeconds(cd, host, out);
        // Only our own time is reported as the iteration's time; the iconv run that follows stays
        // out of it and feeds the ratio alone.
        state.SetIterationTime(seconds);
    }
    iconv_close(cd);
    YXlate::SetDbcsSystem(true);
    // Totals over all iterations are compared, so 30 ms against 20 ms gives 1.5 and a value below
    // 1 means we were faster.
    state.counters["x_iconv"] = reference > 0 ? ours / reference : 0;
    // Counts host bytes read, not UTF-8 bytes written. The 64-bit product matters: 32768
    // iterations already make 2^31 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void BM_TableTranslation(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_TableTranslation)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ConverterTranslation(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_ConverterTranslation)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
