// KvlSubstitutePage: the second page of the Value Substitution assistant
// (template 70). The user lists values of the expression written on the
// value page and their substitutes in the CASE grid, or fetches the values
// the expression takes in the data ("Get Values..."); the page gives the
// assistant the simple CASE of its rows only when it is one CASE the FROM
// clause accepts.
#pragma once

#include "KvsqlExport.h"
#include "KvlDlgToolBar.h"
#include "KvlPropertyPage.h"

#include <SqlDataType.h>
#include <mfc/CString.h>

#include <vector>

class CWnd;
class DulSqlError;
class DulSelectStatement;
class DulSubstitution;
class KvlCaseGrid;
class KvlDialogAttributes;

class KVSQL_EXPORT KvlSubstitutePage : public KvlPropertyPage {
public:
    enum : UINT { IDD = 70 };
    enum : int { IDC_TIP = 18614, IDC_GET_VALUES = 18615, IDC_GRID = 18616, IDC_EXPRESSION_BUTTON = 18513 };
    // The undo step of a Get Values run, and its status line.
    enum : UINT { kAddingStatus = 18080 };
    static constexpr const char kGetValuesStep[] = "Get Values";

    KvlSubstitutePage(KvlDialogAttributes& attributes, DulSelectStatement& statement, DulSubstitution& assistant,
                      CWnd* parent, unsigned long applyContext);
    ~KvlSubstitutePage() override;

    BOOL OnInitDialog() override;
    // The header shows the value page's expression; the assistant's rows go
    // into the grid the first time it has any.
    BOOL OnSetActive() override;
    // Going on to the Names page stores the CASE as Finish does; going back
    // to the value page keeps the rows as they are.
    LRESULT OnWizardNext() override;
    // FALSE keeps the page: rows incomplete, a cell that would change the
    // CASE, a CASE the FROM clause refuses or the apply callback's refusal.
    BOOL OnApply() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // "Get Values...": the values the expression takes, each a new row.
    void OnGetValuesBtn();
    KvlCaseGrid* Grid() const { return m_grid; }

protected:
    void SetSubstituteString(DulSubstitution assistant);
    // The CASE text of the header and the rows; FALSE after showing why,
    // with the current cell on the cell at fault.
    BOOL GetSubstituteString(CString& text);
    void SetSourceExpression();
    // SELECT DISTINCT value expression with the statement's FROM clause and
    // conditions, and the value's type.
    BOOL GetValuesExpression(CString& sql, SqlDataType& type, DulSqlError& error);
    void OnGeneralExpression();

    bool event(QEvent* event) override;

private:
    void Layout();
    // Validates the CASE and stores it in the assistant.
    BOOL StoreCase();

    KvlCaseGrid* m_grid;
    KvlDlgToolBar m_toolBar;
    DulSelectStatement& m_statement;
    KvlDialogAttributes& m_attributes;
    DulSubstitution& m_assistant;
    int m_rowsLoaded = 0;
    CWnd* m_parent;
    unsigned long m_applyContext;
    int m_applyFlag = 0;
    // The grid row of each WHEN pair of the last CASE text made.
    std::vector<int> m_pairRows;
};
