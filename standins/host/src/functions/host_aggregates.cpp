#include "host_aggregates.h"

#include "decimal_text.h"
#include "sqlite_values.h"
#include "sql_errors.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>

namespace kvhost {

namespace {

// The host sums decimals exactly: each value is added as the decimal its
// text shows (a double as its shortest exact text), scaled to the most
// places seen, in 128 bits. Past 31 places or 38 digits the sum goes on
// as a double.
struct ExactSum {
    __int128 units = 0;  // the sum times 10^scale
    int scale = 0;
    bool whole = false;  // only whole numbers so far
    bool inexact = false;
    double approximate = 0;
    int64_t count = 0;
};

constexpr __int128 kLimit = static_cast<__int128>(1000000000000000000LL) * 100000000000000000LL;  // 10^35

bool scaleUp(__int128& v, int places)
{
    for (; places > 0; --places) {
        if (v > kLimit || v < -kLimit)
            return false;
        v *= 10;
    }
    return true;
}

// Adds d exactly; false when it does not fit.
bool addExact(ExactSum& sum, const DecimalDigits& d)
{
    int places = static_cast<int>(d.fraction.size());
    if (places > 31 || d.whole.size() + d.fraction.size() > 36)
        return false;
    if (places > sum.scale) {
        if (!scaleUp(sum.units, places - sum.scale))
            return false;
        sum.scale = places;
    }
    __int128 v = 0;
    for (char c : d.whole + d.fraction)
        v = v * 10 + (c - '0');
    if (!scaleUp(v, sum.scale - places))
        return false;
    sum.units += d.negative ? -v : v;
    return sum.units <= kLimit && sum.units >= -kLimit;
}

// SQLite's aggregate memory is not aligned for 128 bits: it holds a
// pointer to the sum, which the final call deletes.
ExactSum* sumOf(sqlite3_context* ctx, bool create)
{
    auto** slot = static_cast<ExactSum**>(sqlite3_aggregate_context(ctx, create ? sizeof(ExactSum*) : 0));
    if (slot && !*slot && create)
        *slot = new ExactSum;
    return slot ? *slot : nullptr;
}

// Takes the sum out of the context for the final call.
std::unique_ptr<ExactSum> finalSum(sqlite3_context* ctx) { return std::unique_ptr<ExactSum>(sumOf(ctx, false)); }

// Adds (sign 1) or takes away (-1, leaving a window frame) one value.
void accumulate(sqlite3_context* ctx, sqlite3_value* value, int sign)
{
    int type = sqlite3_value_numeric_type(value);
    ExactSum* sum = type == SQLITE_NULL ? nullptr : sumOf(ctx, true);
    if (!sum)
        return;
    sum->count += sign;
    // Whole while every value added is; an emptied sum starts afresh.
    bool first = sign > 0 && sum->count == 1;
    sum->whole = (sum->whole || first) && type == SQLITE_INTEGER;
    sum->approximate += sign * sqlite3_value_double(value);
    std::optional<DecimalDigits> d = readDecimal(valueString(value));
    if (d && sign < 0)
        d->negative = !d->negative;
    sum->inexact = sum->inexact || !d || !addExact(*sum, *d);
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) { accumulate(ctx, argv[0], 1); }
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) { accumulate(ctx, argv[0], -1); }

// The exact sum as text ("-12.50").
std::string sumText(const ExactSum& sum)
{
    __int128 v = sum.units < 0 ? -sum.units : sum.units;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v > 0);
    if (static_cast<int>(digits.size()) <= sum.scale)
        digits.insert(0, static_cast<size_t>(sum.scale) + 1 - digits.size(), '0');
    if (sum.scale > 0)
        digits.insert(digits.size() - static_cast<size_t>(sum.scale), ".");
    return (sum.units < 0 ? "-" : "") + digits;
}

void sumResult(sqlite3_context* ctx, const ExactSum* sum)
{
    if (!sum || sum->count == 0) {
        sqlite3_result_null(ctx);
    } else if (sum->inexact) {
        sqlite3_result_double(ctx, sum->approximate);
    } else if (sum->whole && sum->units <= INT64_MAX && sum->units >= INT64_MIN) {
        sqlite3_result_int64(ctx, static_cast<int64_t>(sum->units));
    } else if (sum->whole) {
        sqlite3_result_error(ctx, kSumOverflow.text, -1);
    } else {
        sqlite3_result_double(ctx, std::strtod(sumText(*sum).c_str(), nullptr));
    }
}

// AVG: the exact sum divided by the count; a whole number for whole
// numbers, cut as the host cuts it.
void averageResult(sqlite3_context* ctx, const ExactSum* sum)
{
    if (!sum || sum->count == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sum->whole && !sum->inexact) {
        sqlite3_result_int64(ctx, static_cast<int64_t>(sum->units / sum->count));
        return;
    }
    double total = sum->inexact ? sum->approximate : std::strtod(sumText(*sum).c_str(), nullptr);
    sqlite3_result_double(ctx, total / static_cast<double>(sum->count));
}

void sumValue(sqlite3_context* ctx) { sumResult(ctx, sumOf(ctx, false)); }
void sumFinal(sqlite3_context* ctx) { sumResult(ctx, finalSum(ctx).get()); }
void averageValue(sqlite3_context* ctx) { averageResult(ctx, sumOf(ctx, false)); }
void averageFinal(sqlite3_context* ctx) { averageResult(ctx, finalSum(ctx).get()); }

} // namespace

void registerAggregates(sqlite3* db)
{
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_window_function(db, "SUM", 1, pure, nullptr, sumStep, sumFinal, sumValue, sumInverse, nullptr);
    sqlite3_create_window_function(db, "AVG", 1, pure, nullptr, sumStep, averageFinal, averageValue, sumInverse,
                                   nullptr);
}

} // namespace kvhost
