// The sort of a report's rows (template 21519): result columns made sort
// keys, each ascending or descending, in the order shown, optionally within
// the groups of a row dimension. A calculated column can only be the one key.
// OK writes the sort, and its group to the top/bottom definition as well.
#pragma once

#include <CDialog.h>

class EssbaseResultSet;
class QComboBox;
class ResultGridCtrl;
struct EssbaseOrderBy;
struct EssbaseTopBottom;

class DataSortDialog : public CDialog {
public:
    enum : UINT { IDD = 21519 };
    enum : int {
        IDC_ASCENDING = 1023,
        IDC_DESCENDING = 1040,
        IDC_REMOVE = 1081,
        IDC_KEYS = 1041,
        IDC_GROUP = 1049,
        IDC_COLUMNS = 1002,
        IDC_COLUMNS_LABEL = 1218,
        IDC_KEYS_LABEL = 1219,
        IDC_GROUP_LABEL = 1217,
    };

    DataSortDialog(const EssbaseResultSet* result, EssbaseOrderBy& orderBy, EssbaseTopBottom& topBottom,
                   QWidget* parent);

    ResultGridCtrl* Columns() const { return m_columns; }
    ResultGridCtrl* Keys() const { return m_keys; }
    // The key column of result column n (counted after the row headers), -1 for none.
    int KeyOf(int n) const;
    bool IsAscending(int key) const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    bool event(QEvent* event) override;

private:
    void MakeKey(int n, bool ascending);
    void SetDirection(int key, bool ascending);
    void OnDirection(bool ascending);
    void OnRemove();
    void OnGridSelected(const ResultGridCtrl* grid);
    void OnHeadingClicked(int key);
    void UpdateButtons();
    bool IsCalculated(int n) const;

    const EssbaseResultSet* m_result;
    EssbaseOrderBy& m_orderBy;
    EssbaseTopBottom& m_topBottom;
    ResultGridCtrl* m_columns;
    ResultGridCtrl* m_keys;
    QComboBox* m_group;
    QString m_prefix;
    bool m_calculatedKey = false;
};
