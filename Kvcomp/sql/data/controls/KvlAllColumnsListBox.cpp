// KvlAllColumnsListBox: catalog and select modes of the list box.
#include "KvlAllColumnsListBox.h"

#include "DulCatalogInfo.h"
#include "DulDataSource.h"
#include "DulFromClause.h"
#include "DulPreParser.h"
#include "DulResultColumn.h"
#include "DulSelectClause.h"
#include "DulSelectStatement.h"
#include "DulTableAlias.h"
#include "DulWaitCursor.h"
#include "KvlResultColumnTexts.h"
#include "KvlSubQuery.h"

// Shows either catalog rows or the result columns of a select clause in one list box, with
// m_selectMode deciding where texts and types come from. The two kinds of refresh set the mode and
// refill the list, while Initialize only stores the clauses and sets up the base. Select entries
// hold just a column number, and their texts are read from the clause on demand. The clauses are
// plain pointers, so they must outlive their use here.
KvlAllColumnsListBox::KvlAllColumnsListBox(QWidget* parent) : DulCatalogInfoListBox(parent) {}

KvlAllColumnsListBox::~KvlAllColumnsListBox() = default;

void KvlAllColumnsListBox::Initialize(const DulSelectClause* select, const DulFromClause* from,
                                      DulDataSource* dataSource, DrawInfo kind, const CString& nullText,
                                      int descriptionFirst)
{
    m_select = select;
    m_from = from;
    // Kept here as well as passed to the base, because ItemText needs it in select mode.
    m_descriptionFirst = descriptionFirst;
    DulCatalogInfoListBox::Initialize(dataSource, kind, nullText, descriptionFirst);
}

void KvlAllColumnsListBox::Initialize(const DulSelectStatement* statement, DulDataSource* dataSource, DrawInfo kind,
                                      const CString& nullText, int descriptionFirst)
{
    KvlSubQuery& main = statement->SubQueryAt(0);
    // Both pointers lead into the statement, which must not be null and must stay alive while the
    // list uses them.
    Initialize(&main.SelectClause(), main.GetFromClause(), dataSource, kind, nullText, descriptionFirst);
}

DataEngineReturnStatus KvlAllColumnsListBox::RefreshCatalogInfo(const DulString& qualifier, const DulString& owner,
                                                                const DulString& table, const DulString& member,
                                                                const DulString& column, DrawInfo kind)
{
    // Select entries hold result column numbers, which would mean nothing as catalog rows, so they
    // go before the mode changes.
    if (m_selectMode)
        ClearCatalogInfo();
    m_selectMode = false;
    return DulCatalogInfoListBox::RefreshCatalogInfo(qualifier, owner, table, member, column, kind,
                                                     TableTypeTableView);
}

void KvlAllColumnsListBox::RefreshSelectInfo(const DulSelectClause* select)
{
    m_select = select;
    // Set before entries are added, because their display text comes from ItemText, which branches
    // on the mode.
    m_selectMode = true;
    DulWaitCursor wait;
    setUpdatesEnabled(false);
    ClearCatalogInfo();
    // A null clause leaves the list empty. The column number stored with each entry is what
    // ItemText looks up later.
    for (int i = 0; m_select != nullptr && i < m_select->GetNumberOfColumns(); ++i)
        InsertEntry(-1, QString(), QVariant::fromValue<qlonglong>(i));
    setUpdatesEnabled(true);
    viewport()->update();
}

void KvlAllColumnsListBox::RefreshSelectInfo(const DulSelectStatement* statement)
{
    KvlSubQuery& main = statement->SubQueryAt(0);
    // The overload taking a clause leaves m_from alone, so it is replaced here.
    m_from = main.GetFromClause();
    RefreshSelectInfo(&main.SelectClause());
}

void KvlAllColumnsListBox::ItemText(int index, CString& text) const
{
    if (!m_selectMode) {
        DulCatalogInfoListBox::ItemText(index, text);
        return;
    }
    const QListWidgetItem* entry = item(index);
    // The column is found by the number in the entry's data, not by its row. A missing entry,
    // clause or column gives an empty text.
    const DulResultColumn* column =
        entry != nullptr && m_select != nullptr ? m_select->GetColumnAt(entry->data(Qt::UserRole).toInt()) : nullptr;
    if (column == nullptr) {
        text.Empty();
        return;
    }
    const CString name = KvlResultColumnTexts::Name(*column, 0);
    const CString description = KvlResultColumnTexts::Description(*column, name, 0);
    text = m_descriptionFirst ? description + "\t" + name : name + "\t" + description;
    text = DulPreParser().AddInternationalSeparators(text);
}

void KvlAllColumnsListBox::GetColumnAt(int i, CString& text) const
{
    text = KvlResultColumnTexts::ListColumnText(m_selectMode, m_select, CatalogInfo(), i);
}

void KvlAllColumnsListBox::GetAliasedColumn(int i, CString& text, int table) const
{
    GetColumnAt(i, text);
    // Select mode, or having no FROM clause, leaves the plain column text without an alias.
    if (!m_selectMode && m_from != nullptr)
        text = KvlResultColumnTexts::AliasedColumn(text, *m_from, table, DataSource());
}

SqlDataType KvlAllColumnsListBox::ResultType(int i) const
{
    if (!m_selectMode)
        return DulCatalogInfoListBox::ResultType(i);
    DulResultColumn* column = m_select != nullptr ? m_select->ColumnAt(i) : nullptr;
    // SqlChar is the answer when there is no clause or no such column.
    return column != nullptr ? column->GetResultType() : SqlChar;
}
