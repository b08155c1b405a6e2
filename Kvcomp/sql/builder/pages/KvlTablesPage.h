// KvlTablesPage: the Tables page of the query builder's sheet. The user names
// a table from the catalog (or a file of a PC file source) and adds it to the
// first SELECT's FROM clause, which proposes join conditions from the column
// names it shares with the tables already there; the grid orders the tables
// and sets their join types, and the join list edits the conditions of the
// selected table. Every command changes the statement at once.
#pragma once

#include "KvsqlExport.h"
#include "KvlDlgToolBar.h"
#include "KvlPropertyPage.h"

#include <mfc/Arrays.h>
#include <mfc/CString.h>

class CWnd;
class DulCatalogInfo;
class DulCatalogInfoComboBox;
class DulDataSource;
class DulFromClause;
class DulJoinList;
class DulSelectStatement;
class DulSqlError;
class DulTableAlias;
class KvlDialogAttributes;
class KvlQueryListCtrl;
class KvlTableGrid;
class QLineEdit;

// What the page hands the Joins and Expression dialogs, by address, as the
// apply parameter of a copy of its attributes.
struct KvlJoinTarget {
    int join;  // the condition's index in its join list, -1 for a new one
    int table; // the selected table: the join list edited
};

class KVSQL_EXPORT KvlTablesPage : public KvlPropertyPage {
public:
    enum : UINT { IDD = 51 };
    enum : int {
        IDC_QUALIFIER_LABEL = 18500, IDC_TABLE_LABEL = 18501, IDC_OWNER_LABEL = 18502, IDC_ADD = 18505,
        IDC_NEW_JOIN = 18506, IDC_EDIT_JOIN = 18507, IDC_MEMBER_LABEL = 18519, IDC_CHANGE_LINK = 18525,
        IDC_OWNER = 18527, IDC_TABLE = 18528, IDC_MEMBER = 18529, IDC_DATABASE = 18530, IDC_GRID = 18532,
        IDC_QUALIFIER = 18538, IDC_BROWSE = 18546, IDC_JOINS = 18570, IDC_PATH = 18572,
        IDC_TABLES_LABEL = 18579, IDC_JOINS_LABEL = 18580,
    };
    // The combos ask the page to fill their lists before they drop down.
    enum : UINT {
        WM_FILL_QUALIFIERS = 0x0400 + 0x149, WM_FILL_OWNERS = 0x0400 + 0x14A, WM_FILL_TABLES = 0x0400 + 0x14B,
        WM_FILL_MEMBERS = 0x0400 + 0x14C,
    };
    // A table moved in the grid: lParam holds the source (low 16 bits) and
    // the target (high 16 bits); the answer is 1 when done, 0 when cancelled.
    enum : UINT { UM_MOVEITEM = 6579 };
    // The joins bar's commands, bitmap, bar id and accelerators.
    enum : UINT {
        kRemoveJoin = 19014, kMoveJoinUp = 19012, kMoveJoinDown = 19013, kJoinProperties = 19015,
        kJoinsBitmap = 19009, kJoinsBar = 19011, kJoinsAccelerators = 19010,
    };
    enum SourceKind : int { PcFileSource = 0, OwnDriverSource = 1, OtherOdbcSource = 2, UnknownSource = 3 };
    using PropertiesCallback = int (*)(DulSelectStatement& statement, unsigned long param, CWnd* window);

    KvlTablesPage(KvlDialogAttributes& attributes, DulSelectStatement& statement, PropertiesCallback callback);
    // Keeps the widths under "AddedTables" and "JoinConditions".
    ~KvlTablesPage() override;

    // FALSE while the attributes show the data source alone.
    BOOL IsValid() const override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // Keeps the last qualifier and owner, then checks the join conditions
    // and the joins: FALSE keeps the page.
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Default join conditions between the tables of the first SELECT.
    BOOL AddDefaultJoins(int& added);
    static BOOL FindPartnerTable(DulDataSource* source, const DulFromClause* from, int table, CString& column,
                                 int& partner, CString& partnerColumn, UINT prefixLength);
    BOOL IsTableInJoin(const CObArray& joinLists, int table) const;
    // The column catalog of the alias's table; null after showing why.
    static DulCatalogInfo* GetTableAliasColumnList(DulDataSource* source, const DulTableAlias* alias);
    static CString ChangeProfile(CString profile);
    static void RestoreProfile(CString profile);

    // Inserts the grid row of table `table` of the FROM clause.
    void GetListItemText(int table);

    // The join list follows the grid's selection.
    void OnSelchangeAddedTables();
    void OnSelchangeJoinConditions();
    void DisplayJoinConditions(int table, int joinToSelect);
    void OnAddJoin();
    void OnEditJoin();
    void OnRemoveJoin();
    void OnMoveJoinUp();
    void OnMoveJoinDown();
    // Swaps the one selected join condition with its neighbour step rows away.
    void MoveSelectedJoin(int step);
    void OnJoinProperties();
    // The Expression dialog's apply callback for a condition written as text:
    // the parameter is the dialog's apply record, whose apply parameter is
    // the address of a KvlJoinTarget. Non-zero stores the condition.
    static int ValidateJoin(DulSelectStatement& statement, unsigned long applyRecord, CWnd* window);

    // Table entry and table commands.
    int OnFillCombo(UINT message);
    void OnEditupdateTable();
    void OnEditupdateMember();
    void OnSelchangeCombo(int id);
    void OnBrowsePc();
    // The path the file dialog gave, taken as a browse does.
    void TakeBrowsedPath(const CString& path);
    void OnAdd();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    int OnMoveTable(int from, int to);
    BOOL InvalidJoinConditions(int from, int to);
    void OnEdit();
    void OnProperties();

    int GetSourceKind() const { return m_sourceKind; }
    DulSelectStatement& Statement() const { return m_statement; }
    PropertiesCallback Callback() const { return m_callback; }
    KvlTableGrid* Grid() const { return m_grid; }
    KvlQueryListCtrl* JoinList() const { return m_joins; }
    KvlDlgToolBar& TablesBar() { return m_tablesBar; }
    KvlDlgToolBar& JoinsBar() { return m_joinsBar; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Layout();
    void BuildJoinTypes(DulDataSource& source);
    void RebuildGrid();
    void ShowControls();
    void PresetFields(DulDataSource& source);
    void ShowError(DulSqlError& error, const CWnd* owner);
    void ShowDataSourceError(DulDataSource& source, const CWnd* owner);
    void ReapplyFromClause();
    void CommitJoinLists();
    int SelectedTable() const;
    DulJoinList* SelectedJoinList() const;
    CString PathText() const;
    CString SectionName() const;
    int CommandState(UINT id) const;

    CString m_member;
    CString m_owner;
    CString m_qualifier;
    CString m_table;
    KvlTableGrid* m_grid;
    KvlQueryListCtrl* m_joins;
    DulCatalogInfoComboBox* m_qualifierBox;
    DulCatalogInfoComboBox* m_ownerBox;
    DulCatalogInfoComboBox* m_tableBox;
    DulCatalogInfoComboBox* m_memberBox;
    KvlDialogAttributes& m_attributes;
    DulSelectStatement& m_statement;
    PropertiesCallback m_callback;
    KvlDlgToolBar m_tablesBar;
    KvlDlgToolBar m_joinsBar;
    int m_sourceKind = UnknownSource;
    QLineEdit* m_path;
    QLineEdit* m_database;
};
