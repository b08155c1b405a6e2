// Grouping, ranking and ordering of result rows by calculated columns, and
// the matrix of calculated values.
#include "EssbaseResultView.h"

#include "EssNameRules.h"

#include <algorithm>
#include <limits>

namespace {

using Entry = std::pair<double, int>;

// Missing values sort as the lowest.
double SortKey(double value)
{
    // Negative infinity lets missing values compare like numbers and makes them equal to each
    // other.
    return EssIsMissing(value) ? -std::numeric_limits<double>::infinity() : value;
}

// Where a value goes: after equal values in a descending list, before them in an ascending one.
std::size_t Place(const std::vector<Entry>& list, double value, bool ascending)
{
    // In the descending list 9, 5, 5, 2 a new 5 goes to index 3; in the ascending list 2, 5, 5, 9
    // it goes to index 1.
    const double key = SortKey(value);
    const auto at = ascending ? std::find_if(list.begin(), list.end(),
                                             [key](const Entry& e) { return SortKey(e.first) >= key; })
                              : std::find_if(list.begin(), list.end(),
                                             [key](const Entry& e) { return SortKey(e.first) < key; });
    return static_cast<std::size_t>(at - list.begin());
}

// A list kept in order that holds at most `capacity` entries. The top list
// keeps the largest values, the bottom list the smallest; an entry that does
// not fit, or one pushed out, comes back in `out`.
bool Offer(std::vector<Entry>& list, std::size_t capacity, bool keepLargest, bool ascending, const Entry& entry,
           Entry& out)
{
    // Example for a descending top list of capacity 2 holding 9 and 5: offering 7 finds place 1,
    // drops 5 into out and leaves 9 and 7. Offering 3 finds place 2, the low end, and hands 3
    // back.
    std::size_t place = Place(list, entry.first, ascending);
    if (list.size() < capacity) {
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), entry);
        // False means that nothing was displaced and out is untouched.
        return false;
    }
    const bool lowEnd = ascending ? place == 0 : place == list.size();
    const bool highEnd = ascending ? place == list.size() : place == 0;
    // A capacity of zero hands back every entry, so front and back are not called on an empty
    // list. In a full top list a value equal to the lowest one is handed back too, so the earlier
    // row stays.
    if ((keepLargest ? lowEnd : highEnd) || capacity == 0) {
        out = entry;
        return true;
    }
    // The entry to drop is the lowest for the top list, the highest for the bottom list.
    const bool dropFront = keepLargest == ascending;
    out = dropFront ? list.front() : list.back();
    list.erase(dropFront ? list.begin() : list.end() - 1);
    if (dropFront)
        --place;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), entry);
    return true;
}

} // namespace

double EssbaseResultView::Evaluate(const EssbaseCalculation& calculation, const EssbaseLineTable& rows, int line,
                                   int rowHeaders)
{
    return calculation.Evaluate([&](int column, double& value) {
        // Calculations count data columns from 1, while fields count from 0 behind the row
        // headers: with two row headers, column 1 is field 2.
        return EssNameRules::ReadCell(rows.FieldView(line, rowHeaders + column - 1), value);
    });
}

// Resets the view and stores the settings for Compute. The three pointers are kept, so what they
// point to must outlive the view's use of them, and topBottom and orderBy must not be null.
void EssbaseResultView::SetUp(int sourceRows, const CalculationOf& calculationOf,
                              const EssbaseCalculationList* calculations, const EssbaseTopBottom* topBottom,
                              const EssbaseOrderBy* orderBy)
{
    *this = EssbaseResultView();
    m_sourceRows = sourceRows;
    m_visibleRows = sourceRows;
    m_calculations = calculations;
    m_topBottom = topBottom;
    m_orderBy = orderBy;
    // A side that is asked for but not valid switches off ranking altogether, even if the other
    // side is valid.
    const bool valid = (!topBottom->top || topBottom->IsTopValid()) &&
                       (!topBottom->bottom || topBottom->IsBottomValid());
    if (valid && (topBottom->top || topBottom->bottom)) {
        m_groupKeys = topBottom->rowGroup;
        m_rankCalculation = calculationOf(topBottom->column);
    }
    // Only the first sort column counts, and only if it is calculated. Its row group then replaces
    // the one of the ranking.
    if (!orderBy->columns.empty() && calculationOf(orderBy->columns.front().column) >= 0) {
        m_groupKeys = orderBy->rowGroup;
        m_orderCalculation = calculationOf(orderBy->columns.front().column);
        m_ascending = orderBy->columns.front().ascending;
    }
}

int EssbaseResultView::GroupEnd(const EssbaseLineTable& rows, int start) const
{
    // A key count of -1 means all row headers but the last: three row headers give two keys. With
    // no keys, or fewer than two row headers, the whole table is one group.
    const int keys = m_groupKeys == -1 ? m_rowHeaders - 1 : m_groupKeys;
    if (keys <= 0 || m_rowHeaders < 2)
        return m_sourceRows;
    int end = start + 1;
    for (bool same = true; same && end < m_sourceRows; end += same ? 1 : 0)
        for (int field = 0; same && field < keys; ++field)
            same = rows.FieldView(end, field) == rows.FieldView(start, field);
    return end;
}

