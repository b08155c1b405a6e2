// Writing and reading back a sub-file of a container, beside the same bytes
// through a plain file; the report ends with the time ratio per size.
#include "DulSubFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& Folder()
{
    // The static runs the lambda once, so both benchmarks and the cleanup in main share one
    // folder. mkdtemp fills in the X's in place.
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvbenchXXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    return folder;
}

std::vector<char> Payload(std::size_t size)
{
    std::vector<char> bytes(size);
    // The bytes run 7, 38, 69 and so on, wrapping at 256. As 31 is odd, the pattern repeats only
    // after 256 bytes.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 31 + 7);
    return bytes;
}

void SubFileWriteRead(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const std::vector<char> payload = Payload(size);
    std::vector<char> back(size);
    // Constructed outside the timed loop, so only the work on the sub-file is measured.
    DulSubFile file((Folder() + "/BENCH.KVL").c_str(), 64ul << 20, 128ul << 20);
    for (auto _ : state) {
        // Each iteration creates the sub-file anew, and closes and reopens it before reading, so
        // the cost of two opens and two closes is part of the measured time.
        file.Open("payload", CFile::modeCreate | CFile::modeReadWrite);
        file.Write(payload.data(), static_cast<UINT>(size));
        file.Close();
        file.Open("payload", CFile::modeRead);
        benchmark::DoNotOptimize(file.Read(back.data(), static_cast<UINT>(size)));
        file.Close();
    }
    // Each iteration moves the payload twice, once out and once back.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size * 2));
}

void PlainFileWriteRead(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const std::vector<char> payload = Payload(size);
    std::vector<char> back(size);
    CFile file((Folder() + "/plain.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    for (auto _ : state) {
        // The file stays open throughout and is rewound before both transfers, so each iteration
        // overwrites the same bytes instead of appending.
        file.SeekToBegin();
        file.Write(payload.data(), static_cast<UINT>(size));
        file.SeekToBegin();
        benchmark::DoNotOptimize(file.Read(back.data(), static_cast<UINT>(size)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size * 2));
}

// PrintRatios looks results up by these sizes written out in bytes (4 << 10 is 4096, 4 << 20 is
// 4194304), so a size changed here must be changed there too.
BENCHMARK(SubFileWriteRead)->Arg(4 << 10)->Arg(64 << 10)->Arg(4 << 20);
BENCHMARK(PlainFileWriteRead)->Arg(4 << 10)->Arg(64 << 10)->Arg(4 << 20);

// Keeps each run's time per iteration so that the ratios can be told at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Results may arrive over several calls, so they are gathered by name; a later run of the
        // same name replaces the earlier one.
        for (const Run& run : runs)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        // The base class still prints the usual table.
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        std::printf("\nsub-file time / plain-file time (target: at most 2):\n");
        for (const char* size : {"4096", "65536", "4194304"}) {
            const auto sub = m_times.find(std::string("SubFileWriteRead/") + size);
            const auto plain = m_times.find(std::string("PlainFileWriteRead/") + size);
            // A size is left out when either benchmark did not run, for example under a
            // command-line filter; the test for zero guards the division.
            if (sub != m_times.end() && plain != m_times.end() && plain->second > 0)
                std::printf("  %8s bytes: %.2f\n", size, sub->second / plain->second);
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratios need both benchmarks' times, so they are printed only after all runs have ended.
    reporter.PrintRatios();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
