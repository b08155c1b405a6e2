// DulDefaultValuesFromDistinctDialog: the variable's settings loaded into
// the boxes, and checked and stored back on OK (with the host's system names
// where the data source's administrator asks for them).
#include "DulDefaultValuesFromDistinctDialog.h"

#include "DulCatalogInfo.h"
#include "DulDataSource.h"
#include "DulMessageBox.h"
#include "DulPromptSqlListVariable.h"
#include "DulVariableControl.h"
#include "VariableTexts.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

const unsigned kTableRequired = 24025;
const unsigned kValueColumnRequired = 24026;
// The five sort texts have consecutive ids in the order of the fallbacks: sort 2 reads 24144 or
// falls back to "Ascending by Description".
const unsigned kFirstSortText = 24142;
const char* const kSortFallbacks[] = {"Ascending by Value", "Descending by Value", "Ascending by Description",
                                      "Descending by Description", "None"};

CString TextOf(const QComboBox& box)
{
    return box.currentText().toUtf8().constData();
}

// A failed query counts as no owners, just like a maximum length of 0.
bool SupportsOwners(DulDataSource& source)
{
    short length = 0;
    return DulSucceeded(source.MaximumTableOwnerNameLength(length)) && length > 0;
}

bool AdminEnabled(DulDataSource& source)
{
    int enabled = 0;
    return DulSucceeded(source.AdminEnabled(enabled)) && enabled;
}

// *CURLIB and *LIBL (stored upper-cased), or no owner at all.
bool IsSpecialOwner(CString& owner)
{
    // The argument itself is changed, so "*libl" comes back as "*LIBL"; ValidateOnOk calls this
    // for that effect alone.
    if (owner.CompareNoCase("*CURLIB") == 0 || owner.CompareNoCase("*LIBL") == 0) {
        owner.MakeUpper();
        return true;
    }
    return owner.IsEmpty();
}

CString FirstRowValue(const DulCatalogInfo& info, unsigned nameId)
{
    CString value;
    int isNull = 1;
    // A failed read, a null and an empty cell all end as the empty text, which callers take as no
    // name found.
    if (info.GetColumnValueAt(0, nameId, isNull, value) != 0 || isNull)
        return CString();
    return value;
}

} // namespace

void DulDefaultValuesFromDistinctDialog::InitializeComboValues(DulDataSource& dataSource)
{
    // Clearing first keeps a repeated call from adding the five entries twice.
    m_sort->clear();
    for (int sort = 0; sort < 5; ++sort)
        m_sort->addItem(ToQt(variable_texts::HostText(kFirstSortText + sort, kSortFallbacks[sort])), sort);
    DulPromptSqlListVariable::AllowedValuesSortType sortType;
    m_variable->SortType(sortType);
    // A sort type outside 0 to 4 is not found and leaves no entry selected; ValidateOnOk then
    // stores 0.
    m_sort->setCurrentIndex(m_sort->findData(static_cast<int>(sortType)));
    CString value, description, member, table, owner, qualifier;
    m_variable->ValueColumnName(value);
    m_variable->DescriptionColumnName(description);
    m_variable->Member(member);
    m_variable->Table(table);
    m_variable->TableOwner(owner);
    m_variable->TableQualifier(qualifier);
    m_member->setEditText(ToQt(member));
    m_table->setEditText(ToQt(table));
    const bool owners = SupportsOwners(dataSource);
    if (owners)
        m_owner->setEditText(ToQt(owner));
    // The stored qualifier goes into both boxes, since MoveSourceControls shows at most one of
    // them; ValidateOnOk picks the one to read through IsPc.
    m_pcPath->setText(ToQt(qualifier));
    m_qualifier->setEditText(ToQt(qualifier));
    if (!AdminEnabled(dataSource)) {
        m_value->setEditText(ToQt(value));
        m_description->setEditText(ToQt(description));
        return;
    }
    // The stored system names shown as the long names the list has.
    m_value->setEditText(ToQt(value));
    m_value->GetName(value);
    // The description's name is also looked up through the value box, as both boxes list the same
    // table's columns.
    m_value->GetName(description);
    m_value->setEditText(ToQt(value));
    m_description->setEditText(ToQt(description));
    const DulCatalogInfo* columns = m_value->CatalogInfo();
    // Without a filled column list the table and owner keep their stored names.
    if (!columns || m_value->count() == 0)
        return;
    CString name;
    int isNull = 1;
    if (columns->TableName(0, isNull, name) == 0 && !isNull)
        m_table->setEditText(ToQt(name));
    // The special libraries and an empty owner stay as stored instead of giving way to the one
    // library found in the first row.
    if (owners && !owner.IsEmpty() && owner.CompareNoCase("*CURLIB") != 0 && owner.CompareNoCase("*LIBL") != 0)
        m_owner->setEditText(ToQt(FirstRowValue(*columns, 11004)));
}

