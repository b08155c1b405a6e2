// The restrictions of a report (template 21512): conditions on its data
// columns joined by AND or OR, made, edited, deleted, their operators
// toggled and their order changed by dragging rows. Changes apply at once.
#pragma once

#include <CDialog.h>
#include <DropTarget.h>

#include <mfc/CString.h>

class EssbaseRestriction;
class EssbaseRestrictionList;
class EssbaseResultSet;
class QTreeWidget;

class RestrictDialog : public CDialog, public DropHandler {
public:
    enum : UINT { IDD = 21512 };
    enum : int {
        IDC_NEW = 1023,
        IDC_EDIT = 1050,
        IDC_DELETE = 1051,
        IDC_TOGGLE = 1064,
        IDC_LIST = 1060,
        IDC_LIST_LABEL = 1216,
    };
    enum : int { kMostRestrictions = 9 };

    RestrictDialog(const EssbaseResultSet* result, EssbaseRestrictionList& restrictions, QWidget* parent);

    // A row's texts: the operator (none on the first row) and the condition.
    static CString ConditionText(const EssbaseRestriction& restriction, const EssbaseResultSet* result,
                                 const CString& decimalSymbol);

    int AcceptDrop(QWidget* target) override;
    int Drop(QWidget* target, int listRow, const QModelIndex& treeItem) override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillList();
    void ShowRow(int row);
    void UpdateButtons();
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnToggle();
    void FitColumns();

    const EssbaseResultSet* m_result;
    EssbaseRestrictionList& m_restrictions;
    QTreeWidget* m_list;
    DropTarget m_dropTarget;
};
