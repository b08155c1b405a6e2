// The cells of a break report: each visible row is classified (data value,
// break value, title, summary value, suppressed duplicate, blank) and read
// accordingly by every reader of the cell protocol.
#include "DulBreakReport.h"

#include <DulString.h>

#include <mfc/KvHooks.h>

#include <cstring>

namespace {
constexpr unsigned kNullText = 23003;
}

// The meaning of the cell's row depends on its kind: a data row for data and break values, a
// summary key for summary values. Readers must test the kind before they use it.
DulBreakReport::Cell DulBreakReport::Classify(int column, long row) const
{
    Cell cell;
    long key = 0, dataRow = 0;
    int group = kNoGroup;
    // Without data the cell is blank, so the readers can use Data() unchecked once they have a
    // data or break value.
    if (row < 0 || !Data()) {
        cell.kind = kBlankRow;
    } else if (FindRow(row, group, key, dataRow)) {
        cell.group = group;
        const DulBreakGroup* owner = group >= 0 && group < GroupCount() ? fGroups[group].get() : nullptr;
        const long depth = owner ? owner->StoredDepth() : 0;
        // The title key is negative and must be sorted out before the key is divided. On the first
        // line of a break, the break column shows the value from the last row of the closed group:
        // a summary before row 5 reads row 4. Its summaries start one line lower, so at depth 3
        // key 7 reads key 6.
        if (!owner)
            cell.kind = kBlankRow;
        else if (key == kFooterHeader)
            cell = {kTitleRow, key, group};
        else if (owner->ColumnPosition() == column && depth > 0 && key % depth == 0)
            cell = {kBreakValue, dataRow - 1, group};
        else
            cell = {kSummaryValue, owner->ColumnPosition() == column ? key - 1 : key, group};
        return cell;
    } else {
        cell.row = dataRow;
        cell.group = GroupIndex(column);
        // Row 0 has no row above it, so its value is shown.
        if (cell.group != kNoGroup && dataRow != 0 && SuppressDuplicates(*fGroups[cell.group]) == kSuppressDuplicates) {
            const int level = BreakData()->IsBreakRow(dataRow);
            // The value repeats when no group breaks here or only inner ones do: for a column of
            // group 2, level 3 suppresses it and levels 1 and 2 show it.
            if (level == -1 || level > cell.group)
                cell.kind = kSuppressedDuplicate;
        }
    }
    return cell;
}

// The row goes in as a visible row and comes out as the data row or summary key that Classify
// found.
int DulBreakReport::GetValueType(int column, long& row, int& group) const
{
    Cell cell = Classify(column, row);
    row = cell.row;
    group = cell.group;
    return cell.kind;
}

// The cell must be a summary value, because its group is used as an index unchecked. The result
// can be null, and callers test for that.
const DulColumnSummary* DulBreakReport::SummaryAt(const Cell& cell, int column) const
{
    return fGroups[cell.group]->Summary(column, cell.row);
}

BOOL DulBreakReport::IsSummaryRow(long row) const
{
    return FindRow(row) != kNotFound;
}

BOOL DulBreakReport::IsSummaryRow(long row, long& dataRow) const
{
    int group = kNoGroup;
    long key = 0;
    return FindRow(row, group, key, dataRow);
}

// A data row gives its own number in the data, and a summary row the data row it stands before.
long DulBreakReport::PhysicalRow(long row) const
{
    long dataRow = 0;
    IsSummaryRow(row, dataRow);
    return dataRow;
}

// When the row is no summary row, key, position and depth keep the values the caller passed in.
int DulBreakReport::GetSummaryPosition(long row, long& key, unsigned short& position, unsigned short& depth) const
{
    int group = kNoGroup;
    long dataRow = 0;
    if (!FindRow(row, group, key, dataRow))
        return kNoGroup;
    depth = 0;
    // Title and blank rows keep depth 0 and this position. Other lines count from 1: key 7 at
    // depth 3 is position 2.
    position = 0xFFFF;
    if (group >= 0 && group < GroupCount() && key >= 0 && fGroups[group]->StoredDepth() > 0) {
        depth = fGroups[group]->StoredDepth();
        position = static_cast<unsigned short>(key % depth + 1);
    }
    return group;
}

BOOL DulBreakReport::ValueFitsInDouble(int c, long row) const
{
    Cell cell = Classify(c, row);
    if (cell.kind == kDataValue || cell.kind == kBreakValue)
        return Data()->ValueFitsInDouble(c, cell.row);
    if (cell.kind != kSummaryValue)
        return FALSE;
    const DulColumnSummary* summary = SummaryAt(cell, c);
    // A labelled summary is read as text. CellTypeCategory makes the same test, and the two must
    // agree on what counts as a number.
    if (!summary || (fDisplaySummaryText && !summary->Text().IsEmpty()))
        return FALSE;
    // A maximum or minimum is a value of the column itself, so the group has to say whether it
    // fits.
    if (summary->Type() == DulColumnSummary::kMaximum || summary->Type() == DulColumnSummary::kMinimum)
        return fGroups[cell.group]->ValueFitsInDouble(c, cell.row);
    return TRUE;
}

