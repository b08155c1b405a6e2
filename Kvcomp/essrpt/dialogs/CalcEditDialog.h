// One calculated column (template 21510): its name, its formula over the
// data columns (typed, or put together with the column grid and the
// operator buttons) and the data column it is shown before. OK checks the
// formula and shows where it stops reading.
#pragma once

#include <CDialog.h>

class EssbaseCalculation;
class EssbaseResultSet;
class QComboBox;
class QLineEdit;
class ResultGridCtrl;

class CalcEditDialog : public CDialog {
public:
    enum : UINT { IDD = 21510 };
    enum : int {
        IDC_NAME = 1031,
        IDC_COLUMNS = 1002,
        IDC_FORMULA = 1028,
        IDC_POSITION = 1035,
        IDC_INSERT_COLUMN = 1017,
        IDC_PLUS = 1058,
        IDC_MINUS = 1059,
        IDC_TIMES = 1060,
        IDC_DIVIDE = 1061,
        IDC_OPEN = 1023,
        IDC_CLOSE = 1088,
        IDC_NAME_LABEL = 1220,
        IDC_COLUMNS_LABEL = 1221,
        IDC_FORMULA_LABEL = 1222,
        IDC_POSITION_LABEL = 1223,
    };

    CalcEditDialog(const EssbaseResultSet* result, EssbaseCalculation& calculation, QWidget* parent);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    bool event(QEvent* event) override;

private:
    QLayout* BuildFormula();
    void Insert(const QString& text);
    void InsertColumn();
    void Warn(unsigned text);

    const EssbaseResultSet* m_result;
    EssbaseCalculation& m_calculation;
    QString m_prefix;
    ResultGridCtrl* m_columns;
    QLineEdit* m_formula;
    QComboBox* m_position;
};
