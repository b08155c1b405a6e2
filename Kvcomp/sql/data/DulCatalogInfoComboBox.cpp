// DulCatalogInfoComboBox: filling from a catalog list and finding names.
#include "DulCatalogInfoComboBox.h"

#include "DulCatalogInfo.h"
#include "DulDataSource.h"
#include "DulStatusDialog.h"

#include <SqlNames.h>

namespace {

// The status window shows only when the catalog read takes this long.
const long kStatusDelaySeconds = 10;

enum Field { Name, SystemName, Description };

QString ToQt(const CString& text)
{
    return QString::fromUtf8(static_cast<const char*>(text));
}

bool SameName(const DulString& a, const DulString& b)
{
    return a.CompareWithNull(b) == 0;
}

// A name without its quotes, when it is one quoted name; else as it is.
CString Unquoted(const CString& name)
{
    // The outer quotes come off first, then each doubled quote inside folds into one: "A""B"
    // becomes A""B and then A"B. A name that is not one quoted whole goes back untouched.
    if (!IsOneQuotedName(name, '"'))
        return name;
    CString inner = name.Mid(1, name.GetLength() - 2);
    inner.Replace("\"\"", "\"");
    return inner;
}

} // namespace

// RefreshCatalogInfo reuses the filled list only when this holds, so a field added to Filters has
// to be compared here too; otherwise a changed filter would keep showing the old rows.
bool DulCatalogInfoComboBox::Filters::operator==(const Filters& other) const
{
    return SameName(qualifier, other.qualifier) && SameName(owner, other.owner) && SameName(table, other.table) &&
           SameName(member, other.member) && SameName(column, other.column) && kind == other.kind &&
           tableType == other.tableType;
}

DulCatalogInfoComboBox::DulCatalogInfoComboBox(QWidget* parent) : DulOwnerDrawComboBox(parent)
{
    // A typed name stays a text: the items are the catalog's rows only.
    setInsertPolicy(QComboBox::NoInsert);
}

DulCatalogInfoComboBox::~DulCatalogInfoComboBox()
{
    HoldList(nullptr);
}

// Swaps the held list and its lock; nullptr only releases. The new list is locked before the old
// one is unlocked, so handing in the list already held does not let go of it in between.
void DulCatalogInfoComboBox::HoldList(DulCatalogInfo* info)
{
    if (info)
        info->LockResultSet();
    if (m_info)
        m_info->UnlockResultSet();
    m_info = info;
}

// Drops the entries and the mark that they match m_filters, so the next refresh reads again. The
// held list stays locked until HoldList is called.
void DulCatalogInfoComboBox::ResetContent()
{
    clear();
    m_filled = false;
}

// Sets up the box without reading anything. The entries go before the list is released, because
// each entry carries a row number that has meaning only in that list.
void DulCatalogInfoComboBox::Initialize(DulDataSource* dataSource, DrawInfo kind, const CString& nullText,
                                        int showDescriptions, int showSystemNames)
{
    ResetContent();
    HoldList(nullptr);
    m_dataSource = dataSource;
    m_kind = kind;
    m_nullText = nullText;
    m_showDescriptions = showDescriptions;
    m_showSystemNames = showSystemNames;
}

