// DulCatalogInfoComboBox: filling from a catalog list and finding names.
#include "DulCatalogInfoComboBox.h"

#include "DulCatalogInfo.h"

#include <SqlNames.h>

#include <QSet>

namespace {

// Fills a combo box from catalog rows and translates between its items and the names in those
// rows. RefreshCatalogInfo reads the rows and FillFromList turns them into items, each carrying
// its catalog row number as item data. Later questions about an item go through RowAt to that
// number and through Read to the field, so the held rows must outlive the items' use. Item indexes
// and row numbers are different things, because duplicate and null rows get no item.
enum Field { Name, SystemName, Description };

QString ToQt(const CString& text)
{
    return QString::fromUtf8(static_cast<const char*>(text));
}

// A name without its quotes, when it is one quoted name; else as it is.
CString Unquoted(const CString& name)
{
    if (!IsOneQuotedName(name, '"'))
        return name;
    // The outer quotes go first, then each doubled quote inside becomes one: "My ""Big"" Table"
    // gives My "Big" Table.
    CString inner = name.Mid(1, name.GetLength() - 2);
    inner.Replace("\"\"", "\"");
    return inner;
}

} // namespace

DulCatalogInfoComboBox::DulCatalogInfoComboBox(QWidget* parent) : DulOwnerDrawComboBox(parent)
{
    // A typed name stays a text: the items are the catalog's rows only.
    setInsertPolicy(QComboBox::NoInsert);
}

DulCatalogInfoComboBox::~DulCatalogInfoComboBox() = default;

void DulCatalogInfoComboBox::ResetContent()
{
    clear();
    m_rows.Forget();
}

void DulCatalogInfoComboBox::Initialize(DulDataSource* dataSource, DrawInfo kind, const CString& nullText,
                                        int showDescriptions, int showSystemNames)
{
    // The filters do not include the data source, so they must be forgotten here; otherwise the
    // same filters on another source would count as already read.
    ResetContent();
    m_rows.Release();
    m_dataSource = dataSource;
    m_kind = kind;
    m_nullText = nullText;
    m_showDescriptions = showDescriptions;
    m_showSystemNames = showSystemNames;
}

DataEngineReturnStatus DulCatalogInfoComboBox::RefreshCatalogInfo(const DulString& qualifier, const DulString& owner,
                                                                  const DulString& table, const DulString& member,
                                                                  const DulString& column, DrawInfo kind,
                                                                  TableType tableType)
{
    const DulCatalogRows::Filters wanted{qualifier, owner, table, member, column, kind, tableType};
    if (m_rows.Holds(wanted))
        return Success;
    if (!m_dataSource)
        return Error;
    // Clearing the combo box also empties its edit field, so the user's text is saved here and put
    // back after the fill.
    const QString kept = currentText();
    ResetContent();
    ClearTabStops();
    // Must be set before the fill, because Read chooses the catalog field by m_kind.
    m_kind = kind;
    const DataEngineReturnStatus status = m_rows.Read(*m_dataSource, wanted, window());
    // Decided by whether rows are held, not by the status, so a read that was cut short still
    // shows what it got.
    if (m_rows.Info())
        FillFromList();
    if (isEditable())
        setEditText(kept);
    return status;
}

// Reads one field of a catalog row, with null as an empty string. The rows must be held, so
// callers check Info() or go through an item first. Qualifiers and members have no separate system
// name here: asking for it gives the plain name.
CString DulCatalogInfoComboBox::Read(long row, int which) const
{
    const DulCatalogInfo& info = *m_rows.Info();
    CString text;
    // Starts as null so that a kind without a case below yields an empty string.
    int isNull = 1;
    if (which == Description) {
        info.Remarks(row, isNull, text);
        return isNull ? CString() : text;
    }
    const bool system = which == SystemName;
    switch (m_kind) {
    case Qualifiers: info.TableQualifier(row, isNull, text); break;
    case Owners: system ? info.OwnerSystemName(row, isNull, text) : info.TableOwner(row, isNull, text); break;
    case Tables: system ? info.TableSystemName(row, isNull, text) : info.TableName(row, isNull, text); break;
    case Members: info.MemberName(row, isNull, text); break;
    case Columns:
        system ? info.ColumnSystemName(row, isNull, text) : info.ActualColumnNameString(row, isNull, text);
        break;
    }
    return isNull ? CString() : text;
}

// Builds the tab-separated text of an item. With both options on, a row with system name ORDERS01,
// name Orders and no remarks becomes ORDERS01, tab, Orders, tab, Orders.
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

