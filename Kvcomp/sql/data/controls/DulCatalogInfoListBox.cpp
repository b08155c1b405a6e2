// DulCatalogInfoListBox: catalog rows read once and listed with their fields.
#include "DulCatalogInfoListBox.h"

#include "DulCatalogInfo.h"

// Lists catalog rows in an owner-drawn list box without storing their text in the entries.
// RefreshCatalogInfo reads the rows and adds one blank entry per row, carrying only a row number.
// ItemText, the getters and ResultType then go through RowAt back to the held rows and format them
// on demand. The entries are thus meaningful only together with the rows they were made from.
DulCatalogInfoListBox::DulCatalogInfoListBox(QWidget* parent) : DulOwnerDrawListBox(parent) {}

DulCatalogInfoListBox::~DulCatalogInfoListBox() = default;

void DulCatalogInfoListBox::Initialize(DulDataSource* dataSource, DrawInfo kind, const CString& nullText,
                                       int descriptionFirst)
{
    m_dataSource = dataSource;
    m_kind = kind;
    m_nullText = nullText;
    m_descriptionFirst = descriptionFirst;
    // Makes the next refresh read again even for equal filters; the entries stay until then.
    m_rows.Forget();
}

void DulCatalogInfoListBox::SetDataSource(DulDataSource* dataSource)
{
    m_dataSource = dataSource;
    // The filters do not name the data source, so without this a refresh with equal filters would
    // keep the old source's rows.
    ClearCatalogInfo();
}

void DulCatalogInfoListBox::ClearCatalogInfo()
{
    m_rows.Forget();
    clear();
}

DataEngineReturnStatus DulCatalogInfoListBox::RefreshCatalogInfo(const DulString& qualifier, const DulString& owner,
                                                                 const DulString& table, const DulString& member,
                                                                 const DulString& column, DrawInfo kind,
                                                                 TableType tableType)
{
    const DulCatalogRows::Filters filters{qualifier, owner, table, member, column, kind, tableType};
    if (m_rows.Holds(filters))
        return Success;
    if (!m_dataSource)
        return Error;
    // Painting is off while entries come and go; the paths that return early lie above, so it is
    // always turned on again below.
    setUpdatesEnabled(false);
    clear();
    ClearTabStops();
    const DataEngineReturnStatus status = m_rows.Read(*m_dataSource, filters, window());
    if (const DulCatalogInfo* info = m_rows.Info()) {
        for (long row = 0; info->RowExists(row, 0) == DataEngineReturnStatus::RowExists; ++row) {
            // Skipped rows make entry indexes and row numbers drift apart, which is why each entry
            // stores its row.
            if (m_kind == DulCatalogRowText::JoinColumns && !DulCatalogRowText::JoinAllowed(*info, row))
                continue;
            // Stored as row + 1, so row 0 is kept as 1 and an entry without data, which reads as
            // 0, comes out of RowAt as -1.
            const int index = InsertEntry(-1, QString(), QVariant::fromValue<qlonglong>(row + 1));
            CString shown;
            // The entry must exist first, since ItemText finds the row through its index; the text
            // serves only to size the tab stops and scroll width.
            ItemText(index, shown);
            ResetTabStopsDynamic(shown);
            SetListBoxScrollWidth(shown);
        }
    }
    setUpdatesEnabled(true);
    viewport()->update();
    return status;
}

long DulCatalogInfoListBox::RowAt(int index) const
{
    const QListWidgetItem* entry = item(index);
    // Gives -1 for a bad index or when no rows are held, and the callers take that as "no catalog
    // row".
    return entry != nullptr && m_rows.Info() != nullptr ? static_cast<long>(entry->data(Qt::UserRole).toLongLong()) - 1 : -1;
}

void DulCatalogInfoListBox::ItemText(int index, CString& text) const
{
    const long row = RowAt(index);
    if (row < 0) {
        DulOwnerDrawListBox::ItemText(index, text);
        return;
    }
    const CString name = DulCatalogRowText::Name(*m_rows.Info(), row, m_kind, m_nullText);
    const CString description = DulCatalogRowText::Description(*m_rows.Info(), row, m_kind, m_nullText);
    const bool columns = m_kind == DulCatalogRowText::Columns || m_kind == DulCatalogRowText::JoinColumns;
    // The description can come first only for the two column kinds; other kinds start with the
    // name whatever m_descriptionFirst says.
    text = columns && m_descriptionFirst ? description + "\t" + name : name + "\t" + description;
    if (columns)
        text += "\t" + DulCatalogRowText::TypeAndSize(*m_rows.Info(), row);
}

int DulCatalogInfoListBox::FindItem(const void* key, int after) const
{
    // The key is a CString here, not the const char pointer that the combo box takes.
    const CString& wanted = *static_cast<const CString*>(key);
    // Both after and the result are entry indexes; -1 starts at the first entry.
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
    name = row >= 0 ? DulCatalogRowText::Name(*m_rows.Info(), row, m_kind, m_nullText) : CString();
}

void DulCatalogInfoListBox::GetDescriptionAt(int index, CString& description) const
{
    const long row = RowAt(index);
    description = row >= 0 ? DulCatalogRowText::Description(*m_rows.Info(), row, m_kind, m_nullText) : CString();
}

SqlDataType DulCatalogInfoListBox::ResultType(int index) const
{
    const long row = RowAt(index);
    // SqlChar is the answer for an index without a row, so a caller cannot tell it from a real
    // character column.
    return row < 0 ? SqlChar : DulCatalogRowText::ResultType(*m_rows.Info(), row, m_kind);
}
