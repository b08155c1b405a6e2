// The rows of a result as the caller sees them when the report has
// calculated columns: the calculated values of every visible row, and the
// rows ranked (top/bottom) and ordered by a calculation, per row group.
#pragma once

#include "EssbaseCalculation.h"
#include "EssbaseLineTable.h"
#include "EssbaseRestriction.h"

#include <functional>
#include <utility>
#include <vector>

class EssbaseResultView {
public:
    // For a result column: its calculation's index, or -1 for any other column.
    using CalculationOf = std::function<int(int column)>;

    void SetUp(int sourceRows, const CalculationOf& calculationOf, const EssbaseCalculationList* calculations,
               const EssbaseTopBottom* topBottom, const EssbaseOrderBy* orderBy);
    void Compute(const EssbaseLineTable& rows, int rowHeaders);

    int VisibleRowCount() const { return m_visibleRows; }
    int SourceRow(int visibleRow) const;
    bool ValueAt(int visibleRow, int calculation, double& value) const;

    // A calculation's value on one source row of the table.
    static double Evaluate(const EssbaseCalculation& calculation, const EssbaseLineTable& rows, int line,
                           int rowHeaders);

private:
    using Entry = std::pair<double, int>; // value, source row

    int GroupEnd(const EssbaseLineTable& rows, int start) const;
    void RankGroup(const EssbaseLineTable& rows, int start, int end);
    void OrderGroup(const EssbaseLineTable& rows, int start, int end);
    void AppendSorted(const std::vector<int>& sourceRows, const EssbaseLineTable& rows, int calculation);
    void ComputeValues(const EssbaseLineTable& rows);

    std::vector<double> m_values;
    int m_matrixColumns = 0;
    std::vector<Entry> m_order;
    int m_sourceRows = 0;
    int m_visibleRows = 0;
    int m_rowHeaders = 0;
    int m_rankCalculation = -1;
    int m_orderCalculation = -1;
    bool m_ascending = false;
    const EssbaseCalculationList* m_calculations = nullptr;
    const EssbaseTopBottom* m_topBottom = nullptr;
    const EssbaseOrderBy* m_orderBy = nullptr;
    int m_groupKeys = 0;
};
