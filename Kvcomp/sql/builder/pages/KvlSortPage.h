// KvlSortPage: the Sort page of the query builder's sheet (template 55). It
// edits the ORDER BY clause of the statement in place: the upper list holds
// the result columns not sorted yet, the lower one the sort columns in their
// order, each ascending or descending. A column leaves the upper list while
// it is sorted, so no column is sorted twice. When the attributes ask, the
// page also sets a row limit, handed back through the attributes.
#pragma once

#include "KvsqlExport.h"
#include "KvlDlgToolBar.h"
#include "KvlPropertyPage.h"

class CWnd;
class DulResultColumn;
class DulSelectStatement;
class KvlDialogAttributes;
class KvlListCtrl;
class KvlQueryListCtrl;

class KVSQL_EXPORT KvlSortPage : public KvlPropertyPage {
public:
    enum : UINT { IDD = 55 };
    enum : int {
        IDC_COLUMNS = 18564, IDC_SORTED = 18566, IDC_ASCENDING = 18569, IDC_DESCENDING = 18571,
        IDC_LIMIT_GROUP = 18573, IDC_NO_LIMIT = 18574, IDC_LIMIT = 18575, IDC_ROW_COUNT = 18576,
        IDC_COLUMNS_LABEL = 18563, IDC_SORTED_LABEL = 18565,
    };
    // Texts and pictures of the sorted rows.
    enum : UINT { kAscendingText = 18007, kDescendingText = 18008, kAscendingImage = 16964, kDescendingImage = 16965 };
    using PropertiesCallback = int (*)(DulSelectStatement& statement, unsigned long sortColumn, CWnd* window);

    KvlSortPage(KvlDialogAttributes& attributes, DulSelectStatement& statement, PropertiesCallback callback);
    // Keeps the widths under "SortColumns" and "SortedColumns".
    ~KvlSortPage() override;

    // While the first SELECT has result columns and tables, and the
    // attributes do not show the data source alone.
    BOOL IsValid() const override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // Hands the row limit back through the attributes (0: no limit).
    BOOL OnApply() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Refills the list of result columns not sorted yet, in select-list order.
    virtual void InitializeColumnsList();
    // Makes row `row` of the list: result column `row` in the Columns list,
    // sort column `row` in the Sorted list; -1 for another list or no such column.
    int GetListItemText(int row, KvlListCtrl& list);

    // Adds the selected result columns (after the selected sort column) or
    // turns the selected sort column round; id is Ascending or Descending.
    void OnOrder(int id);
    void OnRemove();
    // Moves the selected sort column one row up (Move Up) or down.
    void OnArrange(UINT id);
    // A sort column dragged from row `from` to row `to`.
    int OnMoveColumn(int from, int to);
    void OnProperties();

    KvlQueryListCtrl* ColumnsList() const { return m_columns; }
    KvlQueryListCtrl* SortedList() const { return m_sorted; }
    long RowLimit() const { return m_rowLimit; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Layout();
    void EnableButtons();
    void OnSelchangeOrderedColumns();
    void OnDoubleClickColumns(const QModelIndex& index);
    void OnDoubleClickSorted(const QModelIndex& index);
    void OnChangeLimit(int id);
    void ReplaceColumn(int descending);
    // Both lists made again from the ORDER BY clause.
    void RebuildLists();
    void FillSortedList();
    int SelectedSortColumn() const;
    int CommandState(UINT id) const;
    const DulResultColumn* ResultColumn(int position) const;

    KvlQueryListCtrl* m_columns;
    KvlQueryListCtrl* m_sorted;
    long m_rowLimit = 1;
    DulSelectStatement& m_statement;
    KvlDialogAttributes& m_attributes;
    PropertiesCallback m_callback;
    KvlDlgToolBar m_toolBar;
};
