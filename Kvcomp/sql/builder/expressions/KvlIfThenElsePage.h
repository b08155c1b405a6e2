// KvlIfThenElsePage: the If-then-else Assistant page (template 69). The user
// writes a searched CASE one WHEN branch a grid row, without its syntax; the
// page is left only with complete rows that make one CASE which validates
// against the FROM clause of the statement's first SELECT, and only then
// does the assistant being edited take the new text.
#pragma once

#include "KvsqlExport.h"
#include "KvlDlgToolBar.h"
#include "KvlExpressionBuilder.h"
#include "KvlPropertyPage.h"

#include <mfc/CString.h>

#include <vector>

class CWnd;
class DulIfThenElse;
class DulSelectStatement;
class KvlCaseGrid;
class KvlDialogAttributes;

class KVSQL_EXPORT KvlIfThenElsePage : public KvlPropertyPage {
public:
    enum : UINT { IDD = 69 };
    enum : int { IDC_EXPRESSION_BUTTON = 18513, IDC_GRID = 18613 };
    // The bar's commands (shared with the Value Substitution page), its
    // picture, accelerators and id, and the message that gives the grid the
    // focus once the page is shown.
    enum : UINT {
        kDeleteRow = 18993, kInsertRow = 18994, kMoveUp = 18996, kMoveDown = 18997, kBarBitmap = 18618,
        kBarAccelerators = 18617, kUndo = 57643, kCut = 57635, kCopy = 57634, kPaste = 57637,
        WM_FOCUS_GRID = 0x8000 + 2,
    };

    KvlIfThenElsePage(KvlDialogAttributes& attributes, DulSelectStatement& statement, DulIfThenElse& assistant,
                      CWnd* parent, unsigned long applyContext);
    ~KvlIfThenElsePage() override;

    BOOL OnInitDialog() override;
    // Loads the assistant into the grid (rows left filled stay).
    BOOL OnSetActive() override;
    // FALSE keeps the page: rows incomplete, a cell that would change the
    // CASE, a CASE the FROM clause refuses or the apply callback's refusal.
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The grid's row, undo and clipboard commands, which the Value
    // Substitution page shares; FALSE for another command.
    static BOOL GridCommand(KvlCaseGrid* grid, UINT id);

    // The editor of the grid's current cell, opened when it is an entry cell.
    QWidget* GetExpressionEdit();
    // The help command F1 runs for the page's focus: the chosen entry of the
    // lists or the function under the open cell editor's caret; empty for
    // the page's own Help.
    CString HelpMacro();
    KvlCaseGrid* Grid() const { return m_grid; }
    KvlDlgToolBar& ToolBar() { return m_toolBar; }

protected:
    // The CASE text of the grid's rows; FALSE after showing why, with the
    // current cell on the cell at fault.
    BOOL GetIfThenElseString(CString& text);
    // Fills the grid from the assistant, in the user's separators.
    void SetIfThenElseString(DulIfThenElse assistant);
    // The chosen list entry into the current cell at its remembered caret.
    void OnAdd();
    // "Expression...": the rows' CASE edited as a general expression; its
    // OK ends this sheet with OK.
    void OnGeneralExpression();

    bool event(QEvent* event) override;

private:
    // The builder's lists on the page, which has no text edit of its own.
    class Builder : public KvlExpressionBuilder {
    public:
        using KvlExpressionBuilder::BuildControls;
        using KvlExpressionBuilder::KvlExpressionBuilder;
    };

    void Layout(QGridLayout* lists);

    KvlCaseGrid* m_grid;
    KvlDlgToolBar m_toolBar;
    DulSelectStatement& m_statement;
    KvlDialogAttributes& m_attributes;
    DulIfThenElse& m_assistant;
    CWnd* m_parent;
    unsigned long m_applyContext;
    int m_applyFlag = 0;
    // The grid row of each WHEN pair of the last CASE text made.
    std::vector<int> m_pairRows;
    Builder m_builder;
};
