// KvlJoinBuilder: the engine of the Joins dialog: a table and a column on
// each side and a comparison operator between them, turned into a join
// condition that is checked and stored in the statement's join list.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

class CDialog;
class CWnd;
class DulCatalogInfoListCtrl;
class DulDataSource;
class DulSelectComboBox;
class DulSelectStatement;
class DulString;
class KvlDialogAttributes;
class KvlOwnerDrawListBox;
class QGridLayout;
class QWidget;

class KVSQL_EXPORT KvlJoinBuilder {
public:
    enum : int {
        IDC_FROM_TABLE = 18518,
        IDC_FROM_COLUMNS = 18536,
        IDC_OPERATORS = 18537,
        IDC_TO_TABLE = 18520,
        IDC_TO_COLUMNS = 18515,
        IDC_FROM_LABEL = 18521,
        IDC_TO_LABEL = 18522,
    };

    // Builds the five controls on the host dialog.
    KvlJoinBuilder(KvlDialogAttributes& attributes, DulSelectStatement& statement, CDialog* host, CWnd* parent);
    virtual ~KvlJoinBuilder();
    KvlJoinBuilder(const KvlJoinBuilder&) = delete;
    KvlJoinBuilder& operator=(const KvlJoinBuilder&) = delete;

    // The controls' layout, for the host to place.
    QGridLayout* Layout() const { return m_layout; }

    virtual void InitDialog();
    virtual void SelchangeJoinFrom();
    virtual void SelchangeJoinTo();
    // Both sides have a column and an operator is chosen.
    virtual BOOL EnableOK() const;
    // Runs a Joins dialog on the condition; TRUE on OK.
    virtual BOOL OnEdit(int joinIndex, CWnd* parent);
    // Checks the condition and puts it at joinIndex of join list joinList
    // (-1 appends); FALSE after showing the error.
    virtual BOOL AddJoin(int joinList, int joinIndex);

    // Operators, tables n - 1 and n of join list n (the join target's table).
    void SetDataSource(DulDataSource* dataSource);
    void GetJoinText(CString& left, CString& right, CString& op) const;
    // Shows an existing operand on one side; a column or table the list
    // does not hold leaves that side without a selection (18037).
    void SetupColumn(const DulString& column, DulCatalogInfoListCtrl& list, DulSelectComboBox& combo);
    void FillColumns(DulCatalogInfoListCtrl& list, int table);
    static void SetColumnHeading(DulCatalogInfoListCtrl& list, const CString& key, int showDescriptions);
    // Selects the operator shown as text; none when no entry is.
    void SelectOperator(const CString& text);
    // Keeps the column widths.
    void StoreWidths();
    // The join list the attributes' join target names.
    int JoinList() const;

    DulSelectComboBox& FromTables() const { return *m_fromTables; }
    DulSelectComboBox& ToTables() const { return *m_toTables; }
    DulCatalogInfoListCtrl& FromColumns() const { return *m_fromColumns; }
    DulCatalogInfoListCtrl& ToColumns() const { return *m_toColumns; }
    KvlOwnerDrawListBox& Operators() const { return *m_operators; }

private:
    // The operand of the list's selected column on table `table`; empty
    // without a selection.
    CString Operand(const DulCatalogInfoListCtrl& list, int table) const;
    void ShowSourceError() const;

    DulSelectComboBox* m_fromTables;
    DulSelectComboBox* m_toTables;
    DulCatalogInfoListCtrl* m_fromColumns;
    DulCatalogInfoListCtrl* m_toColumns;
    KvlOwnerDrawListBox* m_operators;
    KvlDialogAttributes* m_attributes;
    DulSelectStatement* m_statement;
    CDialog* m_host;
    CWnd* m_parent;
    QGridLayout* m_layout;
};
