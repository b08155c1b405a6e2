// KvlAddColumnsPage: the Columns page of the query builder's sheet. It edits
// the select list of the main SELECT in place: catalog columns of one table
// of the FROM clause added plain or under SUM, AVG, MIN or MAX, COUNT(*),
// expression columns through the assistants, edits, moves, removals and
// DISTINCT. The row texts it makes are the Sort page's too.
#pragma once

#include "KvsqlExport.h"
#include "KvlDlgToolBar.h"
#include "KvlPropertyPage.h"

#include <DulSelectClause.h>
#include <SqlDataType.h>
#include <mfc/Arrays.h>
#include <mfc/CString.h>

class CWnd;
class DulCatalogInfoListCtrl;
class DulResultColumn;
class DulSelectComboBox;
class DulSelectStatement;
class DulString;
class KvlDialogAttributes;
class KvlListCtrl;
class KvlMultiStringListItem;
class KvlQueryListCtrl;

// What the page hands its properties callback, by address: the host's
// callback data and the selected row of the added columns.
struct KvlColumnPropertiesRecord {
    unsigned long callbackData;
    int row;
};

class KVSQL_EXPORT KvlAddColumnsPage : public KvlPropertyPage {
public:
    enum : UINT { IDD = 53 };
    enum : int {
        IDC_ADD = 18505, IDC_SUM = 18506, IDC_AVG = 18507, IDC_MIN = 18508, IDC_MAX = 18509, IDC_COUNT = 18510,
        IDC_RESULT = 18511, IDC_COLUMNS = 18516, IDC_EDIT = 18525, IDC_TABLES = 18526, IDC_TABLES_LABEL = 18531,
        IDC_ADDED_LABEL = 18533, IDC_DISTINCT = 18539, IDC_ADDED = 18564, IDC_NEW = 18581, IDC_COLUMNS_LABEL = 18583,
    };
    // Which aggregate buttons a type allows.
    enum TypeClass : unsigned { AllAggregates = 0, MinMaxOnly = 1, NoAggregates = 2 };
    using PropertiesCallback = int (*)(DulSelectStatement& statement, unsigned long param, CWnd* window);

    KvlAddColumnsPage(KvlDialogAttributes& attributes, DulSelectStatement& statement, PropertiesCallback callback,
                      unsigned long callbackData);
    // Keeps both lists' widths.
    ~KvlAddColumnsPage() override;

    // The FROM clause has a table and the attributes show more than the data source.
    BOOL IsValid() const override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // Keeps the chosen table and brings GROUP BY in line; never refuses.
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Makes the row of result column `row` in the list at that position.
    int GetListItemText(int row, KvlListCtrl& list);
    // Five columns: the catalog columns' headings; any other count: the added columns'.
    void SetColumnHeading(KvlListCtrl& list, int columnCount, const CString& key);

    // The expression windows' apply callback: the parameter is the address
    // of their KvlExpressionApplyRecord, whose attributes' parameter is the
    // column to replace as its complement, or where to add. 1 when the
    // select list took the text, 0 after a message.
    static int ValidateColumn(DulSelectStatement& statement, unsigned long applyRecord, CWnd* parent);
    // A summed copy of a plain column still named as that column gets the
    // name made for the expression.
    static void ValidateColumnName(DulSelectStatement& statement, const DulResultColumn& column, DulString& name);
    // Inserts the row of a result column (bit 0 of showDescriptions puts the
    // description first) at `row`; returns its index.
    static int GetColumnListText(const DulResultColumn& column, unsigned long showDescriptions, int row,
                                 KvlListCtrl& list);
    // The row of a result column as the lists show it, the item keeping
    // `position` (the column's place in the select list); the caller owns it.
    static KvlMultiStringListItem* ColumnListItem(const DulResultColumn& column, unsigned long showDescriptions,
                                                  int position);
    // Description, tab, name with bit 0 set; name, tab, description otherwise.
    static CString GetColumnText(const DulResultColumn& column, unsigned long showDescriptions);
    // The row's three texts: the first shown, the other, the definition.
    static void ColumnTexts(const DulResultColumn& column, unsigned long showDescriptions, CStringArray& texts);
    static TypeClass ColumnType(SqlDataType type);
    // The function of the selected added column; none without a selection.
    DulSelectClause::ColumnFunction GetColumnFunction() const;

    // The commands.
    void OnSelchangeTablesXc();
    void EnableAddButtons();
    void OnSelchangeAddedColumnsLc();
    void OnAdd();
    void OnAggregate(int id);
    void OnCount();
    void OnEdit();
    void OnNewColumn();
    void OnResultColumn();
    void OnDistinctSelect();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnMoveColumn(int from, int to);
    void OnProperties();

    DulSelectStatement& Statement() const { return m_statement; }
    KvlQueryListCtrl* AddedList() const { return m_added; }
    DulCatalogInfoListCtrl* ColumnsList() const { return m_columns; }
    DulSelectComboBox* TablesCombo() const { return m_tables; }
    KvlDlgToolBar& ToolBar() { return m_toolBar; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Layout();
    void AddColumns(DulSelectClause::ColumnFunction function);
    // The catalog column of row `entry` of the Columns list as select-list
    // text (prefix and quotes); false when DISTINCT forbids it (after the message).
    bool CatalogColumnText(int entry, const CString& prefix, CString& text, bool& allowed);
    void EditColumn(DulSelectClause::ColumnFunction function);
    // The row of column `row` made again from the select list.
    void RefreshRow(int row);
    // Rows at..at+count-1 made, the last selected; the sheet told of a first column.
    void ShowAddedRows(int at, int count, bool wasEmpty);
    void AfterAssistant(int row, bool added);
    void ReportError(const DulSqlError& error);
    int SelectedRow() const;
    int CommandState(UINT id) const;
    void TellSheet();
    bool Distinct() const;
    KvlDialogAttributes CopyForExpression(unsigned title, unsigned initialTable, unsigned long param) const;

    DulCatalogInfoListCtrl* m_columns;
    KvlQueryListCtrl* m_added;
    DulSelectComboBox* m_tables;
    DulSelectStatement& m_statement;
    KvlDialogAttributes& m_attributes;
    PropertiesCallback m_callback;
    unsigned long m_callbackData;
    KvlDlgToolBar m_toolBar;
};