// Works group by group, each one appending its rows to m_order, and fills the value matrix last
// because that needs the final row order.
void EssbaseResultView::Compute(const EssbaseLineTable& rows, int rowHeaders)
{
    m_rowHeaders = rowHeaders;
    // Leaves m_order empty and the visible rows equal to the source rows, so rows show as they
    // came.
    if (m_sourceRows == 0 || m_calculations == nullptr || m_calculations->GetSize() == 0)
        return;
    const bool grouped = m_rankCalculation >= 0 || m_orderCalculation >= 0;
    const int limit = m_topBottom->TotalCount();
    m_visibleRows = grouped ? 0 : m_sourceRows;
    for (int start = 0; grouped && start < m_sourceRows;) {
        const int end = GroupEnd(rows, start);
        // The limit holds for each group: groups of 5 and 2 rows with a limit of 3 make 3 + 2 = 5
        // rows.
        m_visibleRows += limit > 0 ? std::min(end - start, limit) : end - start;
        if (m_rankCalculation >= 0)
            RankGroup(rows, start, end);
        else
            OrderGroup(rows, start, end);
        start = end;
    }
    // Rows whose ranking value is missing are left out by RankGroup, so fewer rows may have been
    // ordered than counted.
    if (m_rankCalculation >= 0 && static_cast<int>(m_order.size()) < m_visibleRows)
        m_visibleRows = static_cast<int>(m_order.size());
    ComputeValues(rows);
}

// Picks the rows of one group for the top and bottom lists in a single pass, then appends them in
// display order.
void EssbaseResultView::RankGroup(const EssbaseLineTable& rows, int start, int end)
{
    const EssbaseCalculation& rank = (*m_calculations)[m_rankCalculation];
    const bool top = m_topBottom->top;
    const bool bottom = m_topBottom->bottom;
    std::vector<Entry> topList;
    std::vector<Entry> bottomList;
    for (int row = start; row < end; ++row) {
        const double value = Evaluate(rank, rows, row, m_rowHeaders);
        if (EssIsMissing(value))
            continue;
        Entry offered{value, row};
        Entry out;
        // A row that finds free room in the top list goes no further. Otherwise the row turned
        // away or pushed out is offered to the bottom list, so no row is in both. With one top and
        // one bottom row, the values 4, 9, 6 give 9 and 4.
        if (top && !Offer(topList, static_cast<std::size_t>(m_topBottom->topCount), true, m_ascending, offered, out))
            continue;
        if (bottom)
            Offer(bottomList, static_cast<std::size_t>(m_topBottom->bottomCount), false, m_ascending,
                  top ? Entry(out) : offered, out);
    }
    // Both lists are ascending in this case, so the bottom rows must come first for the whole
    // group to ascend.
    if (m_orderCalculation == m_rankCalculation && m_ascending)
        std::swap(topList, bottomList);
    std::vector<Entry> ranked = topList;
    ranked.insert(ranked.end(), bottomList.begin(), bottomList.end());
    // Ranking by one calculation and ordering by another: the ranking only chooses the rows, and
    // they are then sorted anew.
    if (m_orderCalculation >= 0 && m_orderCalculation != m_rankCalculation) {
        std::vector<int> sourceRows;
        for (const Entry& entry : ranked)
            sourceRows.push_back(entry.second);
        AppendSorted(sourceRows, rows, m_orderCalculation);
        return;
    }
    // An ordering is set but not by a calculated column, so the chosen rows return to the order of
    // their lines.
    if (m_orderCalculation < 0 && !m_orderBy->columns.empty())
        std::sort(ranked.begin(), ranked.end(), [](const Entry& a, const Entry& b) { return a.second < b.second; });
    m_order.insert(m_order.end(), ranked.begin(), ranked.end());
}

void EssbaseResultView::OrderGroup(const EssbaseLineTable& rows, int start, int end)
{
    std::vector<int> sourceRows;
    for (int row = start; row < end; ++row)
        sourceRows.push_back(row);
    AppendSorted(sourceRows, rows, m_orderCalculation);
}

// Builds the sorted group by insertion. Equal values keep their incoming order when descending and
// are reversed when ascending; missing values come last when descending and first when ascending.
void EssbaseResultView::AppendSorted(const std::vector<int>& sourceRows, const EssbaseLineTable& rows,
                                     int calculation)
{
    std::vector<Entry> sorted;
    for (const int row : sourceRows) {
        const double value = Evaluate((*m_calculations)[calculation], rows, row, m_rowHeaders);
        sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(Place(sorted, value, m_ascending)), {value, row});
    }
    m_order.insert(m_order.end(), sorted.begin(), sorted.end());
}

void EssbaseResultView::ComputeValues(const EssbaseLineTable& rows)
{
    m_matrixColumns = m_calculations->GetSize();
    m_values.assign(static_cast<std::size_t>(m_visibleRows) * static_cast<std::size_t>(m_matrixColumns), 0);
    for (int i = 0; i < m_visibleRows; ++i)
        for (int j = 0; j < m_matrixColumns; ++j) {
            // Values are stored row by row in display order, hence SourceRow to find the line.
            // With three calculations, row 2 and calculation 1 are at 2 * 3 + 1 = 7.
            m_values[static_cast<std::size_t>(i * m_matrixColumns + j)] =
                Evaluate((*m_calculations)[j], rows, SourceRow(i), m_rowHeaders);
        }
}

int EssbaseResultView::SourceRow(int visibleRow) const
{
    // A row without an entry in m_order stands for itself, which is the case for all rows when
    // nothing was ranked or sorted.
    return visibleRow >= 0 && visibleRow < static_cast<int>(m_order.size())
               ? m_order[static_cast<std::size_t>(visibleRow)].second
               : visibleRow;
}

bool EssbaseResultView::ValueAt(int visibleRow, int calculation, double& value) const
{
    if (visibleRow < 0 || visibleRow >= m_visibleRows || calculation < 0 || calculation >= m_matrixColumns)
        return false;
    const double stored = m_values[static_cast<std::size_t>(visibleRow * m_matrixColumns + calculation)];
    // A missing value is reported as false and leaves the caller's value unchanged.
    if (EssIsMissing(stored))
        return false;
    value = stored;
    return true;
}
