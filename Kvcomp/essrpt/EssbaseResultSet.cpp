// The result table: copies, rows, calculations and the display order, and
// what callers read of columns and cells. Anything outside the table reads
// as nothing.
#include "EssbaseResultSet.h"

#include "EssNameRules.h"

#include <DulVariable.h>

EssbaseResultSet::EssbaseResultSet(EssRptContext& context) : m_context(context), m_variableList(context) {}

// The copy starts with a reference count of its own at 1. Rows are copied line by line, then the
// numbers, variables and view are made anew from the copied members.
EssbaseResultSet::EssbaseResultSet(const EssbaseResultSet& other)
    : EssScriptColumns(other), pass1Script(other.pass1Script), finalScript(other.finalScript),
      server(other.server), userId(other.userId), serverVersion(other.serverVersion),
      application(other.application), database(other.database), aliasTable(other.aliasTable),
      m_context(other.m_context), m_rowHeaders(other.m_rowHeaders), m_columnDimensions(other.m_columnDimensions),
      m_dataColumns(other.m_dataColumns), m_calculations(other.m_calculations), m_order(other.m_order),
      m_nNextHandle(other.m_nNextHandle), m_variableList(other.m_context),
      m_topBottom(other.m_topBottom), m_orderBy(other.m_orderBy)
{
    for (int line = 0; line < other.m_rows.GetLineCount(); ++line)
        m_rows.AddLine(other.m_rows, line);
    m_rows.ComputeFieldCount();
    ReadNumbers();
    for (const auto& variable : other.m_variables)
        AddVariable(*variable);
    // The view holds pointers to the calculations, top/bottom and ordering of its result, so it is
    // rebuilt here; a copied view would point into the other object.
    RebuildView();
}

EssbaseResultSet::~EssbaseResultSet() = default;

// The count starts at 1 for the creator. The last Release deletes the object, so the caller must
// not use its pointer afterwards.
void EssbaseResultSet::Release()
{
    if (--m_nRefCount == 0)
        delete this;
}

void EssbaseResultSet::AddVariable(const DulVariable& variable)
{
    m_variables.emplace_back(variable.CopyObject());
    // The list gets the plain pointer while m_variables keeps ownership. The variable itself stays
    // at its address when the vector grows.
    m_variableList.Add(m_variables.back().get());
}

// Takes the rows of a run into a layout that is already set. The order matters: lines first, then
// the field count and numbers read from them, then the view, which evaluates calculations on those
// lines.
void EssbaseResultSet::TakeRows(const EssbaseLineTable& output, bool withData, const EssbaseTopBottom& topBottom,
                                const EssbaseOrderBy& orderBy)
{
    const int headerLines = m_columnDimensions.GetSize();
    // The output starts with one header line per column dimension. Its texts are taken over when
    // the fields left after the row headers match the data columns one for one.
    if (output.GetFieldCount() - GetRowHeaderCount() == GetDataColumnCount())
        SetDataTexts(output, headerLines, false);
    m_rows.RemoveAll();
    // Without data the table ends up with columns but no rows.
    for (int line = headerLines; withData && line < output.GetLineCount(); ++line)
        m_rows.AddLine(output, line);
    m_rows.ComputeFieldCount();
    ReadNumbers();
    m_topBottom = topBottom;
    m_orderBy = orderBy;
    RebuildView();
}

void EssbaseResultSet::RebuildView()
{
    m_view.SetUp(m_rows.GetLineCount(),
                 [this](int column) { return IsCalculatedColumn(column) ? NumberInKind(column) : -1; },
                 &m_calculations, &m_topBottom, &m_orderBy);
    m_view.Compute(m_rows, GetRowHeaderCount());
}

void EssbaseResultSet::ReadNumbers() { m_numbers.Read(m_rows, GetRowHeaderCount(), GetDataColumnCount()); }

void EssbaseResultSet::ReleaseData()
{
    m_rows.RemoveAll();
    m_numbers.Clear();
    RebuildView();
}

