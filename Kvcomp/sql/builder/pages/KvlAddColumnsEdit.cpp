// KvlAddColumnsPage: adding catalog columns (plain or under a set function)
// and COUNT(*), a column's function changed or undone, removing, moving and
// DISTINCT.
#include "KvlAddColumnsPage.h"

#include "BuilderTexts.h"
#include "DulCatalogInfoListCtrl.h"
#include "DulListBoxes.h"
#include "DulMessageBox.h"
#include "DulResultColumn.h"
#include "DulSelectComboBox.h"
#include "DulSelectStatement.h"
#include "DulTableAlias.h"
#include "KvlCatalogListItem.h"
#include "KvlDialogAttributes.h"
#include "KvlExpressionBuilder.h"
#include "KvlMultiStringListItem.h"
#include "KvlQueryListCtrl.h"
#include "KvlSubQuery.h"
#include "SqlNames.h"

#include <DulCatalogInfo.h>
#include <DulDataSource.h>
#include <DulDataSourceReference.h>
#include <DulDataSourceReferenceCore.h>
#include <DulSqlObject.h>
#include <DulString.h>
#include <KvQtString.h>
#include <KvWnd.h>
#include <KvlListCtrl.h>
#include <KvlSelectItem.h>

#include <QCheckBox>

#include <algorithm>
#include <vector>

namespace {

// Changes the select list of the first subquery and the list control that mirrors it row for row.
// A list row is used directly as the select list index, so every operation must change both sides
// in step. Adding goes through AddSelectItem and then ShowAddedRows, changing a function through
// EditColumn and RefreshRow, and a change that succeeds marks the page modified. The sheet is told
// when the list turns from empty to filled or back, and the DISTINCT box is switched by what the
// columns allow.
const unsigned kNotUnderDistinct = 18042;

DulDataSource* SourceOf(const DulSelectStatement& statement)
{
    // The first data source stands for the whole statement; without one the callers get null.
    const DulDataSourceReference* reference = statement.GetDataSourceAt(0);
    return reference != nullptr ? (*reference)->DataSource() : nullptr;
}

} // namespace

void KvlAddColumnsPage::OnAdd()
{
    AddColumns(DulSelectClause::NoFunction);
}

// A name with a leading blank reaches SQL only in double quotes; a name the
// catalog gives already enclosed stays as it is when it is one quoted name.
bool KvlAddColumnsPage::CatalogColumnText(int entry, const CString& prefix, CString& text, bool& allowed)
{
    const DulCatalogInfo* info = m_columns->CatalogInfo();
    const auto* item = dynamic_cast<const KvlCatalogListItem*>(m_columns->GetListItem(entry));
    if (info == nullptr || item == nullptr)
        return false;
    const long row = item->Row();
    int isNull = 0;
    CString name;
    info->ActualColumnNameString(row, isNull, name);
    // The flag starts at 1, so the column is ruled out only when the call returns 0 and also sets
    // the flag to 0.
    int allowFlag = 1;
    allowed = info->ColumnAllowListOfUniqueValues(row, isNull, allowFlag) != 0 || allowFlag != 0;
    // This is a refusal only while DISTINCT is on. Otherwise the column is accepted, and
    // AddColumns uses allowed to switch the box off.
    if (!allowed && Distinct()) {
        DulMessageBox(builder_texts::Text(kNotUnderDistinct, name), MB_OK, KvWnd(this));
        return false;
    }
    if (!name.IsEmpty() && name.Left(1) == DulSqlObject::SqlBlank().Left(1)) {
        DulString quoted(name);
        quoted.AddQuotes('"');
        name = quoted;
    } else {
        QuoteAS400Name(name, SourceOf(m_statement));
    }
    // Catches names with variant characters that the steps above left unquoted. The test for one
    // quoted name keeps quotes from being put round a name that already has them.
    if (!IsOneQuotedName(name, '"') && HasVariantCharacters(name)) {
        DulString quoted(name);
        quoted.AddQuotes('"');
        name = quoted;
    }
    text = prefix + name;
    // Runs last because it works on the finished text, with prefix and quotes in place.
    KvlExpressionBuilder::MakeDateColumn(text, m_columns->CatalogInfo(), row);
    return true;
}

