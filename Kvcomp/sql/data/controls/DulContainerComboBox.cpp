// DulContainerComboBox: a container's rows as entries.
#include "DulContainerComboBox.h"

#include "DulDataContainer.h"

DulContainerComboBox::DulContainerComboBox(QWidget* parent) : DulOwnerDrawComboBox(parent) {}

DulContainerComboBox::~DulContainerComboBox() = default;

void DulContainerComboBox::SetListColumns(int count, const int* columns)
{
    // A negative count is taken as 0 and leaves no columns, so entries with a row then show an
    // empty text.
    m_listColumns.assign(columns, columns + std::max(count, 0));
}

void DulContainerComboBox::RefreshList(const DulDataContainer* container)
{
    // The entries store only row numbers and read their texts from this container later, so it
    // must outlive them or be replaced by another RefreshList. Null just empties the box.
    m_container = container;
    setUpdatesEnabled(false);
    clear();
    // Rows are probed one by one until one does not exist; a refused entry also ends the filling.
    // Row 0 is stored as 1.
    for (long row = 0; m_container != nullptr && m_container->RowExists(row, 0) == DulDataContainer::kRowExists;
         ++row)
        if (AddEntry(QString(), QVariant::fromValue<qlonglong>(row + 1)) < 0)
            break;
    setUpdatesEnabled(true);
    update();
}

long DulContainerComboBox::RowAt(int index) const
{
    const QVariant data = itemData(index);
    // Takes off the 1 added by RefreshList: stored 3 is row 2. Data that is no number converts to
    // 0 and so also gives -1.
    return data.isValid() && m_container != nullptr ? static_cast<long>(data.toLongLong()) - 1 : -1;
}

CString DulContainerComboBox::CellText(int column, long row) const
{
    CString text;
    int isNull = 1;
    // The container is not tested for null here; callers come only with a row from RowAt, which is
    // -1 without a container.
    if (column < 0 || column >= m_container->NumberOfColumns() ||
        m_container->GetValueAt(column, row, text, isNull, nullptr, -1) != DulData::DataOk || isNull)
        return CString();
    return text;
}

void DulContainerComboBox::ItemText(int index, CString& text) const
{
    const long row = RowAt(index);
    if (row < 0) {
        DulOwnerDrawComboBox::ItemText(index, text);
        return;
    }
    text.Empty();
    for (size_t i = 0; i < m_listColumns.size(); ++i) {
        // The tab is added even around an empty cell, so "A", null, "C" becomes "A", two tabs,
        // "C".
        if (i > 0)
            text += "\t";
        text += CellText(m_listColumns[i], row);
    }
}

void DulContainerComboBox::GetNameAt(int index, CString& name) const
{
    const long row = RowAt(index);
    name = row >= 0 ? CellText(m_valueColumn, row) : CString();
}