// Reads the catalog anew unless the filters equal those of the last complete read. Without a data
// source it returns Error before anything is cleared, so the old entries stay usable.
DataEngineReturnStatus DulCatalogInfoComboBox::RefreshCatalogInfo(const DulString& qualifier, const DulString& owner,
                                                                  const DulString& table, const DulString& member,
                                                                  const DulString& column, DrawInfo kind,
                                                                  TableType tableType)
{
    const Filters wanted{qualifier, owner, table, member, column, kind, tableType};
    if (m_filled && wanted == m_filters)
        return Success;
    if (!m_dataSource)
        return Error;
    // Clearing an editable combo box also empties its edit field, and filling it may select the
    // first entry, so the text is saved here and put back after the fill.
    const QString kept = currentText();
    ResetContent();
    ClearTabStops();
    m_kind = kind;
    HoldList(nullptr);
    DulCatalogInfo* info = nullptr;
    DataEngineReturnStatus status;
    // Only a read that is not narrowed to a column gets the status window. The dialog lives inside
    // this branch and is gone before the entries are filled in.
    if (column.IsNull() || column.IsEmpty()) {
        DulStatusDialog progress(window(), nullptr, nullptr, nullptr, kStatusDelaySeconds, 0);
        status = m_dataSource->CatalogInformation(qualifier, owner, table, tableType, member, column, CString(),
                                                  info, 0, -1, 50, 0, &progress);
    } else {
        status = m_dataSource->CatalogInformation(qualifier, owner, table, tableType, member, column, CString(),
                                                  info, 0, -1, 50, 0, nullptr);
    }
    // A cancelled read counts as usable because it may have delivered some rows. If there is no
    // list even so, m_filled stays false and the status goes back unchanged.
    const bool usable = DulSucceeded(status) || status == Cancelled;
    HoldList(usable ? info : nullptr);
    if (m_info) {
        FillFromList();
        // A cancelled read shows what it read, and is read again next time.
        if (status == Cancelled) {
            status = Success;
        } else {
            m_filters = wanted;
            m_filled = true;
        }
    }
    if (isEditable())
        setEditText(kept);
    return status;
}

// Fetches one field of a row by the current kind; m_info must be set. A null field gives an empty
// string, and isNull starts at 1 so that a kind without a case does too. Qualifiers and members
// have no separate system name here: asking for it returns the name itself.
CString DulCatalogInfoComboBox::Read(long row, int which) const
{
    CString text;
    int isNull = 1;
    if (which == Description) {
        m_info->Remarks(row, isNull, text);
        return isNull ? CString() : text;
    }
    const bool system = which == SystemName;
    switch (m_kind) {
    case Qualifiers: m_info->TableQualifier(row, isNull, text); break;
    case Owners: system ? m_info->OwnerSystemName(row, isNull, text) : m_info->TableOwner(row, isNull, text); break;
    case Tables: system ? m_info->TableSystemName(row, isNull, text) : m_info->TableName(row, isNull, text); break;
    case Members: m_info->MemberName(row, isNull, text); break;
    case Columns:
        system ? m_info->ColumnSystemName(row, isNull, text) : m_info->ActualColumnNameString(row, isNull, text);
        break;
    }
    return isNull ? CString() : text;
}

// Builds the tab-separated text of a row as system name, name, description, the outer two being
// optional. With both on, a row named Staff with system name STF01 and no remarks gives STF01,
// Staff, Staff. An empty name is replaced by m_nullText.
CString DulCatalogInfoComboBox::RowText(long row) const
{
    CString name = Read(row, Name);
    if (name.IsEmpty())
        name = m_nullText;
    CString text;
    if (m_showSystemNames)
        text = Read(row, SystemName) + "\t";
    text += name;
    if (m_showDescriptions) {
        // A row without remarks is described by its name.
        const CString description = Read(row, Description);
        text += "\t" + (description.IsEmpty() ? name : description);
    }
    return text;
}

// Maps an entry index to its row in the held list. An index out of range or an entry without a
// stored row gives -1, which callers test before they read.
long DulCatalogInfoComboBox::RowAt(int index) const
{
    const QVariant row = itemData(index);
    return row.isValid() ? static_cast<long>(row.toLongLong()) : -1;
}

void DulCatalogInfoComboBox::ItemText(int index, CString& text) const
{
    const long row = RowAt(index);
    if (m_info && row >= 0)
        text = RowText(row);
    else
        DulOwnerDrawComboBox::ItemText(index, text);
}

