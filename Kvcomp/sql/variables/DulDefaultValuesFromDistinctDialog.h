// DulDefaultValuesFromDistinctDialog: where an SQL answer list's values come
// from: a table of the data source (its qualifier or PC folder, owner and
// member as the kind of data source has them), the value column, an optional
// description column and the sort order. The name boxes list the catalog on
// demand. It works on a copy of the variable; after OK the caller takes a
// further copy with GetNewDulVariable.
#pragma once

#include "KvsqlExport.h"

#include <DulCatalogInfoComboBox.h>
#include <DulMessageHandler.h>
#include <mfc/CString.h>

#include <QDialog>

#include <memory>

class DulDataSource;
class DulPromptSqlListVariable;
class DulResultColumn;
class DulVariable;
class DulVariableManager;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class KVSQL_EXPORT DulDefaultValuesFromDistinctDialog : public QDialog {
public:
    enum : unsigned { IDD = 9506 };
    enum : int { IDC_ROW3_LABEL = 9644, IDC_ROW1_LABEL = 9639, IDC_ROW2_LABEL = 9642, IDC_PC_PATH = 9640,
                 IDC_BROWSE = 9641, IDC_OWNER = 9643, IDC_QUALIFIER = 9649, IDC_TABLE = 9645, IDC_VALUE = 9646,
                 IDC_DESCRIPTION = 9647, IDC_MEMBER = 9650, IDC_DATA_SOURCE = 9651, IDC_SORT = 9658 };
    // What a name box sends when it needs its list (WM_USER + 329 to 334).
    enum : unsigned { FillQualifier = 1353, FillOwner = 1354, FillTable = 1355, FillMember = 1356,
                      FillDescription = 1357, FillValue = 1358 };

    // variable: an SQL answer list, or null for a new one that uses the
    // manager's data-source manager and the table and column of `column`
    // (which may be null).
    DulDefaultValuesFromDistinctDialog(DulVariableManager* manager, const CString& dataSourceName,
                                       DulVariable* variable, const DulResultColumn* column, int showDescriptions,
                                       QWidget* parent);
    ~DulDefaultValuesFromDistinctDialog() override;

    // Cancel before anything shows when the data source cannot be found or
    // described.
    int exec() override;
    void accept() override;
    DulVariable* GetNewDulVariable() const;

    // Places the name boxes for the kind of data source: 1, or 0 when its
    // terms cannot be read (the boxes are hidden and OK disabled).
    int MoveSourceControls(DulDataSource* dataSource);
    // Checks the texts and stores them into the working variable: 1, or 0
    // with the message shown and the field focused.
    virtual int ValidateOnOk();
    // Double-quotes a name for SQL text where it needs quotes; a name that
    // is one quoted name already stays as it is, inner quotes are doubled.
    static void QuoteSqlIdentifier(CString& name);
    void InitializeComboValues(DulDataSource& dataSource);
    // What Browse makes of the chosen file: a database file (".MDB" in any
    // case) is the folder itself; any other file gives its folder and, as
    // the table, its name. Both keep their case.
    static void BrowsedNames(const CString& chosen, CString& pcPath, CString& table);

protected:
    bool event(QEvent* e) override;
    void OnClickedBrowsePc();
    void OnSelchangeDatasourceXc();
    void OnSelchange(DulCatalogInfoComboBox& box, int index);

private:
    struct Filters;
    DulDataSource* FindDataSource() const;
    void BuildControls();
    QWidget* Row(int row, const char* label, QWidget* field);
    void Place(int row, const CString& term, std::initializer_list<QWidget*> widgets);
    void Park(std::initializer_list<QWidget*> widgets);
    void HideRow(int row, std::initializer_list<QWidget*> widgets);
    int FillList(DulCatalogInfoComboBox& box);
    Filters FiltersFor(DulCatalogInfoComboBox& box, int isPc) const;
    int IsPc(DulDataSource& dataSource) const;
    int Refuse(unsigned textId, QWidget* focus);
    void TakeSystemNames(DulDataSource& dataSource, CString& owner, CString& table);
    DulCatalogInfoComboBox* Box(int id) const;

    DulVariableManager* m_manager;
    CString m_dataSourceName;
    std::unique_ptr<DulPromptSqlListVariable> m_variable;
    int m_showDescriptions;
    QLabel* m_rowLabels[3] = {};
    QWidget* m_rows[3] = {};
    QWidget* m_parking = nullptr;
    QLineEdit* m_dataSource = nullptr;
    QLineEdit* m_pcPath = nullptr;
    QPushButton* m_browse = nullptr;
    DulCatalogInfoComboBox* m_qualifier = nullptr;
    DulCatalogInfoComboBox* m_owner = nullptr;
    DulCatalogInfoComboBox* m_table = nullptr;
    DulCatalogInfoComboBox* m_member = nullptr;
    DulCatalogInfoComboBox* m_value = nullptr;
    DulCatalogInfoComboBox* m_description = nullptr;
    QComboBox* m_sort = nullptr;
    QPushButton* m_ok = nullptr;
    DulOwnerWindowScope m_ownerWindow;  // a sign-on the lists need is asked over the program's window
};
