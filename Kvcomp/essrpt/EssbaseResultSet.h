// The table of one report run: row-header columns, data columns (one per
// combination of column members) and calculated columns, each with a handle
// that survives re-runs; the rows the server returned; the run's scripts,
// connection texts and variables. Shared by reference count.
#pragma once

#include "EssCellNumbers.h"
#include "EssRptContext.h"
#include "EssbaseCalculation.h"
#include "EssbaseDimension.h"
#include "EssbaseLineTable.h"
#include "EssbaseResultView.h"
#include "EssbaseScriptGenerator.h"
#include "ReportVariableList.h"

#include <memory>
#include <vector>

class DulVariable;

// Old positions to new ones (-1: gone) after a run changed the layout.
struct EssColumnMap {
    std::vector<int> rowHeaders;
    std::vector<int> dataColumns;
    std::vector<int> calculations;
};

struct EssResultColumn {
    CString name;  // row header: the dimension; data: member names, tab-separated
    CString alias; // display texts in the same form
    int handle = -1;
};

class EssbaseResultSet : public EssScriptColumns {
public:
    enum Kind : int { kNone = 0, kRowHeader = 1, kData = 2, kCalculated = 3 };

    explicit EssbaseResultSet(EssRptContext& context);
    EssbaseResultSet(const EssbaseResultSet& other);
    EssbaseResultSet& operator=(const EssbaseResultSet&) = delete;
    ~EssbaseResultSet() override;

    EssRptContext& Context() const { return m_context; }
    void AddRef() { ++m_nRefCount; }
    void Release();

    // False when the output has fewer fields than there are row dimensions.
    bool BuildColumns(const EssbaseLineTable& pass1, const EssbaseDimensionList& rows,
                      const EssbaseDimensionList& columns, const EssbaseResultSet* previous, int descriptionFormat,
                      EssColumnMap& map, CString& message);
    void TakeRows(const EssbaseLineTable& output, bool withData, const EssbaseTopBottom& topBottom,
                  const EssbaseOrderBy& orderBy);
    // Also maps the previous result's calculations to these by handle.
    void TakeCalculations(const EssbaseCalculationList& calculations, const EssbaseResultSet* previous,
                          EssColumnMap& map);
    // The columns, calculations and counter of another result, without rows.
    void TakeLayout(const EssbaseResultSet& other);
    // Old caller column to new caller column, through the map.
    std::vector<int> ResultColumnTable(const EssbaseResultSet& previous, const EssColumnMap& map) const;
    void ReleaseData();

    int GetRowHeaderCount() const { return static_cast<int>(m_rowHeaders.size()); }
    int GetDataColumnCount() const { return static_cast<int>(m_dataColumns.size()); }
    int GetColumnCount() const { return GetRowHeaderCount() + static_cast<int>(m_order.size()); }
    const EssbaseCalculationList& Calculations() const { return m_calculations; }
    // 0 for a column of no kind.
    int ColumnKind(int column, bool useOrder, int& index) const;
    int ColumnHandle(int column) const;
    int ColumnDataType(int column) const { return column < GetRowHeaderCount() ? 1 : 2; }
    CString ColumnName(int column, const char* separator) const;
    CString ColumnAlias(int column, const char* separator) const;
    int FindRowHeader(int handle) const;
    int FindDataColumn(int handle) const;
    int FindDisplayColumn(int handle) const;

    int GetRowCount() const;
    // Empty outside the table.
    CString CellText(int row, int field) const;
    bool CellNumber(int row, int column, double& value) const;

    bool IsCalculatedColumn(int column) const override;
    int NumberInKind(int column) const override;
    CString Heading(int column) const override { return ColumnName(column, " "); }

    CString pass1Script;
    CString finalScript;
    CString server;
    CString userId;
    CString serverVersion;
    CString application;
    CString database;
    CString aliasTable;
    const EssbaseDimensionList& ColumnDimensions() const { return m_columnDimensions; }
    // Owns a copy of each variable given.
    void AddVariable(const DulVariable& variable);
    ReportVariableList& Variables() { return m_variableList; }

    // The layout as a saved form gives it; the counter ends above every handle.
    void RestoreLayout(std::vector<EssResultColumn> rowHeaders, const EssbaseDimensionList& columns,
                       std::vector<EssResultColumn> dataColumns, int nextHandle);
    void RaiseNextHandle(int handle);
    int GetNextHandle() const { return m_nNextHandle; }
    const EssResultColumn& RowHeader(int index) const { return m_rowHeaders[static_cast<std::size_t>(index)]; }
    const EssResultColumn& DataColumn(int index) const { return m_dataColumns[static_cast<std::size_t>(index)]; }

private:
    using Column = EssResultColumn;

    // The column's name or alias text (the field chosen), a data column's
    // member texts joined by the separator.
    CString ColumnText(int column, const char* separator, CString EssResultColumn::*field) const;
    void SetDataTexts(const EssbaseLineTable& output, int headerLines, bool names);
    void MatchRowHeaders(const EssbaseResultSet& previous, EssColumnMap& map);
    void MatchDataColumns(const EssbaseResultSet& previous, EssColumnMap& map);
    void MatchLoosely(const EssbaseResultSet& previous, const std::vector<CString>& oldTexts,
                      const std::vector<bool>& loose, std::vector<bool>& oldTaken, EssColumnMap& map);
    std::vector<CString> RearrangedTexts(const EssbaseResultSet& previous) const;
    void BuildOrder();
    void RebuildView();
    void ReadNumbers();
    int LineOf(int row) const;
    bool HasView() const { return m_calculations.GetSize() > 0; }

    EssRptContext& m_context;
    int m_nRefCount = 1;
    std::vector<Column> m_rowHeaders;
    EssbaseDimensionList m_columnDimensions;
    std::vector<Column> m_dataColumns;
    EssbaseCalculationList m_calculations;
    std::vector<std::pair<int, int>> m_order; // (kind, index)
    EssbaseLineTable m_rows;
    EssCellNumbers m_numbers; // the data cells of m_rows
    int m_nNextHandle = 0;
    std::vector<std::unique_ptr<DulVariable>> m_variables;
    ReportVariableList m_variableList;
    EssbaseTopBottom m_topBottom;
    EssbaseOrderBy m_orderBy;
    EssbaseResultView m_view;
};
