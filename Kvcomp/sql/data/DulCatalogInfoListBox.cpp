// DulCatalogInfoListBox: catalog rows read once and listed with their fields.
#include "DulCatalogInfoListBox.h"

#include "DulCatalogInfo.h"
#include "DulDataSource.h"
#include "DulStatusDialog.h"

namespace {

// The status window shows only when the catalog read takes this long.
const long kStatusDelaySeconds = 10;

bool Same(const DulString& a, const DulString& b)
{
    return a.CompareWithNull(b) == 0;
}

} // namespace

DulCatalogInfoListBox::DulCatalogInfoListBox(QWidget* parent) : DulOwnerDrawListBox(parent) {}

DulCatalogInfoListBox::~DulCatalogInfoListBox()
{
    Hold(nullptr);
}

// Takes over the lock on a result list; nullptr only releases the held one. Locking the new list
// first keeps a list that is passed in again from being let go in between.
void DulCatalogInfoListBox::Hold(DulCatalogInfo* info)
{
    if (info)
        info->LockResultSet();
    if (m_info)
        m_info->UnlockResultSet();
    m_info = info;
}

// Only marks the box as unfilled: the entries and the held list stay until the next
// RefreshCatalogInfo or ClearCatalogInfo.
void DulCatalogInfoListBox::Initialize(DulDataSource* dataSource, DrawInfo kind, const CString& nullText,
                                       int descriptionFirst)
{
    m_dataSource = dataSource;
    m_kind = kind;
    m_nullText = nullText;
    m_descriptionFirst = descriptionFirst;
    m_filled = false;
}

void DulCatalogInfoListBox::SetDataSource(DulDataSource* dataSource)
{
    m_dataSource = dataSource;
    ClearCatalogInfo();
}

// Removes the entries but keeps the list locked; the next refresh that gets as far as reading, or
// the destructor, releases it.
void DulCatalogInfoListBox::ClearCatalogInfo()
{
    m_filled = false;
    clear();
}

// Fills the box from the catalog, or returns Success at once when the last complete read had the
// same filters. A missing data source is reported before anything is cleared, so the old entries
// remain.
DataEngineReturnStatus DulCatalogInfoListBox::RefreshCatalogInfo(const DulString& qualifier, const DulString& owner,
                                                                 const DulString& table, const DulString& member,
                                                                 const DulString& column, DrawInfo kind,
                                                                 TableType tableType)
{
    if (m_filled && kind == m_filledKind && Same(qualifier, m_qualifier) && Same(owner, m_owner) &&
        Same(table, m_table) && Same(member, m_member) && Same(column, m_column) && tableType == m_tableType)
        return Success;
    if (!m_dataSource)
        return Error;
    // Painting is off until the fill is done. No return lies between here and the matching call
    // below; one added there would leave the box without repaints.
    setUpdatesEnabled(false);
    clear();
    m_filled = false;
    ClearTabStops();
    Hold(nullptr);
    DulCatalogInfo* info = nullptr;
    DataEngineReturnStatus status;
    if (column.IsNull() || column.IsEmpty()) {
        DulStatusDialog progress(window(), nullptr, nullptr, nullptr, kStatusDelaySeconds, 0);
        status = m_dataSource->CatalogInformation(qualifier, owner, table, tableType, member, column, CString(), info,
                                                  0, -1, 50, 0, &progress);
    } else {
        status = m_dataSource->CatalogInformation(qualifier, owner, table, tableType, member, column, CString(), info,
                                                  0, -1, 50, 0, nullptr);
    }
    if ((DulSucceeded(status) || status == Cancelled) && info != nullptr) {
        Hold(info);
        for (long row = 0; m_info->RowExists(row, 0) == DataEngineReturnStatus::RowExists; ++row) {
            // Rows that may not take part in a join get no entry, so an entry's index can fall
            // behind its row number. That is why each entry stores its row.
            if (m_kind == DulCatalogRowText::JoinColumns && !DulCatalogRowText::JoinAllowed(*m_info, row))
                continue;
            // The row is stored plus one because missing entry data reads as 0: row 0 is kept as
            // 1, and RowAt turns a missing value into -1.
            const int index = InsertEntry(-1, QString(), QVariant::fromValue<qlonglong>(row + 1));
            CString shown;
            // The entry itself holds no text, so its composed text is built here to fit the tab
            // stops and the scroll width to it.
            ItemText(index, shown);
            ResetTabStopsDynamic(shown);
            SetListBoxScrollWidth(shown);
        }
        // A cancelled read lists what it read, and is read again next time.
        if (status == Cancelled) {
            status = Success;
        } else {
            // The filters are remembered only after a complete read, since together with m_filled
            // they decide whether the next call may skip reading.
            m_qualifier = qualifier;
            m_owner = owner;
            m_table = table;
            m_member = member;
            m_column = column;
            m_tableType = tableType;
            m_filledKind = kind;
            m_filled = true;
        }
    }
    setUpdatesEnabled(true);
    viewport()->update();
    return status;
}

// Gives the row behind an entry, or -1 for a bad index, an entry without a row or no held list. A
// result of 0 or more therefore also tells callers that m_info is set.
long DulCatalogInfoListBox::RowAt(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry != nullptr && m_info != nullptr ? static_cast<long>(entry->data(Qt::UserRole).toLongLong()) - 1 : -1;
}

// Composes the text from the held list each time. Columns are shown as name, description, type and
// size, with the first two swapped when m_descriptionFirst is set; other kinds show name and
// description, and the setting has no effect on them.
void DulCatalogInfoListBox::ItemText(int index, CString& text) const
{
    const long row = RowAt(index);
    if (row < 0) {
        DulOwnerDrawListBox::ItemText(index, text);
        return;
    }
    const CString name = DulCatalogRowText::Name(*m_info, row, m_kind, m_nullText);
    const CString description = DulCatalogRowText::Description(*m_info, row, m_kind, m_nullText);
    const bool columns = m_kind == DulCatalogRowText::Columns || m_kind == DulCatalogRowText::JoinColumns;
    text = columns && m_descriptionFirst ? description + "\t" + name : name + "\t" + description;
    if (columns)
        text += "\t" + DulCatalogRowText::TypeAndSize(*m_info, row);
}

// The key must point to a CString. Names are compared as GetNameAt gives them, with m_nullText
// standing for a null name, and the result is an entry index. The search starts behind after, so
// -1 covers the whole box.
int DulCatalogInfoListBox::FindItem(const void* key, int after) const
{
    const CString& wanted = *static_cast<const CString*>(key);
    for (int i = std::max(after + 1, 0); i < count(); ++i) {
        CString name;
        GetNameAt(i, name);
        if (name == wanted)
            return i;
    }
    return -1;
}

void DulCatalogInfoListBox::GetNameAt(int index, CString& name) const
{
    const long row = RowAt(index);
    name = row >= 0 ? DulCatalogRowText::Name(*m_info, row, m_kind, m_nullText) : CString();
}

void DulCatalogInfoListBox::GetDescriptionAt(int index, CString& description) const
{
    const long row = RowAt(index);
    description = row >= 0 ? DulCatalogRowText::Description(*m_info, row, m_kind, m_nullText) : CString();
}

// An entry without a row is reported as SqlChar, so callers get a type for a bad index too.
SqlDataType DulCatalogInfoListBox::ResultType(int index) const
{
    const long row = RowAt(index);
    return row < 0 ? SqlChar : DulCatalogRowText::ResultType(*m_info, row, m_kind);
}
