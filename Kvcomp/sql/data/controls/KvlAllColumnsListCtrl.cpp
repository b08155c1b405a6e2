// KvlAllColumnsListCtrl: catalog and select modes, texts and headings.
#include "KvlAllColumnsListCtrl.h"

#include "DulCatalogInfo.h"
#include "DulColumnWidths.h"
#include "DulDataSource.h"
#include "DulFromClause.h"
#include "DulResultColumn.h"
#include "DulSelectClause.h"
#include "DulSelectStatement.h"
#include "DulTableAlias.h"
#include "DulWaitCursor.h"
#include "KvlMultiStringListItem.h"
#include "KvlResultColumnTexts.h"
#include "KvlSubQuery.h"

#include <KvlMessageText.h>

namespace {

// Fills a multi-column list control from the catalog or from a select clause, and manages its
// headings and column count. The last refresh decides the mode, and the clauses stored by
// Initialize or a refresh are borrowed pointers that must stay valid. In select mode AddItem works
// out an entry's texts once, when it is added, whereas GetColumnAt and ResultType go back to the
// clause; after a change to the clause the list needs another refresh to show it.
const UINT kColumnImage = 16909;
const unsigned kNameHeading = 16847, kDescriptionHeading = 16818;
const unsigned kTypeHeading = 16845, kSizeHeading = 16859, kScaleHeading = 16828;

} // namespace

KvlAllColumnsListCtrl::KvlAllColumnsListCtrl(QWidget* parent) : DulCatalogInfoListCtrl(parent) {}

KvlAllColumnsListCtrl::~KvlAllColumnsListCtrl() = default;

void KvlAllColumnsListCtrl::Initialize(const DulSelectClause* select, const DulFromClause* from,
                                       DulDataSource* dataSource, DrawInfo kind, const CString& nullText,
                                       int descriptionFirst, int useRolapNames)
{
    m_select = select;
    m_from = from;
    // Affects only the names that AddItem builds in select mode.
    m_useRolapNames = useRolapNames;
    DulCatalogInfoListCtrl::Initialize(dataSource, kind, nullText, descriptionFirst);
}

void KvlAllColumnsListCtrl::Initialize(const DulSelectStatement* statement, DulDataSource* dataSource, DrawInfo kind,
                                       const CString& nullText, int descriptionFirst, int useRolapNames)
{
    KvlSubQuery& main = statement->SubQueryAt(0);
    Initialize(&main.SelectClause(), main.GetFromClause(), dataSource, kind, nullText, descriptionFirst,
               useRolapNames);
}

DataEngineReturnStatus KvlAllColumnsListCtrl::RefreshCatalogInfo(const DulString& qualifier, const DulString& owner,
                                                                 const DulString& table, const DulString& member,
                                                                 const DulString& column, DrawInfo kind)
{
    // Entries of result columns are dropped before catalog rows arrive; a list already in catalog
    // mode is left to the base method.
    if (m_selectMode)
        ClearCatalogInfo();
    m_selectMode = false;
    return DulCatalogInfoListCtrl::RefreshCatalogInfo(qualifier, owner, table, member, column, kind,
                                                      TableTypeTableView);
}

void KvlAllColumnsListCtrl::RefreshSelectInfo(const DulSelectClause* select)
{
    m_select = select;
    // AddItem branches on the mode, so with the flag still false the loop below would add catalog
    // rows instead.
    m_selectMode = true;
    DulWaitCursor wait;
    // Painting is held off during the refill and must be switched on again below, or the list
    // would stay frozen.
    setUpdatesEnabled(false);
    ClearCatalogInfo();
    for (int i = 0; m_select != nullptr && i < m_select->GetNumberOfColumns(); ++i)
        AddItem(i);
    setUpdatesEnabled(true);
    viewport()->update();
}

void KvlAllColumnsListCtrl::RefreshSelectInfo(const DulSelectStatement* statement)
{
    KvlSubQuery& main = statement->SubQueryAt(0);
    m_from = main.GetFromClause();
    RefreshSelectInfo(&main.SelectClause());
}