// Replaces the calculations and records where each previous one went, matched by handle. Old
// handles 5 and 7 against new handles 7 and 9 give the map {-1, 0}. The data columns must be set
// before this, since BuildOrder counts them.
void EssbaseResultSet::TakeCalculations(const EssbaseCalculationList& calculations, const EssbaseResultSet* previous,
                                        EssColumnMap& map)
{
    m_calculations = calculations;
    map.calculations.clear();
    for (int k = 0; previous != nullptr && k < previous->m_calculations.GetSize(); ++k) {
        int found = -1;
        for (int j = 0; found < 0 && j < m_calculations.GetSize(); ++j)
            if (m_calculations[j].GetHandle() == previous->m_calculations[k].GetHandle())
                found = j;
        map.calculations.push_back(found);
    }
    BuildOrder();
}

// Lists the data columns in order, then places each calculation directly before the data column
// its position names, or at the end for a negative position. With three data columns and positions
// 1, 1 and -1 the display is data 0, calculation 0, calculation 1, data 1, data 2, calculation 2.
void EssbaseResultSet::BuildOrder()
{
    m_order.clear();
    for (int i = 0; i < GetDataColumnCount(); ++i)
        m_order.emplace_back(kData, i);
    for (int k = 0; k < m_calculations.GetSize(); ++k) {
        const int position = m_calculations[k].GetPosition();
        if (position < 0) {
            m_order.emplace_back(kCalculated, k);
            continue;
        }
        for (std::size_t i = 0; i < m_order.size(); ++i)
            if (m_order[i] == std::make_pair(static_cast<int>(kData), position)) {
                m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(i), {kCalculated, k});
                // The insertion pushes the matched data column one place on; without leaving the
                // loop it would match again at the next step and insert endlessly.
                break;
            }
    }
}

// Replaces columns, calculations and handle counter, and drops the rows because they belong to the
// old layout. The top/bottom and ordering settings stay as they are.
void EssbaseResultSet::TakeLayout(const EssbaseResultSet& other)
{
    m_rowHeaders = other.m_rowHeaders;
    m_columnDimensions = other.m_columnDimensions;
    m_dataColumns = other.m_dataColumns;
    m_calculations = other.m_calculations;
    m_order = other.m_order;
    m_nNextHandle = other.m_nNextHandle;
    m_rows.RemoveAll();
    m_numbers.Clear();
    RebuildView();
}

// Row headers come first in either mode; behind them useOrder decides between the display order
// and the plain data columns. With two row headers and the display data 0, calculation 0, data 1,
// column 3 is calculation 0 with the order and data column 1 without it. For no column the index
// is -1.
int EssbaseResultSet::ColumnKind(int column, bool useOrder, int& index) const
{
    index = -1;
    if (column < 0)
        return kNone;
    if (column < GetRowHeaderCount()) {
        index = column;
        return kRowHeader;
    }
    const int place = column - GetRowHeaderCount();
    if (!useOrder) {
        index = place < GetDataColumnCount() ? place : -1;
        return index < 0 ? kNone : kData;
    }
    if (place >= static_cast<int>(m_order.size()))
        return kNone;
    index = m_order[static_cast<std::size_t>(place)].second;
    return m_order[static_cast<std::size_t>(place)].first;
}

bool EssbaseResultSet::IsCalculatedColumn(int column) const
{
    int index = 0;
    return ColumnKind(column, true, index) == kCalculated;
}

// The number alone does not tell the kind, so callers need IsCalculatedColumn or ColumnKind to
// know which list it indexes.
int EssbaseResultSet::NumberInKind(int column) const
{
    int index = 0;
    ColumnKind(column, true, index);
    return index;
}

int EssbaseResultSet::ColumnHandle(int column) const
{
    int index = 0;
    switch (ColumnKind(column, true, index)) {
    case kRowHeader:
        return m_rowHeaders[static_cast<std::size_t>(index)].handle;
    case kData:
        return m_dataColumns[static_cast<std::size_t>(index)].handle;
    case kCalculated:
        return m_calculations[index].GetHandle();
    default:
        return 0;
    }
}