int DulDefaultValuesFromDistinctDialog::Refuse(unsigned textId, QWidget* focus)
{
    DulMessageBox(variable_texts::HostText(textId, ""), MB_OK, nullptr);
    focus->setFocus();
    return 0;
}

// The host's library and file names of the table, from the first row of the
// value box's column list.
void DulDefaultValuesFromDistinctDialog::TakeSystemNames(DulDataSource& dataSource, CString& owner, CString& table)
{
    const DulCatalogInfo* columns = m_value->CatalogInfo();
    if (!AdminEnabled(dataSource) || !columns || m_value->count() == 0)
        return;
    const bool columnList = columns->CatalogInformationType() == DulCatalogInfo::Columns;
    const CString library = FirstRowValue(*columns, columnList ? 11038 : 11044);
    const CString file = FirstRowValue(*columns, columnList ? 11039 : 11043);
    // An ordinary owner gives way to the library of the first row, but *CURLIB, *LIBL and an empty
    // owner stay. The table takes the file name in either case; an empty cell changes nothing.
    if (!IsSpecialOwner(owner) && !library.IsEmpty())
        owner = library;
    if (!file.IsEmpty())
        table = file;
}

int DulDefaultValuesFromDistinctDialog::ValidateOnOk()
{
    DulDataSource* source = FindDataSource();
    // A source that is not found gives 0 without a message, and the dialog stays open.
    if (!source)
        return 0;
    CString qualifier = IsPc(*source) ? CString(m_pcPath->text().toUtf8().constData()) : TextOf(*m_qualifier);
    CString owner = TextOf(*m_owner), table = TextOf(*m_table), value = TextOf(*m_value);
    CString description = TextOf(*m_description);
    // Both required names are checked before the first setter, so a refusal leaves the working
    // variable unchanged.
    if (table.IsEmpty())
        return Refuse(kTableRequired, m_table);
    if (value.IsEmpty())
        return Refuse(kValueColumnRequired, m_value);
    // The owner box may hold text even when the source has no owners; emptying it here keeps that
    // text out of the variable.
    if (!SupportsOwners(*source))
        owner.Empty();
    const bool admin = AdminEnabled(*source);
    m_variable->SetDataSource(m_dataSourceName);
    m_variable->SetTableQualifier(qualifier);
    if (admin) {
        // The reverse of GetName in InitializeComboValues: the boxes show long names, the variable
        // keeps system names.
        m_value->GetSystemName(value);
        if (!description.IsEmpty())
            m_value->GetSystemName(description);
    }
    m_variable->SetValueColumnName(value);
    m_variable->SetDescriptionColumnName(description);
    const QVariant sort = m_sort->currentData();
    m_variable->SetSortType(
        static_cast<DulPromptSqlListVariable::AllowedValuesSortType>(sort.isValid() ? sort.toInt() : 0));
    m_variable->SetMember(TextOf(*m_member));
    if (source->IsKestrovaOdbcDataSource()) {
        // TakeSystemNames returns early when the administrator setting is off, so the upper-casing
        // is done here for both cases.
        IsSpecialOwner(owner);
        TakeSystemNames(*source, owner, table);
    }
    // Owner and table are stored last because TakeSystemNames may have replaced them.
    m_variable->SetTableOwner(owner);
    m_variable->SetTable(table);
    return 1;
}

void DulDefaultValuesFromDistinctDialog::accept()
{
    if (ValidateOnOk() == 1)
        QDialog::accept();
}
