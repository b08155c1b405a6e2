// Filling a data container with 1,000,000 rows of 8 mixed columns and reading
// them back, beside the same values in a plain std::vector of structs, in one
// run; the ratio of the two times is reported. Freed memory stays with the
// process and each side runs one untimed round first, so neither side's time
// holds the first touches of fresh pages.
#include "DulDataContainer.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr long kRows = 1000000;

// The fields follow the container's columns 0 to 7 in order; the decimal is kept as text, the form
// in which it is written to and read from the container.
struct Row {
    long id;
    short small;
    double amount;
    float ratio;
    std::string name;
    std::string code;
    std::string decimal;
    bool flag;
};

const char* const kNames[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf"};
const char* const kDecimals[] = {"12.50", "-3.75", "1000.00", "0.01"};

// The order of this table fixes the column indexes that FillContainer and ReadContainer use, so a
// change here has to be made in both of them and in Row.
void AddColumns(DulDataContainer& container)
{
    struct Column {
        SqlDataType type;
        long length;
        long precision;
        short scale;
    } columns[] = {{SqlInteger, 4, 10, 0}, {SqlSmallInt, 2, 5, 0}, {SqlDouble, 8, 15, 0}, {SqlReal, 4, 7, 0},
                   {SqlVarChar, 20, 20, 0}, {SqlChar, 4, 4, 0},   {SqlDecimal, 10, 9, 2}, {SqlBit, 1, 1, 0}};
    for (const Column& c : columns)
        container.AddColumn(c.type, OdbcCDataType(1), "c", "", "c", 0, c.length, c.precision, c.scale, 1, 0, 0, "",
                            UpdateAttribute(2), 0, 0, SearchCapability(3));
}

// Every append must be taken, or the comparison would flatter the container.
void FillContainer(DulDataContainer& container)
{
    // The remainder keeps the code at four characters, C000 to C999, which fits the CHAR column of
    // length 4 and leaves room for the terminator.
    char code[8];
    int refused = 0;
    for (long r = 0; r < kRows; ++r) {
        std::snprintf(code, sizeof code, "C%03ld", r % 1000);
        // Statuses are gathered with OR and tested once after the loop, which keeps a branch per
        // value out of the timed work.
        refused |= container.SetValueAt(r, 0);
        // The remainder keeps the number inside the range of a short.
        refused |= container.SetValueAt(short(r % 30000), 1);
        refused |= container.SetValueAt(r * 0.25, 2);
        // Eighths up to 12.375 are exact in binary, so the REAL column and the float in Row hold
        // the same value as the double.
        refused |= container.SetValueAt(double(r % 100) / 8, 3);
        refused |= container.SetValueAt(kNames[r % 7], 4);
        refused |= container.SetValueAt(code, 5);
        refused |= container.SetValueAt(kDecimals[r % 4], 6);
        refused |= container.SetValueAt(short(r & 1), 7);
    }
    if (refused || container.TotalNumberOfRows() != kRows) {
        std::fprintf(stderr, "the container refused values\n");
        std::abort();
    }
}

// Reads every cell and folds it into a total, which the caller passes to DoNotOptimize so that the
// reads cannot be dropped. isNull is not looked at, because FillContainer writes no nulls.
double ReadContainer(const DulDataContainer& container)
{
    double total = 0;
    int isNull = 0;
    char text[32];
    char* buffer = text;
    for (long r = 0; r < kRows; ++r) {
        long id = 0;
        short small = 0, flag = 0;
        double amount = 0, ratio = 0;
        container.GetValueAt(0, r, id, isNull);
        container.GetValueAt(1, r, small, isNull);
        container.GetValueAt(2, r, amount, isNull);
        container.GetValueAt(3, r, ratio, isNull);
        // Columns 4 to 6 are the texts; only the first character enters the sum, but the whole
        // value is fetched.
        for (int c = 4; c <= 6; ++c) {
            container.GetValueAt(c, r, buffer, short(sizeof text), isNull);
            total += text[0];
        }
        container.GetValueAt(7, r, flag, isNull);
        total += double(id + small + flag) + amount + ratio;
    }
    return total;
}

void FillVector(std::vector<Row>& rows)
{
    char code[8];
    // Reserving all rows keeps reallocation and moving of rows out of the vector's time.
    rows.reserve(kRows);
    for (long r = 0; r < kRows; ++r) {
        std::snprintf(code, sizeof code, "C%03ld", r % 1000);
        rows.push_back(Row{r, short(r % 30000), r * 0.25, float(double(r % 100) / 8), kNames[r % 7], code,
                           kDecimals[r % 4], (r & 1) != 0});
    }
}

// Adds up the same parts as ReadContainer. Row 1 gives 'b', 'C' and '-' (98 + 67 + 45), then 1 + 1
// + 1, 0.25 and 0.125, together 213.375.
double ReadVector(const std::vector<Row>& rows)
{
    double total = 0;
    for (const Row& row : rows)
        total += row.name[0] + row.code[0] + row.decimal[0] + double(row.id + row.small + row.flag) + row.amount +
                 row.ratio;
    return total;
}

double gContainerTime = 0;
double gVectorTime = 0;

// The container lives and dies within the round, so adding the columns and releasing the memory
// are part of the time, as the vector's destruction is in VectorRound.
double ContainerRound()
{
    DulDataContainer container;
    AddColumns(container);
    FillContainer(container);
    return ReadContainer(container);
}

double VectorRound()
{
    std::vector<Row> rows;
    FillVector(rows);
    return ReadVector(rows);
}

void BM_ContainerFillAndRead(benchmark::State& state)
{
    // Outside the state loop, hence not timed.
    benchmark::DoNotOptimize(ContainerRound());
    for (auto _ : state)
        benchmark::DoNotOptimize(ContainerRound());
}

void BM_VectorFillAndRead(benchmark::State& state)
{
    benchmark::DoNotOptimize(VectorRound());
    for (auto _ : state)
        benchmark::DoNotOptimize(VectorRound());
}

// Records each benchmark's time per iteration to report the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Any name without "Container" counts as the vector's, so a third benchmark in this program
    // would overwrite one of the two times.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            double time = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("Container") != std::string::npos)
                gContainerTime = time;
            else
                gVectorTime = time;
        }
    }
};

} // namespace

// Both benchmarks need the same unit, since the ratio divides their reported times directly.
BENCHMARK(BM_ContainerFillAndRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VectorFillAndRead)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // Every block from the heap, and the heap never given back.
    mallopt(M_MMAP_MAX, 0);
    // Both settings must be made before the first round allocates, or its blocks could still be
    // mapped separately and returned to the system.
    mallopt(M_TRIM_THRESHOLD, -1);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The time stays 0 when a command-line filter leaves out the vector benchmark; no ratio is
    // printed then.
    if (gVectorTime > 0)
        std::printf("container / vector: %.2fx (target: within 2x)\n", gContainerTime / gVectorTime);
    benchmark::Shutdown();
    return 0;
}