long DulCatalogInfoComboBox::RowAt(int index) const
{
    // An index outside the list gives an invalid variant and so -1, as does an item added without
    // a row.
    const QVariant row = itemData(index);
    return row.isValid() ? static_cast<long>(row.toLongLong()) : -1;
}

void DulCatalogInfoComboBox::ItemText(int index, CString& text) const
{
    const long row = RowAt(index);
    if (m_rows.Info() && row >= 0)
        text = RowText(row);
    else
        DulOwnerDrawComboBox::ItemText(index, text);
}

// Owners and qualifiers come once per table from some drivers: each name is
// listed once. Each entry keeps its own row, so an entry taken out again
// (every field null) takes out only that row.
// All entries go into the list in one change of it.
void DulCatalogInfoComboBox::FillFromList()
{
    // A set, not a list: ten thousand tables are looked up once each.
    QSet<QString> seen;
    QStringList texts;
    QList<QVariant> rows;
    for (long row = 0; m_rows.Info()->RowExists(row, 0) == DataEngineReturnStatus::RowExists; ++row) {
        const CString shown = RowText(row);
        const QString text = ToQt(shown);
        // The whole shown text is compared, not just the name: with descriptions on, one name with
        // two different remarks makes two items.
        if (seen.contains(text))
            continue;
        seen.insert(text);
        // Tested after the text is marked as seen, so repeated null rows are measured once. They
        // get no item.
        if (IsNullRow(row, shown)) {
            MeasureLater(text);
            continue;
        }
        texts << text;
        rows << QVariant::fromValue<qlonglong>(row);
    }
    AddEntries(texts, rows);
}

bool DulCatalogInfoComboBox::IsNullRow(long row, const CString& text) const
{
    // The base rule gets -1 because the row has no item yet while the list is being filled.
    return DulOwnerDrawComboBox::IsNullEntry(-1, text) && Read(row, Name).IsEmpty();
}

bool DulCatalogInfoComboBox::IsNullEntry(int index, const CString& text) const
{
    const long row = RowAt(index);
    if (!m_rows.Info() || row < 0)
        return DulOwnerDrawComboBox::IsNullEntry(index, text);
    return IsNullRow(row, text);
}

void DulCatalogInfoComboBox::GetNameAt(int index, CString& name) const
{
    // Emptied first, so an index without a row cannot leave the caller's old text in place.
    name.Empty();
    const long row = RowAt(index);
    if (m_rows.Info() && row >= 0)
        name = Read(row, Name);
}

void DulCatalogInfoComboBox::GetSystemNameAt(long row, CString& name) const
{
    name.Empty();
    if (m_rows.Info() && row >= 0)
        name = Read(row, SystemName);
}

int DulCatalogInfoComboBox::FindRow(const CString& text, int after, int caseSensitive, int which) const
{
    if (!m_rows.Info())
        return -1;
    // An after of -1 starts at row 0. The result is a row number, not an item index: if rows 0 and
    // 1 show the same owner, row 2 is item 1.
    for (long row = std::max(after + 1, 0); m_rows.Info()->RowExists(row, 0) == DataEngineReturnStatus::RowExists; ++row) {
        const CString value = Read(row, which);
        if (caseSensitive ? value == text : value.CompareNoCase(text) == 0)
            return static_cast<int>(row);
    }
    return -1;
}

int DulCatalogInfoComboBox::FindItem(const void* text, int after, int caseSensitive) const
{
    return FindRow(CString(static_cast<const char*>(text)), after, caseSensitive, Name);
}

int DulCatalogInfoComboBox::FindSystemName(const void* text, int after, int caseSensitive) const
{
    return FindRow(CString(static_cast<const char*>(text)), after, caseSensitive, SystemName);
}

// Returns an item index, unlike FindRow, or -1. The comparison is case-sensitive.
int DulCatalogInfoComboBox::FindByName(const CString& name)
{
    if (count() == 0)
        RequestList();
    // The whole list is tried with the text as given before the unquoted form, so an exact match
    // further down wins over an unquoted one higher up.
    for (const CString& wanted : {name, Unquoted(name)})
        for (int i = 0; m_rows.Info() && i < count(); ++i) {
            const long row = RowAt(i);
            // A missing system name reads as empty, so an empty text must not be compared with it.
            if (Read(row, Name) == wanted || (!wanted.IsEmpty() && Read(row, SystemName) == wanted))
                return i;
        }
    return -1;
}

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
    // Entries without a system name give their catalog name, which also replaces any quoted form
    // the caller passed.
    name = system.IsEmpty() ? Read(RowAt(index), Name) : system;
}