void KvlAddColumnsPage::AddColumns(DulSelectClause::ColumnFunction function)
{
    CUIntArray selected;
    const int count = m_columns->GetSelections(selected);
    if (count < 1)
        return;
    // From here to EndWaiting there is no return: a column that fails is skipped with continue, so
    // the sheet's wait count stays balanced.
    BeginWaiting();
    const int at = InsertIndex(*m_added);
    const bool wasEmpty = m_added->GetItemCount() == 0;
    const DulTableAlias* alias = m_statement.SubQueryAt(0).FromClause().GetTableAt(m_tables->currentIndex());
    // With alias A the column NAME becomes A.NAME; without a table it stays unprefixed.
    const CString prefix = alias != nullptr ? (*alias)->Alias() + "." : CString();
    std::vector<int> entries(selected.GetData(), selected.GetData() + count);
    // The entries are inserted from last to first at the same index, each pushing the earlier ones
    // down, so they end up in catalog order. Entries 2, 5 and 7 with at 4 go in as 7, 5, 2 and
    // stand as 2, 5, 7 at indexes 4 to 6. A failed entry takes no index, so the new columns stay
    // contiguous.
    std::sort(entries.begin(), entries.end());
    int added = 0;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        CString text;
        bool allowed = true;
        if (!CatalogColumnText(*entry, prefix, text, allowed))
            continue;
        DulSqlError& error = m_statement.AddSelectItem(text, function, 0, nullptr, at, 1, Distinct() ? 1 : 0);
        if (error.HasError()) {
            ReportError(error);
            continue;
        }
        ++added;
        if (!allowed)
            GetDlgItem(IDC_DISTINCT)->setEnabled(false);
    }
    if (added > 0) {
        SetModified(TRUE);
        ShowAddedRows(at, added, wasEmpty);
    }
    EndWaiting();
}

void KvlAddColumnsPage::ShowAddedRows(int at, int count, bool wasEmpty)
{
    m_added->setUpdatesEnabled(false);
    if (wasEmpty)
        TellSheet();
    // Goes upwards so that the rows before each new one are already in place.
    for (int row = at; row < at + count; ++row)
        GetListItemText(row, *m_added);
    m_added->SetCurSel(at + count - 1);
    OnSelchangeAddedColumnsLc();
    m_added->setUpdatesEnabled(true);
    m_added->viewport()->update();
    m_added->setFocus();
}

void KvlAddColumnsPage::OnCount()
{
    const int at = InsertIndex(*m_added);
    DulSqlError& error = m_statement.AddSelectItem(CString(), DulSelectClause::Count, 0, nullptr, at, 0, 1);
    if (error.HasError()) {
        ReportError(error);
        return;
    }
    SetModified(TRUE);
    // Passing false keeps ShowAddedRows from telling the sheet; the count below decides that once
    // the row is in the list.
    ShowAddedRows(at, 1, false);
    if (m_added->GetItemCount() == 1)
        TellSheet();
}

void KvlAddColumnsPage::OnAggregate(int id)
{
    const DulSelectClause::ColumnFunction function = id == IDC_SUM   ? DulSelectClause::Sum
                                                     : id == IDC_AVG ? DulSelectClause::Average
                                                     : id == IDC_MIN ? DulSelectClause::Minimum
                                                                     : DulSelectClause::Maximum;
    CUIntArray selected;
    // Selected catalog columns take precedence over a selected added column. Without them the
    // button is a toggle: Sum on a column already under Sum takes the function away.
    if (m_columns->GetSelections(selected) > 0)
        AddColumns(function);
    else if (SelectedRow() >= 0)
        EditColumn(GetColumnFunction() == function ? DulSelectClause::NoFunction : function);
}

