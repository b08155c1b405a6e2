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
    if (!IsOneQuotedName(name, '"'))
        return name;
    CString inner = name.Mid(1, name.GetLength() - 2);
    inner.Replace("\"\"", "\"");
    return inner;
}

} // namespace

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

void DulCatalogInfoComboBox::HoldList(DulCatalogInfo* info)
{
    if (info)
        info->LockResultSet();
    if (m_info)
        m_info->UnlockResultSet();
    m_info = info;
}

void DulCatalogInfoComboBox::ResetContent()
{
    clear();
    m_rows.clear();
    m_filled = false;
}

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
    const QString kept = currentText();
    ResetContent();
    m_kind = kind;
    DulCatalogInfo* info = nullptr;
    DataEngineReturnStatus status;
    if (column.IsNull()) {
        DulStatusDialog progress(window(), nullptr, nullptr, nullptr, kStatusDelaySeconds, 0);
        status = m_dataSource->CatalogInformation(qualifier, owner, table, tableType, member, column, CString(),
                                                  info, 0, -1, 50, 0, &progress);
    } else {
        status = m_dataSource->CatalogInformation(qualifier, owner, table, tableType, member, column, CString(),
                                                  info, 0, -1, 50, 0, nullptr);
    }
    HoldList(DulSucceeded(status) ? info : nullptr);
    if (m_info) {
        m_filters = wanted;
        m_filled = true;
        FillFromList();
    }
    if (isEditable())
        setEditText(kept);
    return status;
}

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

CString DulCatalogInfoComboBox::ItemText(long row) const
{
    CString name = Read(row, Name);
    if (name.IsEmpty())
        name = m_nullText;
    CString text;
    if (m_showSystemNames)
        text = Read(row, SystemName) + "\t";
    text += name;
    if (m_showDescriptions)
        text += "\t" + Read(row, Description);
    return text;
}

// Owners and qualifiers come once per table from some drivers: each name is
// listed once.
void DulCatalogInfoComboBox::FillFromList()
{
    QStringList seen;
    for (long row = 0; m_info->RowExists(row, 0) == DataEngineReturnStatus::RowExists; ++row) {
        const QString text = ToQt(ItemText(row));
        if (seen.contains(text))
            continue;
        seen << text;
        addItem(text);
        m_rows.push_back(row);
    }
}

void DulCatalogInfoComboBox::GetNameAt(int index, CString& name) const
{
    name.Empty();
    if (m_info && index >= 0 && index < static_cast<int>(m_rows.size()))
        name = Read(m_rows[static_cast<size_t>(index)], Name);
}

int DulCatalogInfoComboBox::FindByName(const CString& name)
{
    if (count() == 0)
        RequestList();
    for (const CString& wanted : {name, Unquoted(name)})
        for (int i = 0; m_info && i < static_cast<int>(m_rows.size()); ++i) {
            const long row = m_rows[static_cast<size_t>(i)];
            if (Read(row, Name) == wanted || (!wanted.IsEmpty() && Read(row, SystemName) == wanted))
                return i;
        }
    return -1;
}

void DulCatalogInfoComboBox::GetName(CString& name)
{
    const int index = FindByName(name);
    if (index >= 0)
        name = Read(m_rows[static_cast<size_t>(index)], Name);
}

void DulCatalogInfoComboBox::GetSystemName(CString& name)
{
    const int index = FindByName(name);
    if (index < 0)
        return;
    const CString system = Read(m_rows[static_cast<size_t>(index)], SystemName);
    name = system.IsEmpty() ? Read(m_rows[static_cast<size_t>(index)], Name) : system;
}