int DulBreakReport::CellTypeCategory(int c, long row)
{
    Cell cell = Classify(c, row);
    if (cell.kind == kDataValue || cell.kind == kBreakValue)
        return Data()->ColumnDataTypeCategory(c);
    if (cell.kind != kSummaryValue)
        return DulData::CategoryCharacter;
    const DulColumnSummary* summary = SummaryAt(cell, c);
    if (!summary || (fDisplaySummaryText && !summary->Text().IsEmpty()))
        return DulData::CategoryCharacter;
    // A count is a number whatever the column holds, while the other summaries take the category
    // of their column.
    if (summary->Type() == DulColumnSummary::kCount)
        return DulData::CategoryNumeric;
    return Data()->ColumnDataTypeCategory(c);
}

// The status is DataOk in every case, so isNull is what tells a caller that title, blank and
// suppressed cells have no number. A labelled summary is still asked for its number here.
DulData::DataErrorStatus DulBreakReport::GetDataAt(int c, long row, double& value, int& isNull)
{
    Cell cell = Classify(c, row);
    isNull = 1;
    if (cell.kind == kDataValue || cell.kind == kBreakValue)
        Data()->GetValueAt(c, cell.row, value, isNull);
    else if (cell.kind == kSummaryValue)
        fGroups[cell.group]->GetSummaryValueAt(c, cell.row, value, isNull);
    return DulData::DataOk;
}

DulData::DataErrorStatus DulBreakReport::GetDataAt(int c, long row, int& value, int& isNull)
{
    Cell cell = Classify(c, row);
    isNull = 1;
    if (cell.kind == kDataValue || cell.kind == kBreakValue)
        Data()->GetValueAt(c, cell.row, value, isNull);
    else if (cell.kind == kSummaryValue)
        fGroups[cell.group]->GetSummaryValueAt(c, cell.row, value, isNull);
    return DulData::DataOk;
}

DulData::DataErrorStatus DulBreakReport::GetDataAt(int c, long row, char*& buffer, short size, int& isNull)
{
    // With no room even for the terminator, buffer and isNull are left untouched.
    if (size < 1)
        return DulData::DataOk;
    Cell cell = Classify(c, row);
    if (cell.kind == kDataValue || cell.kind == kBreakValue) {
        Data()->GetValueAt(c, cell.row, buffer, size, isNull);
        return DulData::DataOk;
    }
    // Other cells go through the DulString reader, so labels and title text come out the same in
    // both forms.
    DulString text;
    GetDataAt(c, row, text, nullptr);
    isNull = text.IsNull();
    // One byte is kept for the terminator: a size of 8 takes at most 7 characters and cuts the
    // rest.
    const size_t length = std::min<size_t>(text.GetLength(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, static_cast<const char*>(text), length);
    buffer[length] = '\0';
    return DulData::DataOk;
}

DulData::DataErrorStatus DulBreakReport::GetDataAt(int c, long row, DulString& value, DulEditMask* mask)
{
    Cell cell = Classify(c, row);
    // Unlike the numeric readers, this one starts from not null, so blank, title and suppressed
    // cells read as empty text.
    int isNull = 0;
    value = "";
    if (cell.kind == kDataValue || cell.kind == kBreakValue) {
        Data()->GetValueAt(c, cell.row, value, isNull, mask, -1);
    } else if (cell.kind == kTitleRow) {
        if (c == 0 && fDisplaySummaryText)
            value = static_cast<const char*>(fGroups[0]->Text());
    } else if (cell.kind == kSummaryValue && SummaryAt(cell, c)) {
        CString text, number;
        fGroups[cell.group]->GetSummaryValueAt(c, cell.row, number, text, isNull, mask);
        value = static_cast<const char*>(number);
        if (fDisplaySummaryText) { // a labelled cell is text, never null
            value = static_cast<const char*>(text + number);
            isNull = 0;
        }
    }
    value.SetNull(isNull);
    return DulData::DataOk;
}

// Label and value come back apart, whatever the summary text setting, so joining them is left to
// the caller.
int DulBreakReport::GetValueAt(int column, long row, CString& value, CString& text, DulEditMask* mask,
                               int showDuplicates)
{
    value.Empty();
    text.Empty();
    Cell cell = Classify(column, row);
    int isNull = 0;
    int kind = cell.kind;
    // A suppressed duplicate still knows its data row, so showDuplicates reads the real value from
    // there.
    if (kind == kDataValue || kind == kBreakValue || (kind == kSuppressedDuplicate && showDuplicates))
        Data()->GetValueAt(column, cell.row, value, isNull, mask, -1);
    else if (kind == kTitleRow && column == 0)
        text = fGroups[0]->Text();
    else if (kind == kSummaryValue)
        fGroups[cell.group]->GetSummaryValueAt(column, cell.row, value, text, isNull, mask);
    if (isNull && !mask)
        KvLoadStringResource(kNullText, value);
    // Callers see four kinds: a suppressed duplicate is reported as data and a blank row as a
    // summary value, both with empty strings unless duplicates are shown.
    if (kind == kSuppressedDuplicate)
        kind = kDataValue;
    else if (kind == kBlankRow)
        kind = kSummaryValue;
    return kind;
}
