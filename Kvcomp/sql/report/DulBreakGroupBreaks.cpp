// A break group at work: its summary-values columns made at the first break,
// the summaries computed at each break, and which summary a cell of its
// summary rows shows.
#include "DulBreakGroup.h"

#include <DulApproximateData.h>
#include <DulMessageBox.h>

#include <mfc/KvHooks.h>

#include <algorithm>
#include <string>

namespace {

constexpr unsigned kSummaryNoLongerValid = 20045;

// The format with %1 and %2 replaced in one pass, so that neither text is
// searched for markers.
CString MessageText(const CString& format, const CString& first, const CString& second)
{
    std::string text(format), out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A percent sign at the end, or before any other character, is copied as it stands. The
        // format "%1: %2" with "a%2" and "x" gives "a%2: x".
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? std::string(first) : std::string(second);
            ++i;
        } else {
            out += text[i];
        }
    }
    return CString(out.c_str());
}

} // namespace

// The depth is the longest run of summaries sharing a column, with one row more for the group's
// own column. For a group on column 0 with summaries at columns 0, 0, 3 the runs count 2 + 1 and
// 1, so the depth is 3.
unsigned short DulBreakGroup::SummaryDepth()
{
    // Summary row keys are multiples of the depth, so a change after the first break would make
    // earlier keys point at other rows.
    if (fLastBreakRow != 0)
        return fDepth;
    for (size_t i = 0; i < fSummaries.size();) {
        const int column = fSummaries[i]->ColumnPosition();
        size_t run = 0;
        while (i < fSummaries.size() && fSummaries[i]->ColumnPosition() == column)
            ++i, ++run;
        run += column == fColumn ? 1 : 0;
        if (run > fDepth)
            fDepth = static_cast<unsigned short>(std::min<size_t>(run, 0xFFFF));
    }
    return fDepth;
}

int DulBreakGroup::SummaryIndex(int column, long row) const
{
    // Also keeps the division by fDepth below from dividing by zero.
    if (fDepth == 0 || row < 0)
        return -1;
    int first = 0;
    while (first < SummaryCount() && fSummaries[first]->ColumnPosition() < column)
        ++first;
    if (first == SummaryCount())
        return -1;
    long k = first + row % fDepth;
    // The line may run past this column's summaries into those of the next column.
    if (k >= SummaryCount() || fSummaries[k]->ColumnPosition() != column)
        return -1;
    return static_cast<int>(k);
}

const DulColumnSummary* DulBreakGroup::Summary(int column, long row) const
{
    int index = SummaryIndex(column, row);
    return index < 0 ? nullptr : fSummaries[index].get();
}

// A summary of a column the data lacks is dropped; a sum or average of a
// column that is not numeric is dropped with a message.
bool DulBreakGroup::SummaryFitsData(const DulColumnSummary& summary) const
{
    const int column = summary.ColumnPosition();
    if (column < 0 || column >= fData->NumberOfColumns())
        return false;
    const auto type = summary.Type();
    // Only sums and averages need numbers; the other kinds pass for a column of any type.
    if ((type != DulColumnSummary::kSum && type != DulColumnSummary::kAverage) ||
        fData->ColumnDataTypeCategory(column) == DulData::CategoryNumeric)
        return true;
    CString format;
    KvLoadStringResource(kSummaryNoLongerValid, format);
    DulMessageBox(MessageText(format, summary.Text(), fData->ColumnName(column)), MB_OK);
    return false;
}

void DulBreakGroup::AddValueColumn(const DulColumnSummary& summary)
{
    const int column = summary.ColumnPosition();
    // Counts are stored as integers and extremes in the column's own type; the rest stay double.
    SqlDataType type = SqlDouble;
    if (summary.Type() == DulColumnSummary::kCount)
        type = SqlInteger;
    else if (summary.Type() == DulColumnSummary::kMaximum || summary.Type() == DulColumnSummary::kMinimum)
        type = fData->ColumnDataType(column);
    fValues.AddColumn(type, OdbcCDataType(12), "", "", "", static_cast<long>(fData->ColumnDisplaySize(column)),
                      static_cast<long>(fData->ColumnLength(column)), static_cast<long>(fData->ColumnPrecision(column)),
                      static_cast<short>(fData->ColumnScale(column)), 1, 1, 0, "", UpdateUnknown, 0, 0,
                      SearchSearchable);
}

