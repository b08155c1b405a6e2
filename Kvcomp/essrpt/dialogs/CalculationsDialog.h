// The calculated columns of a report (template 21511): listed by name, made,
// edited and deleted, their order changed by dragging rows. Changes apply to
// the report's list at once.
#pragma once

#include <CDialog.h>
#include <DropTarget.h>

class EssbaseCalculation;
class EssbaseCalculationList;
class EssbaseResultSet;
class QTreeWidget;

class CalculationsDialog : public CDialog, public DropHandler {
public:
    enum : UINT { IDD = 21511 };
    enum : int { IDC_NEW = 1023, IDC_EDIT = 1050, IDC_DELETE = 1051, IDC_LIST = 1002, IDC_LIST_LABEL = 1224 };

    // result gives the columns and draws the handles of new calculations.
    CalculationsDialog(EssbaseResultSet* result, EssbaseCalculationList& calculations, QWidget* parent);

    int AcceptDrop(QWidget* target) override;
    int Drop(QWidget* target, int listRow, const QModelIndex& treeItem) override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateButtons();
    void Insert(int index, const EssbaseCalculation& calculation);
    void Remove(int row);
    int NewHandle();
    void OnNew();
    void OnEdit();
    void OnDelete();

    EssbaseResultSet* m_result;
    EssbaseCalculationList& m_calculations;
    QTreeWidget* m_list;
    DropTarget m_dropTarget;
};
