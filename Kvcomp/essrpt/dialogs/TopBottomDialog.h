// The top and bottom rows of a report (template 21506): the column that
// ranks them, the counts of each side and the row dimension whose groups are
// ranked apart. OK writes the definition; a side that is on needs a column
// and a count above 0.
#pragma once

#include <CDialog.h>

class ColumnCombo;
class CountEdit;
class EssbaseResultSet;
class QComboBox;
struct EssbaseOrderBy;
struct EssbaseTopBottom;

class TopBottomDialog : public CDialog {
public:
    enum : UINT { IDD = 21506 };
    enum : int {
        IDC_TOP = 1047,
        IDC_BOTTOM = 1048,
        IDC_TOP_COUNT = 1028,
        IDC_BOTTOM_COUNT = 1031,
        IDC_COLUMN = 1076,
        IDC_GROUP = 1049,
        IDC_COLUMN_LABEL = 1211,
        IDC_GROUP_LABEL = 1212,
    };

    TopBottomDialog(const EssbaseResultSet* result, EssbaseTopBottom& topBottom, EssbaseOrderBy& orderBy,
                    QWidget* parent);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnSides();
    bool ReadSides();

    const EssbaseResultSet* m_result;
    EssbaseTopBottom& m_topBottom;
    EssbaseOrderBy& m_orderBy;
    ColumnCombo* m_column;
    QComboBox* m_group;
    CountEdit* m_topCount;
    CountEdit* m_bottomCount;
};