void DulBreakGroup::InitializeDataContainer()
{
    for (size_t i = 0; i < fSummaries.size();) {
        if (!SummaryFitsData(*fSummaries[i])) {
            // The next summary slides into slot i, so i must not advance.
            fSummaries.erase(fSummaries.begin() + static_cast<long>(i));
            continue;
        }
        AddValueColumn(*fSummaries[i]);
        // The offset ties a summary to its value column even if the list is later reordered or
        // shortened.
        fSummaries[i]->SummaryOffset() = static_cast<int>(i);
        ++i;
    }
    // Called after the drops, so that only the summaries that were kept count towards the depth.
    SummaryDepth();
}

// The summaries of rows fLastBreakRow to breakRow - 1, one column's
// extremes computed once for the run of its summaries.
DulData::DataErrorStatus DulBreakGroup::ComputeSummaries(long breakRow)
{
    // Made here, not at the first break: a group read from a cached report
    // goes on from a later break.
    if (!fSum)
        fSum = std::make_unique<DulDoubleData>(TRUE, TRUE);
    // The range is half open: with the last break at 10 and breakRow 15, rows 10 to 14 are
    // summarized and rows is 5.
    const long rows = breakRow - fLastBreakRow;
    std::unique_ptr<DulData> minimum, maximum;
    long nullCount = 0;
    int previous = -1;
    bool computed = false;
    DulData::DataErrorStatus status = DulData::DataOk;
    for (auto& summary : fSummaries) {
        const int column = summary->ColumnPosition();
        // Summaries of one column are adjacent, so comparing with the previous column is enough to
        // scan each column's rows once per break.
        if (!computed || column != previous) {
            DulData* low = nullptr;
            DulData* high = nullptr;
            DulDoubleData* sum = fSum.get();
            sum->SetNullValueAt(1, 0); // a column that computes no total leaves a null
            nullCount = 0;
            fData->CalculateColumnSummaries(fLastBreakRow, breakRow, column, low, high, nullCount, sum);
            // The extremes belong to this method from here on; they live until the next column
            // replaces them or the method returns.
            minimum.reset(low);
            maximum.reset(high);
            previous = column;
            computed = true;
        }
        status = summary->OnBreak(&fValues, rows, minimum.get(), maximum.get(), nullCount, fSum.get());
        if (status != DulData::DataOk)
            break;
    }
    return status;
}

// The first break makes the value columns, then every break computes its summaries and moves
// fLastBreakRow up, so the next one starts where this one ended. Breaks must therefore arrive in
// rising row order.
DulData::DataErrorStatus DulBreakGroup::OnBreak(long breakRow, long& summaryRow)
{
    summaryRow = -1;
    if (fSummaries.empty())
        return DulData::DataOk;
    if (fLastBreakRow == 0)
        InitializeDataContainer();
    // Making the columns may have dropped every summary as unfit for the data.
    if (fSummaries.empty())
        return DulData::DataOk;
    DulData::DataErrorStatus status = ComputeSummaries(breakRow);
    fLastBreakRow = breakRow;
    // Each break fills one row of fValues but takes fDepth rows on the report. At depth 3 the
    // second break leaves two value rows, so its key is 3 * (2 - 1) = 3 and it covers rows 3 to 5.
    summaryRow = static_cast<long>(fDepth) * (fValues.TotalNumberOfRows() - 1);
    return status;
}

BOOL DulBreakGroup::ValueFitsInDouble(int column, long row) const
{
    int index = SummaryIndex(column, row);
    if (index < 0)
        return FALSE;
    return fValues.ValueFitsInDouble(fSummaries[index]->SummaryOffset(), row / fDepth);
}

void DulBreakGroup::GetSummaryValueAt(int column, long row, CString& value, CString& text, int& isNull,
                                      DulEditMask* mask) const
{
    // A cell without a summary is reported as not null, with value and text left as the caller
    // passed them; the numeric overloads report null instead.
    isNull = 0;
    int index = SummaryIndex(column, row);
    if (index >= 0)
        fSummaries[index]->GetSummaryValueAt(&fValues, row / fDepth, fSummaries[index]->SummaryOffset(), value, text,
                                             isNull, mask);
}

void DulBreakGroup::GetSummaryValueAt(int column, long row, int& value, int& isNull) const
{
    int index = SummaryIndex(column, row);
    isNull = 1;
    // An index of 0 or more implies a nonzero fDepth, so the division is defined.
    if (index >= 0)
        fValues.GetValueAt(fSummaries[index]->SummaryOffset(), row / fDepth, value, isNull);
}

void DulBreakGroup::GetSummaryValueAt(int column, long row, double& value, int& isNull) const
{
    int index = SummaryIndex(column, row);
    isNull = 1;
    if (index >= 0)
        fValues.GetValueAt(fSummaries[index]->SummaryOffset(), row / fDepth, value, isNull);
}
