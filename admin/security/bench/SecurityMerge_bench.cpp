// The merged privilege calls of 20,000 changed rows (200 tables in 4
// libraries, 100 profiles) beside SQLite grouping the same lines in memory
// in the same two passes (profiles by head, then objects by library, words
// and profiles) with GROUP BY and group_concat. The last line gives the time
// ours takes for each time of SQLite's, from the median rates (aim: at most 1.0).
#include "SqlitePrepareBench.h"

#include <AdmSecRules.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Both benchmarks read one shared list of changes, built once and never altered, so they differ in
// how the rows are grouped. One joins each row into a text line, merges the lines in place and
// builds a call from each line that is left. The other loads the rows into a table and reads back
// a nested GROUP BY. main runs both through one reporter and compares the median rates.
struct Change {
  std::string table, library, words, profile;
};

// The list lives until the program ends and is not changed after it is built, which the pointers
// bound in SqliteGrouping depend on.
const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = [] {
    std::vector<Change> made;
    const char* const words[] = {"SELECT ", "SELECT GRANT ", "EXCLUDE", ""};
    unsigned seed = 74;
    const auto next = [&seed](unsigned range) {
      seed = seed * 1103515245u + 12345u;
      // The fixed seed gives the same rows in each run. Unsigned overflow wraps by definition:
      // from 74 the seed becomes 55761851, shifted right by 16 that is 850, and 850 % 4 picks
      // words[2], "EXCLUDE", for the first row.
      return (seed >> 16) % range;
    };
    for (int table = 0; table < 200; ++table)
      for (int profile = 0; profile < 100; ++profile)
        made.push_back({"T" + std::to_string(table), "LIB" + std::to_string(table % 4), words[next(4)],
                        "PRF" + std::to_string(profile)});
    return made;
  }();
  return changes;
}

void MergedCalls(benchmark::State& state) {
  for (auto _ : state) {
    // Built anew in each iteration because the merge rewrites the vector.
    std::vector<std::string> lines;
    lines.reserve(Changes().size());
    // The first row becomes "T0/LIB0 (EXCLUDE),PRF0".
    for (const Change& change : Changes())
      lines.push_back(change.table + "/" + change.library + " (" + change.words + ")," + change.profile);
    AdmSecMergeChangeLines(lines);
    size_t bytes = 0;
    for (const std::string& line : lines) bytes += AdmSecPrivilegeCall(AdmSecKind::kTable, line).GetLength();
    benchmark::DoNotOptimize(bytes);
  }
  // Counts changed rows, not calls, so that both rates measure the same work.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * Changes().size()));
}

void SqliteGrouping(benchmark::State& state) {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) std::abort();
  sqlite3_exec(db, "CREATE TABLE changes (tab TEXT, lib TEXT, words TEXT, profile TEXT)", nullptr, nullptr, nullptr);
  for (auto _ : state) {
    // One transaction around the inserts spares a commit for each row.
    sqlite3_exec(db, "DELETE FROM changes; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO changes VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
    for (const Change& change : Changes()) {
      // SQLITE_STATIC makes SQLite keep the pointer without copying the text.
      sqlite3_bind_text(insert, 1, change.table.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, change.library.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 3, change.words.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 4, change.profile.c_str(), -1, SQLITE_STATIC);
      sqlite3_step(insert);
      // A stepped statement must be reset before new values can be bound to it.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt* grouped = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT lib, words, profiles, group_concat(tab, ' ') FROM (SELECT tab, lib, words, "
                       "group_concat(profile, ' ') AS profiles FROM changes GROUP BY tab, lib, words) "
                       "GROUP BY lib, words, profiles",
                       -1, &grouped, nullptr);
    size_t bytes = 0;
    while (sqlite3_step(grouped) == SQLITE_ROW) bytes += static_cast<size_t>(sqlite3_column_bytes(grouped, 3));
    sqlite3_finalize(grouped);
    benchmark::DoNotOptimize(bytes);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * Changes().size()));
}

BENCHMARK(MergedCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteGrouping)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  kvbench::InitializeInTurns(argc, argv);
  kvbench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double ours = reporter.Median("MergedCalls");
  const double sqlite = reporter.Median("SqliteGrouping");
  // Rates are the inverse of times, so the ratio is SQLite's rate over ours: 200,000 rows a second
  // against 100,000 prints 0.50. A zero rate would make it meaningless or divide by zero.
  if (ours > 0 && sqlite > 0)
    std::printf("changed rows per second: merged calls %.0f, SQLite grouping %.0f; time ratio %.2f (aim: at most 1.0)\n",
                ours, sqlite, sqlite / ours);
  return 0;
}
