// 1,000,000 doubles through the mask #,##0.00 beside snprintf's grouped %'.2f
// under a real locale, and 1,000,000 timestamps through the mask
// yyyy\-MM\-dd hh\:mm\:ss beside strftime, in one run; both ratios are
// reported, and beside them the same masks on the cells of a column.
#include "DulApproximateData.h"
#include "DulDateTimeData.h"
#include "DulEditMaskDate.h"
#include "DulEditMaskNumeric.h"
#include "DulLocaleSource.h"
#include "DulProfileInfo.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr long kRows = 1000000;
// The masks read cells of columns this long, over and over, so that the
// cells stay in memory as the reference's values do.
constexpr long kCells = 1024;

// Signs alternate and sizes grow, so the masks meet short and grouped numbers of both signs: row 0
// is 0.125, row 1 is -1234.6928, and row 1023 is about -1,262,962.98.
double ValueOf(long r)
{
    return (r % 2 ? -1.0 : 1.0) * (static_cast<double>(r) * 1234.5678 + 0.125);
}

// Starts 7300 days after the epoch, on 1989-12-27, and moves on by 53 minutes 7 seconds a row, so
// that hours, minutes and seconds all vary. The 1024 rows used span about 38 days.
std::time_t TimeOf(long r)
{
    return static_cast<std::time_t>(r) * 3187 + 86400L * 365 * 20;
}

// The column is filled on the first call and shared afterwards. Callers fetch it before their
// timed loop, which keeps the filling out of the measurement.
const DulDoubleData& Doubles()
{
    static DulDoubleData column = [] {
        DulDoubleData filled(TRUE, TRUE);
        for (long r = 0; r < kCells; ++r)
            filled.SetValueAt(ValueOf(r), r);
        return filled;
    }();
    return column;
}

const DulTimeStampData& Stamps()
{
    static DulTimeStampData column = [] {
        DulTimeStampData filled(0, 19, TRUE, TRUE);
        for (long r = 0; r < kCells; ++r) {
            std::time_t when = TimeOf(r);
            std::tm parts{};
            gmtime_r(&when, &parts);
            // tm counts years from 1900 and months from 0, while TIMESTAMP_STRUCT holds the
            // calendar year and months from 1.
            TIMESTAMP_STRUCT value{static_cast<SQLSMALLINT>(parts.tm_year + 1900),
                                   static_cast<SQLUSMALLINT>(parts.tm_mon + 1),
                                   static_cast<SQLUSMALLINT>(parts.tm_mday),
                                   static_cast<SQLUSMALLINT>(parts.tm_hour),
                                   static_cast<SQLUSMALLINT>(parts.tm_min),
                                   static_cast<SQLUSMALLINT>(parts.tm_sec), 0};
            filled.SetValueAt(value, r);
        }
        return filled;
    }();
    return column;
}

// The mask alone, on the same values as the reference.
void BM_NumberMask(benchmark::State& state)
{
    // The mask is built once outside the timed loop, so only the formatting is measured.
    DulEditMaskNumeric mask("#,##0.00", TRUE);
    std::vector<double> values(kRows);
    // Folding the row by kCells repeats the 1024 values of the column, so this benchmark, the one
    // on cells and snprintf all format the same numbers.
    for (long r = 0; r < kRows; ++r)
        values[r] = ValueOf(r % kCells);
    CString text;
    for (auto _ : state)
        for (double value : values) {
            mask.FormatDouble(text, value, 40);
            benchmark::DoNotOptimize(text.GetLength());
        }
}

// The mask on the cells of a column, as a report reads them.
void BM_NumberMaskOnCells(benchmark::State& state)
{
    DulEditMaskNumeric mask("#,##0.00", TRUE);
    // Fetched ahead of the loop; what this benchmark adds to BM_NumberMask is the reading of the
    // cell inside ApplyEditMask.
    const DulDoubleData& column = Doubles();
    CString text;
    for (auto _ : state)
        for (long r = 0; r < kRows; ++r) {
            mask.ApplyEditMask(text, column, r % kCells, 40);
            benchmark::DoNotOptimize(text.GetLength());
        }
}