void KvlAddColumnsPage::EditColumn(DulSelectClause::ColumnFunction function)
{
    const int row = SelectedRow();
    DulSelectClause& select = m_statement.SubQueryAt(0).SelectClause();
    DulSqlError* error = select.SetColumnFunctionAt(row, function, 0);
    if (error != nullptr && error->HasError()) {
        ReportError(*error);
        return;
    }
    DulResultColumn* column = select.ColumnAt(row);
    if (column != nullptr && !column->SelectItem()->Name().IsEmpty() && function != DulSelectClause::NoFunction) {
        DulString name(column->SelectItem()->Name());
        // Comes after SetColumnFunctionAt, because the name is changed only for a column that is
        // no longer simple, and before RefreshRow, so that the row shows the new name.
        ValidateColumnName(m_statement, *column, name);
        column->SelectItem()->SetName(name);
    }
    RefreshRow(row);
    SetModified(TRUE);
    m_added->setUpdatesEnabled(false);
    OnSelchangeAddedColumnsLc();
    m_added->setUpdatesEnabled(true);
    m_added->setFocus();
}

void KvlAddColumnsPage::RefreshRow(int row)
{
    auto* item = dynamic_cast<KvlMultiStringListItem*>(m_added->GetListItem(row));
    const DulResultColumn* column = m_statement.SubQueryAt(0).SelectClause().GetColumnAt(row);
    if (item == nullptr || column == nullptr)
        return;
    CStringArray texts;
    ColumnTexts(*column, m_attributes.ShowDescriptions() ? 1 : 0, texts);
    // Reads texts 0 to 2, so ColumnTexts has to deliver at least three.
    for (int field = 0; field < 3; ++field)
        item->ReplaceField(texts[field], field);
    KvlListRedrawItemText(*m_added, row);
    m_added->viewport()->update();
}

void KvlAddColumnsPage::ValidateColumnName(DulSelectStatement& statement, const DulResultColumn& column,
                                           DulString& name)
{
    // Only a name that still equals the column's system name, ignoring case, is replaced. A column
    // SALARY put under a function while still named SALARY gets a made name; one named TOTAL keeps
    // it.
    const DulColumnReference* first = column.GetColumnReferenceAt(0);
    if (column.IsSimpleColumn() || first == nullptr || name.CompareNoCase((*first)->ColumnSystemName()) != 0)
        return;
    CString made, heading;
    statement.MakeDefaultItemNames(column, made, heading);
    CString unique;
    statement.MakeItemName(made, unique, 30, 0);
    name = DulString(unique);
}

void KvlAddColumnsPage::OnRemove()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    SetModified(TRUE);
    m_statement.DeleteSelectItemAt(row, 1);
    KvlListDeleteItem(*m_added, row);
    // Asked after the deletion, so that only the remaining columns count.
    if (!m_statement.SubQueryAt(0).SelectClause().ColumnDisallowsDistinct())
        GetDlgItem(IDC_DISTINCT)->setEnabled(true);
    // Selects the row that moved up, or the new last row: removing row 3 of rows 0 to 3 selects 2.
    // Removing the only row gives -1.
    m_added->SetCurSel(std::min(row, m_added->GetItemCount() - 1));
    if (m_added->GetItemCount() == 0) {
        m_columns->setFocus();
        TellSheet();
    }
    EnableAddButtons();
}

void KvlAddColumnsPage::OnMoveUp()
{
    const int row = SelectedRow();
    // The first row has nowhere to go, and a negative row for no selection fails the same test.
    if (row > 0)
        OnMoveColumn(row & 0xFFFF, (row - 1) & 0xFFFF);
}

void KvlAddColumnsPage::OnMoveDown()
{
    const int row = SelectedRow();
    if (row >= 0 && row < m_added->GetItemCount() - 1)
        OnMoveColumn(row & 0xFFFF, (row + 1) & 0xFFFF);
}

// Both the list and the select list lower a target below the source by one,
// so the column lands on the target row.
void KvlAddColumnsPage::OnMoveColumn(int from, int to)
{
    if (from == to)
        return;
    // Moving 2 to 3 passes 4, which both calls lower to 3. A move up, such as 3 to 2, is passed
    // unchanged.
    if (from < to)
        ++to;
    m_added->MoveItem(from, to);
    m_statement.MoveSelectItem(from, to);
    OnSelchangeAddedColumnsLc();
    SetModified(TRUE);
    m_added->viewport()->update();
}

void KvlAddColumnsPage::OnDistinctSelect()
{
    if (GetDlgItem<QCheckBox>(IDC_DISTINCT)->isChecked())
        m_statement.SetSelectDistinctRows(0);
    else
        m_statement.SetSelectAllRows(0);
    SetModified(TRUE);
}