int KvlAllColumnsListCtrl::AddItem(int i)
{
    if (!m_selectMode)
        return DulCatalogInfoListCtrl::AddItem(i);
    // A missing clause or column inserts nothing and gives -1.
    const DulResultColumn* column = m_select != nullptr ? m_select->GetColumnAt(i) : nullptr;
    if (column == nullptr)
        return -1;
    const CString name = KvlResultColumnTexts::Name(*column, m_useRolapNames);
    // The description is worked out with the name as input, so the name has to come first.
    const CString description = KvlResultColumnTexts::Description(*column, name, 1);
    CStringArray texts;
    texts.Add(DescriptionFirst() ? description : name);
    texts.Add(DescriptionFirst() ? name : description);
    // The list receives a raw pointer, so the item is first stored in OwnedItems, which keeps it
    // alive; the object stays in place even if the container moves its unique_ptrs.
    OwnedItems().push_back(std::make_unique<KvlMultiStringListItem>(texts, i, kColumnImage));
    // With 3 entries present, 3 is passed on as the position, while 5 is past the end and becomes
    // -1.
    return KvlListInsertItem(*this, OwnedItems().back().get(), i <= GetItemCount() ? i : -1, UseImages());
}

void KvlAllColumnsListCtrl::GetColumnAt(int i, CString& text) const
{
    text = KvlResultColumnTexts::ListColumnText(m_selectMode, m_select, CatalogInfo(), i);
}

void KvlAllColumnsListCtrl::GetAliasedColumn(int i, CString& text, int table) const
{
    GetColumnAt(i, text);
    // Only catalog names are qualified; without a FROM clause the name stays as GetColumnAt gave
    // it.
    if (!m_selectMode && m_from != nullptr)
        text = KvlResultColumnTexts::AliasedColumn(text, *m_from, table, DataSource());
}

SqlDataType KvlAllColumnsListCtrl::ResultType(int i) const
{
    if (!m_selectMode)
        return DulCatalogInfoListCtrl::ResultType(i);
    DulResultColumn* column = m_select != nullptr ? m_select->ColumnAt(i) : nullptr;
    return column != nullptr ? column->GetResultType() : SqlChar;
}

void KvlAllColumnsListCtrl::AddColumnIndex(int fieldIndex)
{
    // Names KvlQueryListCtrl outright to step over the override in DulCatalogInfoListCtrl.
    // RedrawColumns does the opposite and calls that override by name.
    KvlQueryListCtrl::AddColumnIndex(fieldIndex);
}

void KvlAllColumnsListCtrl::SetColumnHeading(int columns, const CString& key)
{
    // Headings and default widths are parallel arrays, so each heading added needs its width at
    // the same position. 3 or 4 columns also get all five headings.
    CUIntArray headings;
    headings.Add(DescriptionFirst() ? kDescriptionHeading : kNameHeading);
    headings.Add(DescriptionFirst() ? kNameHeading : kDescriptionHeading);
    CUIntArray defaults;
    defaults.Add(98);
    defaults.Add(98);
    if (columns > 2) {
        headings.Add(kTypeHeading);
        headings.Add(kSizeHeading);
        headings.Add(kScaleHeading);
        defaults.Add(60);
        defaults.Add(34);
        defaults.Add(41);
    }
    SetListHeading(*this, headings, key, defaults, 1, kDescriptionHeading, 0);
}

void KvlAllColumnsListCtrl::RedrawColumns(int columns)
{
    const int shown = TotalColumns();
    if (shown == columns)
        return;
    // Only a list now showing 2 or 5 columns is changed; with another count the call does nothing.
    if (shown == 2) {
        ClearColumnIndexes();
        for (int field = 0; field < columns; ++field)
            DulCatalogInfoListCtrl::AddColumnIndex(field);
        const unsigned headings[] = {kTypeHeading, kSizeHeading, kScaleHeading};
        // Going from 2 to 5 adds columns 2, 3 and 4 with headings 0, 1 and 2; the bound of 5 keeps
        // the index inside the array.
        for (int column = 2; column < columns && column < 5; ++column)
            InsertColumn(column, KvlLoadResourceString(headings[column - 2]), 100);
    } else if (shown == 5 && columns < 5) {
        // Cutting the model's count drops the rightmost columns, so 5 to 2 leaves columns 0 and 1;
        // at least one is kept. The field indexes are then rebuilt to match.
        Model()->SetColumnCount(std::max(columns, 1));
        ClearColumnIndexes();
        for (int field = 0; field < columns; ++field)
            DulCatalogInfoListCtrl::AddColumnIndex(field);
    }
}