CString EssbaseResultSet::ColumnText(int column, const char* separator, CString EssResultColumn::*field) const
{
    int index = 0;
    switch (ColumnKind(column, true, index)) {
    case kRowHeader:
        return m_rowHeaders[static_cast<std::size_t>(index)].*field;
    case kData: {
        CString text = m_dataColumns[static_cast<std::size_t>(index)].*field;
        // Member texts are stored with tabs between them. Only data columns are joined this way,
        // and a null separator means a space.
        text.Replace("\t", separator != nullptr ? separator : " ");
        return text;
    }
    case kCalculated:
        return m_calculations[index].GetName();
    default:
        return CString();
    }
}

CString EssbaseResultSet::ColumnName(int column, const char* separator) const
{
    return ColumnText(column, separator, &EssResultColumn::name);
}

CString EssbaseResultSet::ColumnAlias(int column, const char* separator) const
{
    return ColumnText(column, separator, &EssResultColumn::alias);
}

int EssbaseResultSet::FindRowHeader(int handle) const
{
    for (std::size_t i = 0; i < m_rowHeaders.size(); ++i)
        if (m_rowHeaders[i].handle == handle)
            return static_cast<int>(i);
    return -1;
}

int EssbaseResultSet::FindDataColumn(int handle) const
{
    for (std::size_t i = 0; i < m_dataColumns.size(); ++i)
        if (m_dataColumns[i].handle == handle)
            return static_cast<int>(i);
    return -1;
}

int EssbaseResultSet::FindDisplayColumn(int handle) const
{
    // Starts behind the row headers, so a row header's handle is not found here; FindRowHeader
    // serves those.
    for (int column = GetRowHeaderCount(); column < GetColumnCount(); ++column)
        if (ColumnHandle(column) == handle)
            return column;
    return -1;
}

int EssbaseResultSet::GetRowCount() const
{
    // With calculations the view decides the count, since ranking can hide rows; without them each
    // stored line is a row.
    return HasView() ? m_view.VisibleRowCount() : m_rows.GetLineCount();
}

int EssbaseResultSet::LineOf(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return -1;
    return HasView() ? m_view.SourceRow(row) : row;
}

// The field counts stored fields, row headers first and data columns next, so it is not a display
// column once calculations stand between the data columns.
CString EssbaseResultSet::CellText(int row, int field) const
{
    const int line = LineOf(row);
    return line < 0 || field < 0 ? CString() : m_rows.GetField(line, field);
}

bool EssbaseResultSet::CellNumber(int row, int column, double& value) const
{
    int index = 0;
    const int kind = ColumnKind(column, true, index);
    // Calculated values are not in m_rows; they come from the view's matrix, which is indexed by
    // displayed row rather than by line.
    if (kind == kCalculated)
        return row >= 0 && row < GetRowCount() && m_view.ValueAt(row, index, value);
    if (kind != kData)
        return false;
    const int line = LineOf(row);
    // Uses the data index, not the display column. With two row headers and calculation 0 shown
    // before data 0, column 3 has index 0 and reads field 2.
    const int field = GetRowHeaderCount() + index;
    // Where the numbers read beforehand cover the cell their answer is final; otherwise the text
    // of the cell is read now.
    if (m_numbers.Covers(line, field))
        return m_numbers.Get(line, field, value);
    return line >= 0 && EssNameRules::ReadCell(m_rows.FieldView(line, field), value);
}

void EssbaseResultSet::RestoreLayout(std::vector<EssResultColumn> rowHeaders, const EssbaseDimensionList& columns,
                                     std::vector<EssResultColumn> dataColumns, int nextHandle)
{
    m_rowHeaders = std::move(rowHeaders);
    m_columnDimensions = columns;
    m_dataColumns = std::move(dataColumns);
    m_nNextHandle = nextHandle;
    // Keeps the counter from falling below a handle in use: a given counter of 3 with column
    // handles 1 and 4 ends at 4.
    for (std::vector<Column>* list : {&m_rowHeaders, &m_dataColumns})
        for (const Column& column : *list)
            RaiseNextHandle(column.handle);
    // The order is built from the new data columns and the calculations already held, and must be
    // ready before the view asks it for column kinds.
    BuildOrder();
    RebuildView();
}

void EssbaseResultSet::RaiseNextHandle(int handle)
{
    if (handle > m_nNextHandle)
        m_nNextHandle = handle;
}
