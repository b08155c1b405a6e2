/*
 * Removes and reorders report rows by their cell values. Suppress and Restrict drop single rows,
 * while Order and Rank work inside runs of rows that Groups finds by comparing leading fields.
 * Column numbers index the cells directly, so they must be checked against the column count before
 * these functions run. Missing cells fail ordinary comparisons, sort lowest and are never ranked.
 */
#include "report_filters.h"

#include <algorithm>

namespace kvolap {

namespace {

using Value = std::optional<double>;

bool Holds(const ReportRow& row, const Comparison& comparison)
{
    const Value left = row.cells[static_cast<size_t>(comparison.left)];
    // Against missing, "=" holds for an empty cell and every other operator holds for a cell with
    // a value.
    if (comparison.right == Comparison::Missing)
        return (comparison.op == "=") == !left.has_value();
    const Value right = comparison.right == Comparison::Column ? row.cells[static_cast<size_t>(comparison.column)]
                                                               : Value(comparison.value);
    // A missing side fails every operator, including the unequal one.
    if (!left || !right)
        return false;
    const std::string& op = comparison.op;
    // An operator not named here is taken as unequal.
    return op == ">" ? *left > *right : op == ">=" ? *left >= *right : op == "<" ? *left < *right
         : op == "<=" ? *left <= *right : op == "=" ? *left == *right : *left != *right;
}

// Consecutive rows whose first key fields agree; -1 keeps all but the last.
std::vector<std::pair<size_t, size_t>> Groups(const std::vector<ReportRow>& rows, int group)
{
    std::vector<std::pair<size_t, size_t>> groups;
    for (size_t start = 0; start < rows.size();) {
        const size_t fields = rows[start].fields.size();
        // With fields (East, Cola), (East, Beer), (West, Cola) and group -1 the key is 1 field,
        // giving the ranges 0-2 and 2-3. A key of 0 puts all rows in one group.
        const size_t key = group < 0 ? (fields > 0 ? fields - 1 : 0) : static_cast<size_t>(group);
        size_t end = start + 1;
        // Only neighbours are compared, so a key that returns after another one starts a new
        // group.
        while (end < rows.size() && std::equal(rows[start].fields.begin(), rows[start].fields.begin() + key,
                                               rows[end].fields.begin()))
            ++end;
        groups.emplace_back(start, end);
        start = end;
    }
    return groups;
}

// Missing values are the lowest.
bool Before(const Value& a, const Value& b, bool descending)
{
    // Two missing values are equal, so neither comes before the other. Ascending puts missing
    // first, descending puts it last.
    if (!a || !b)
        return descending ? (a && !b) : (!a && b);
    return descending ? *a > *b : *a < *b;
}

// The positions of the group's top rows (largest first), then of its bottom
// rows, also largest first; with an ordering, in the order it gave them.
std::vector<size_t> RankGroup(const std::vector<ReportRow>& group, const ReportRequest& request, int column)
{
    const auto value = [&](size_t row) { return group[row].cells[static_cast<size_t>(column)]; };
    std::vector<size_t> ranked;
    // Rows without a value in the ranked column are left out of both top and bottom.
    for (size_t row = 0; row < group.size(); ++row)
        if (value(row))
            ranked.push_back(row);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&](size_t a, size_t b) { return Before(value(a), value(b), true); });
    const size_t top = request.top ? std::min(ranked.size(), static_cast<size_t>(request.top->count)) : 0;
    const size_t rest = ranked.size() - top;
    // The bottom takes only what the top left, so no row appears twice: of 5 ranked rows, top 3
    // and bottom 4 keep 3 and 2.
    const size_t bottom = request.bottom ? std::min(rest, static_cast<size_t>(request.bottom->count)) : 0;
    std::vector<size_t> kept(ranked.begin(), ranked.begin() + static_cast<long>(top));
    kept.insert(kept.end(), ranked.end() - static_cast<long>(bottom), ranked.end());
    // Positions count rows as Order left them, so sorting the positions restores that sequence.
    if (request.order)
        std::sort(kept.begin(), kept.end());
    return kept;
}

} // namespace

void Suppress(std::vector<ReportRow>& rows, const ReportRequest& request)
{
    const bool suppressing = request.suppressMissing || request.suppressZero;
    const auto dropped = [&](const ReportRow& row) {
        const auto none = [](const Value& cell) { return !cell; };
        // Tells whether a cell may be suppressed. With both options on, a row mixing zeros and
        // missing values goes; with only suppressZero, one missing cell keeps the row.
        const auto left = [&](const Value& cell) {
            return cell ? *cell == 0 && request.suppressZero : request.suppressMissing;
        };
        const bool allMissing = std::all_of(row.cells.begin(), row.cells.end(), none);
        return (request.sparse && allMissing) ||
               (suppressing && std::all_of(row.cells.begin(), row.cells.end(), left));
    };
    rows.erase(std::remove_if(rows.begin(), rows.end(), dropped), rows.end());
}

void Restrict(std::vector<ReportRow>& rows, const std::vector<std::vector<Comparison>>& restriction)
{
    // Without this return an empty restriction would drop every row, since any_of over nothing is
    // false.
    if (restriction.empty())
        return;
    const auto kept = [&](const ReportRow& row) {
        return std::any_of(restriction.begin(), restriction.end(), [&](const std::vector<Comparison>& group) {
            return std::all_of(group.begin(), group.end(), [&](const Comparison& c) { return Holds(row, c); });
        });
    };
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const ReportRow& row) { return !kept(row); }), rows.end());
}

void Order(std::vector<ReportRow>& rows, const Ordering& ordering)
{
    const auto before = [&](const ReportRow& a, const ReportRow& b) {
        for (const auto& [column, descending] : ordering.keys) {
            const Value& x = a.cells[static_cast<size_t>(column)];
            const Value& y = b.cells[static_cast<size_t>(column)];
            // Asking both ways finds whether the key differs at all; a tie moves on to the next
            // key, and a tie on all keys keeps the rows' earlier order.
            if (Before(x, y, descending) || Before(y, x, descending))
                return Before(x, y, descending);
        }
        return false;
    };
    // Each group is sorted within its own range, so the groups themselves keep their places.
    for (const auto& [start, end] : Groups(rows, ordering.group))
        std::stable_sort(rows.begin() + static_cast<long>(start), rows.begin() + static_cast<long>(end), before);
}

void Rank(std::vector<ReportRow>& rows, const ReportRequest& request)
{
    if (!request.top && !request.bottom)
        return;
    // Both sides rank on the top's column and group when both are given.
    const Ranking& ranking = request.top ? *request.top : *request.bottom;
    std::vector<ReportRow> out;
    for (const auto& [start, end] : Groups(rows, ranking.group)) {
        // The copy makes RankGroup's positions count from 0 within the group.
        const std::vector<ReportRow> group(rows.begin() + static_cast<long>(start),
                                           rows.begin() + static_cast<long>(end));
        for (size_t row : RankGroup(group, request, ranking.column))
            out.push_back(group[row]);
    }
    rows = out;
}

} // namespace kvolap
