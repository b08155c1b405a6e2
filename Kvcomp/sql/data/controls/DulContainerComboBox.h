// DulContainerComboBox: a combo box of a data container's rows, each entry
// showing chosen columns of its row between tabs and giving one column's
// text as its value.
#pragma once

#include "DulOwnerDrawComboBox.h"

#include <vector>

class DulDataContainer;

class KVSQL_EXPORT DulContainerComboBox : public DulOwnerDrawComboBox {
public:
    explicit DulContainerComboBox(QWidget* parent = nullptr);
    ~DulContainerComboBox() override;

    // The container columns an entry shows, in order.
    void SetListColumns(int count, const int* columns);
    // The column whose text GetNameAt gives.
    void SetValueColumn(int column) { m_valueColumn = column; }
    // One entry per row of the container (kept, not owned).
    void RefreshList(const DulDataContainer* container);
    // The list columns' texts of the entry's row between tabs; a null cell is empty.
    void ItemText(int index, CString& text) const override;
    void GetNameAt(int index, CString& name) const;

private:
    long RowAt(int index) const;
    CString CellText(int column, long row) const;

    const DulDataContainer* m_container = nullptr;
    int m_valueColumn = 0;
    std::vector<int> m_listColumns;
};