// The apostrophe flag groups digits by the current C locale, so this reference depends on the
// setlocale call in main; under the "C" locale it would write no separators and do less work.
void BM_NumberSnprintf(benchmark::State& state)
{
    std::vector<double> values(kRows);
    for (long r = 0; r < kRows; ++r)
        values[r] = ValueOf(r % kCells);
    char text[64];
    for (auto _ : state)
        for (double value : values)
            benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%'.2f", value));
}

void BM_TimeStampMask(benchmark::State& state)
{
    DulEditMaskTimeStamp mask("yyyy\\-MM\\-dd hh\\:mm\\:ss", TRUE);
    std::vector<TIMESTAMP_STRUCT> values(kRows);
    int isNull = 0;
    // The cells are copied out beforehand, leaving FormatValue alone in the timed loop.
    for (long r = 0; r < kRows; ++r)
        Stamps().GetCData(values[r], isNull, r % kCells);
    CString text;
    for (auto _ : state)
        for (const TIMESTAMP_STRUCT& value : values) {
            mask.FormatValue(text, value, 0, 40);
            benchmark::DoNotOptimize(text.GetLength());
        }
}

void BM_TimeStampMaskOnCells(benchmark::State& state)
{
    DulEditMaskTimeStamp mask("yyyy\\-MM\\-dd hh\\:mm\\:ss", TRUE);
    const DulTimeStampData& column = Stamps();
    CString text;
    for (auto _ : state)
        for (long r = 0; r < kRows; ++r) {
            mask.ApplyEditMask(text, column, r % kCells, 40);
            benchmark::DoNotOptimize(text.GetLength());
        }
}

void BM_TimeStampStrftime(benchmark::State& state)
{
    std::vector<std::tm> values(kRows);
    // The times are broken down into tm in advance, just as the mask receives finished
    // TIMESTAMP_STRUCT values; gmtime_r would otherwise weigh on the reference only.
    for (long r = 0; r < kRows; ++r) {
        std::time_t when = TimeOf(r % kCells);
        gmtime_r(&when, &values[r]);
    }
    char text[64];
    for (auto _ : state)
        for (const std::tm& value : values)
            benchmark::DoNotOptimize(std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &value));
}

// Keyed by the full name the library reports, which includes the iteration suffix that Ratio
// appends.
std::map<std::string, double> gTimes;

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            gTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
};

// Google Benchmark adds "/iterations:3" to the name because of Iterations(3) at registration. If
// that count changes, the suffix must follow, or the lookup finds nothing and the ratio becomes 0.
// The same 0 results when a filter skips the reference, since operator[] inserts a zero for a
// missing name.
double Ratio(const char* mine, const char* reference)
{
    double base = gTimes[std::string(reference) + "/iterations:3"];
    return base > 0 ? gTimes[std::string(mine) + "/iterations:3"] / base : 0;
}

} // namespace

// All six registrations share one unit and count: the ratios divide the raw times, and Ratio looks
// them up by that count.
BENCHMARK(BM_NumberMask)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NumberMaskOnCells)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NumberSnprintf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TimeStampMask)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TimeStampMaskOnCells)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TimeStampStrftime)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // Both sides group with the United States settings.
    std::setlocale(LC_ALL, "en_US.UTF-8");
    // The C locale set above serves snprintf and strftime, while this source serves the masks. It
    // is installed before OnChange is called, and both steps precede the benchmarks, which build
    // their masks as they run.
    DulPosixLocaleSource unitedStates("en_US.UTF-8");
    DulLocaleSource::Install(&unitedStates);
    DulProfileInfo::OnChange();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratios can be taken only after the run, when the reporter has filled gTimes.
    std::printf("#,##0.00 mask / snprintf: %.2fx (target: within 3x)\n", Ratio("BM_NumberMask", "BM_NumberSnprintf"));
    std::printf("timestamp mask / strftime: %.2fx (target: within 3x)\n",
                Ratio("BM_TimeStampMask", "BM_TimeStampStrftime"));
    std::printf("with the cell read from a column: %.2fx and %.2fx\n",
                Ratio("BM_NumberMaskOnCells", "BM_NumberSnprintf"),
                Ratio("BM_TimeStampMaskOnCells", "BM_TimeStampStrftime"));
    // The installed source is a local of main, so its pointer is withdrawn before the object goes
    // out of scope.
    DulLocaleSource::Install(nullptr);
    benchmark::Shutdown();
    return 0;
}
