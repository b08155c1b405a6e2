// One restriction row (template 21513): a data column compared with a
// number, another data column or a value asked when the report runs, or
// tested for missing values. OK stores the row; a number must read whole.
#pragma once

#include <CDialog.h>

#include <memory>

class ColumnCombo;
class DulPromptVariable;
class EssbaseRestriction;
class EssbaseResultSet;
class QComboBox;
class QLineEdit;

class RestrictionDialog : public CDialog {
public:
    enum : UINT { IDD = 21513 };
    enum : int {
        IDC_LEFT = 1076,
        IDC_COMPARISON = 1072,
        IDC_BY_NUMBER = 1085,
        IDC_BY_COLUMN = 1086,
        IDC_BY_PROMPT = 1087,
        IDC_NUMBER = 1074,
        IDC_RIGHT = 1077,
        IDC_PROMPT = 1073,
        IDC_LEFT_LABEL = 1213,
        IDC_COMPARISON_LABEL = 1214,
        IDC_RIGHT_GROUP = 1215,
    };

    RestrictionDialog(const EssbaseResultSet* result, EssbaseRestriction& restriction, QWidget* parent);
    ~RestrictionDialog() override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    QLayout* BuildRightSide();
    void OnRightSide();
    void OnPrompt();
    bool ReadNumber();
    void StoreVariable();
    std::unique_ptr<DulPromptVariable> MakeVariable() const;
    void Warn(unsigned text);
    bool Checked(int id) const;

    const EssbaseResultSet* m_result;
    EssbaseRestriction& m_restriction;
    std::unique_ptr<DulPromptVariable> m_edited;
    ColumnCombo* m_left;
    QComboBox* m_comparison;
    QLineEdit* m_number;
    ColumnCombo* m_right;
};