// Owners and qualifiers come once per table from some drivers: each name is
// listed once. Each entry keeps its own row, so an entry taken out again
// (every field null) takes out only that row.
void DulCatalogInfoComboBox::FillFromList()
{
    // Duplicates are judged by the whole shown text, so equal names with different descriptions
    // both stay. Rows A, A, B give entry 0 with row 0 and entry 1 with row 2; from then on index
    // and row differ, and RowAt has to translate.
    QStringList seen;
    for (long row = 0; m_info->RowExists(row, 0) == DataEngineReturnStatus::RowExists; ++row) {
        const QString text = ToQt(RowText(row));
        if (seen.contains(text))
            continue;
        seen << text;
        AddEntry(text, QVariant::fromValue<qlonglong>(row));
    }
}

// An entry with a row counts as null only if its catalog name is empty as well, so a real name
// that happens to read like the null text is not mistaken for it.
bool DulCatalogInfoComboBox::IsNullEntry(int index, const CString& text) const
{
    const long row = RowAt(index);
    if (!m_info || row < 0)
        return DulOwnerDrawComboBox::IsNullEntry(index, text);
    return DulOwnerDrawComboBox::IsNullEntry(index, text) && Read(row, Name).IsEmpty();
}

// Gives the name as the catalog has it: a null name comes back empty, not as m_nullText.
void DulCatalogInfoComboBox::GetNameAt(int index, CString& name) const
{
    name.Empty();
    const long row = RowAt(index);
    if (m_info && row >= 0)
        name = Read(row, Name);
}

// Takes a row of the held list, not an entry index as GetNameAt does; the two differ once
// duplicates were left out.
void DulCatalogInfoComboBox::GetSystemNameAt(long row, CString& name) const
{
    name.Empty();
    if (m_info && row >= 0)
        name = Read(row, SystemName);
}

// Searches the rows of the held list, not the entries, and returns a row number or -1. The search
// starts behind after: -1 begins at row 0, and 4 begins at row 5.
int DulCatalogInfoComboBox::FindRow(const CString& text, int after, int caseSensitive, int which) const
{
    if (!m_info)
        return -1;
    for (long row = std::max(after + 1, 0); m_info->RowExists(row, 0) == DataEngineReturnStatus::RowExists; ++row) {
        const CString value = Read(row, which);
        if (caseSensitive ? value == text : value.CompareNoCase(text) == 0)
            return static_cast<int>(row);
    }
    return -1;
}

// The key must point to zero-terminated characters, not to a CString.
int DulCatalogInfoComboBox::FindItem(const void* text, int after, int caseSensitive) const
{
    return FindRow(CString(static_cast<const char*>(text)), after, caseSensitive, Name);
}

int DulCatalogInfoComboBox::FindSystemName(const void* text, int after, int caseSensitive) const
{
    return FindRow(CString(static_cast<const char*>(text)), after, caseSensitive, SystemName);
}

// Returns an entry index, asking for the list first if the box is still empty. m_info is tested in
// the loop because that request may leave no list.
int DulCatalogInfoComboBox::FindByName(const CString& name)
{
    if (count() == 0)
        RequestList();
    // The name as given is tried on all entries before its unquoted form, so an exact match wins
    // even if it stands further down. An empty name is not compared with system names, since Read
    // returns empty for a missing one and would match it.
    for (const CString& wanted : {name, Unquoted(name)})
        for (int i = 0; m_info && i < count(); ++i) {
            const long row = RowAt(i);
            if (Read(row, Name) == wanted || (!wanted.IsEmpty() && Read(row, SystemName) == wanted))
                return i;
        }
    return -1;
}

// Replaces a name, quoted name or system name by the catalog's own name. An empty or unknown name
// is left as it is.
void DulCatalogInfoComboBox::GetName(CString& name)
{
    if (name.IsEmpty())
        return;
    const int index = FindByName(name);
    if (index >= 0)
        name = Read(RowAt(index), Name);
}

void DulCatalogInfoComboBox::GetSystemName(CString& name)
{
    if (name.IsEmpty())
        return;
    const int index = FindByName(name);
    if (index < 0)
        return;
    const CString system = Read(RowAt(index), SystemName);
    // An entry without a system name answers with its plain name, so a found entry does not blank
    // the caller's text merely for lacking one.
    name = system.IsEmpty() ? Read(RowAt(index), Name) : system;
}
