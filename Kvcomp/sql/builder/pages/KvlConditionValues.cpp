// KvlConditionBuilder: the allowed values of the selected column in the
// value combos (read once per column, with their descriptions), the mask
// they are shown with, and a picked entry as the value text.
#include "KvlConditionBuilder.h"

#include "DulAllowedValues.h"
#include "DulCatalogInfo.h"
#include "DulColumnReference.h"
#include "DulColumnReferenceCore.h"
#include "DulEditMaskManager.h"
#include "DulMessageBox.h"
#include "DulOwnerDrawComboBox.h"
#include "DulProfileInfo.h"
#include "DulResultColumn.h"
#include "DulSelectDataSource.h"
#include "DulSelectStatement.h"
#include "DulShortDateFormat.h"
#include "DulStatusDialog.h"
#include "DulTableAlias.h"
#include "KvlAllColumnsListCtrl.h"
#include "KvlCatalogListItem.h"
#include "KvlExpressionBuilder.h"
#include "KvlMultiStringListItem.h"
#include "KvlSubQuery.h"
#include "SqlNames.h"

#include <DulString.h>
#include <KvQtString.h>
#include <KvWnd.h>

#include <QStringList>

#include <algorithm>

namespace {

// Supplies the value combos with the allowed values of the selected column. The selected row is
// first resolved to a table, a column and a type, from the catalog for a FROM table or from the
// select list for table entry 0; the data source then reads the values, and they are formatted
// with a mask for the type. A loaded flag for each combo prevents a second read. Entries may hold
// a description and a value parted by a tab, and picking one reduces it to the value.
const unsigned kListAvailable = 11029;
const unsigned kAllowReturnValues = 11042;
const int kBlockRows = 50;
const long kStatusDelay = 10;

// A catalog row offers a list when it says one is kept, or does not refuse
// returning values.
bool CatalogRowOffersList(const DulCatalogInfo& rows, long row)
{
    int isNull = 1;
    short available = 0;
    // A positive answer here settles it, and the second field is not read.
    if (rows.GetColumnValueAt(row, kListAvailable, isNull, available) == 0 && !isNull && available != 0)
        return true;
    CString allow;
    isNull = 1;
    // A field that cannot be read or is null is no refusal, so a list is offered; a field that is
    // present must be Y in either case.
    if (rows.GetColumnValueAt(row, kAllowReturnValues, isNull, allow) != 0 || isNull)
        return true;
    allow.TrimLeft();
    allow.TrimRight();
    return allow.CompareNoCase("Y") == 0;
}

// A host name as the data source's AllowedValues takes it.
CString HostName(const DulString& name, DulDataSource* source)
{
    CString text(name);
    text.TrimRight();
    // An empty name stays empty rather than being passed on for quoting.
    if (!text.IsEmpty())
        QuoteAS400Name(text, source);
    return text;
}

// Names and type of the column whose values are read. The type only chooses the mask, and its
// character default leads to no mask.
struct ValuesPlace {
    CString qualifier, owner, table, member, column;
    SqlDataType type = SqlChar;
};

} // namespace

// Tells whether the selected column can have a value list, without reading any values. Table
// entries above 0 are judged by their catalog row; entry 0 shows result columns, where only a
// simple column that allows a value list qualifies.
bool KvlConditionBuilder::OffersAllowedValues() const
{
    const int selected = m_columns->GetCurSel();
    if (selected < 0)
        return false;
    KvlListItem* item = m_columns->GetListItem(selected);
    if (m_tables->currentIndex() > 0) {
        const auto* catalogItem = dynamic_cast<KvlCatalogListItem*>(item);
        const DulCatalogInfo* rows = m_columns->CatalogInfo();
        return catalogItem != nullptr && rows != nullptr && CatalogRowOffersList(*rows, catalogItem->Row());
    }
    const auto* resultItem = dynamic_cast<KvlMultiStringListItem*>(item);
    // The physical order, not the row's place in the list, is the index into the select clause.
    const DulResultColumn* column =
        resultItem != nullptr ? m_statement->SubQueryAt(0).SelectClause().ColumnAt(resultItem->GetPhysicalOrder())
                              : nullptr;
    return column != nullptr && column->IsSimpleColumn() && column->AllowsValueList();
}

// Answers 1 when the combo has been filled, now or earlier, and 0 when the column cannot be
// resolved, no data source is found or the read fails. A cancelled read also answers 1.
int KvlConditionBuilder::RefreshAllowedValues(unsigned which)
{
    // Each combo has its own flag, so filling the first does not mark the second as filled.
    int& loaded = which == 0 ? m_value1Loaded : m_value2Loaded;
    if (loaded)
        return 1;
    DulDataSource* source = nullptr;
    ValuesPlace place;
    if (!AllowedValuesPlace(place.qualifier, place.owner, place.table, place.member, place.column, place.type))
        return 0;
    // The mask is allocated through this local manager, so it is used only within this call.
    DulEditMaskManager masks;
    DulEditMask* mask = GetAllowedValuesMask(masks, place.type);
    DulOwnerDrawComboBox& combo = ValueCombo(which);
    // Clearing an editable combo also empties its edit field, so the typed text is saved and put
    // back.
    const QString typed = combo.currentText();
    combo.clear();
    combo.ClearTabStops();
    combo.setEditText(typed);
    if (!GetSelectDataSource(m_statement, source) || source == nullptr)
        return 0;
    DulAllowedValues* values = nullptr;
    DataEngineReturnStatus status;
    {
        DulStatusDialog statusWindow(KvWidget(m_parent), nullptr, nullptr, nullptr, kStatusDelay, 0);
        status = source->AllowedValues(place.qualifier, place.owner, place.table, place.member, place.column, "", "",
                                       values, 0, -1, kBlockRows, 0, &statusWindow, 0,
                                       DulDataSource::SortValueAscending);
    }
    // A cancelled read is not an error: the rows fetched so far are still shown.
    if (status != Success && status != SuccessWithInfo && status != Cancelled) {
        CString text;
        source->DataSourceError().Message(text);
        DulMessageBox(text, MB_OK, m_parent);
        return 0;
    }
    FillAllowedValues(combo, *values, mask);
    // Filling an empty combo can make its first entry current and replace the typed text, so it is
    // restored once more.
    combo.setEditText(typed);
    // After a cancelled read the flag stays off, and the next request reads the values again.
    if (status != Cancelled)
        loaded = 1;
    return 1;
}

// Turns the rows into combo entries, a description, a tab and the value where a description
// exists, else the value alone. The first column's greatest width in characters is tracked on the
// way to place the tab stop.
void KvlConditionBuilder::FillAllowedValues(DulOwnerDrawComboBox& combo, const DulAllowedValues& values,
                                            DulEditMask* mask)
{
    int longest = 0;
    QStringList entries;
    for (long row = 0; values.RowExists(row, 0) == DataEngineReturnStatus::RowExists; ++row) {
        int isNull = 0;
        CString value;
        values.AllowedValue(row, isNull, value, mask, -1);
        value.TrimRight();
        // Null values and values of blanks only get no entry.
        if (isNull || value.IsEmpty())
            continue;
        // A leading blank is part of the value, but FormatField trims its input. Quoted, ' A'
        // passes through as one literal and keeps the blank.
        if (value[0] == ' ') {
            DulString quoted(value);
            quoted.AddQuotes('\'');
            value = quoted;
        }
        CString description;
        isNull = 1;
        values.ValueDescription1(row, isNull, description);
        description.TrimRight();
        if (!isNull && !description.IsEmpty()) {
            entries << QString::fromUtf8(static_cast<const char*>(description + "\t" + value));
            // Only text that stands in the first column counts, so a value that follows a
            // description is not measured.
            longest = std::max(longest, description.GetLength());
        } else {
            entries << QString::fromUtf8(static_cast<const char*>(value));
            longest = std::max(longest, value.GetLength());
        }
    }
    // In one change of the list: one by one, each entry costs the list a change of its own.
    combo.AddItems(entries);
    // One character beyond the longest text keeps the columns apart: with a longest text of 12 the
    // stop is at 13.
    combo.SetCharacterTabStops(longest + 1);
}

// Resolves the selected row to the names AllowedValues needs. False means no row is selected, its
// item or table is not available, or the result column is not a simple column with a reference.
// The outputs may be partly set by then, so they count only after true.
bool KvlConditionBuilder::AllowedValuesPlace(CString& qualifier, CString& owner, CString& table, CString& member,
                                             CString& column, SqlDataType& type) const
{
    const int selected = m_columns->GetCurSel();
    if (selected < 0)
        return false;
    KvlSubQuery& query = m_statement->SubQueryAt(0);
    DulDataSource* source = m_statement->DataSource();
    KvlListItem* item = m_columns->GetListItem(selected);
    const DulTableAlias* alias = nullptr;
    const int t = m_tables->currentIndex();
    if (t > 0) {
        const auto* catalogItem = dynamic_cast<KvlCatalogListItem*>(item);
        const DulCatalogInfo* rows = m_columns->CatalogInfo();
        // Entry 0 is the result columns, so entry 1 is table 0 of the FROM clause.
        alias = query.FromClause().GetTableAt(t - 1);
        if (catalogItem == nullptr || rows == nullptr || alias == nullptr)
            return false;
        int isNull = 0;
        CString name;
        rows->ActualColumnNameString(catalogItem->Row(), isNull, name);
        column = HostName(DulString(name), source);
        CString dated = column;
        // The column text is replaced only when MakeDateColumn accepts the row; the copy keeps the
        // plain name otherwise.
        if (KvlExpressionBuilder::MakeDateColumn(dated, m_columns->CatalogInfo(), catalogItem->Row()))
            column = dated;
        // The type is taken from the final column text, after any date rewriting, and falls back
        // to character when that text does not parse.
        DulResultColumn result(column, &query.FromClause());
        type = result.GetSqlError()->HasError() ? SqlChar : result.GetResultType();
    } else {
        const auto* resultItem = dynamic_cast<KvlMultiStringListItem*>(item);
        const DulResultColumn* result =
            resultItem != nullptr ? query.SelectClause().ColumnAt(resultItem->GetPhysicalOrder()) : nullptr;
        if (result == nullptr || !result->IsSimpleColumn() || result->GetNumberOfColumnReferences() == 0)
            return false;
        const DulColumnReference* reference = result->GetColumnReferenceAt(0);
        column = HostName((*reference)->ColumnName(), source);
        // A result column names its own table through its reference, as table entry 0 stands for
        // no single table.
        alias = (*reference)->GetTableAlias();
        type = m_columns->ResultType(resultItem->GetPhysicalOrder());
    }
    const DulTableReferenceCore& reference = *(*alias)->TableReference().operator->();
    qualifier = HostName(reference.Qualifier(), source);
    owner = HostName(reference.Owner(), source);
    table = HostName(reference.TableName(), source);
    member = HostName(reference.Member(), source);
    return true;
}

DulEditMask* KvlConditionBuilder::GetAllowedValuesMask(DulEditMaskManager& masks, SqlDataType type)
{
    switch (type) {
    case SqlBigInt:
    case SqlDecimal:
    case SqlDouble:
    case SqlFloat:
    case SqlInteger:
    case SqlNumeric:
    case SqlReal:
    case SqlSmallInt:
    case SqlTinyInt: {
        // The mask follows the user's number settings: with leading zeros on and a decimal comma
        // the text is 0 followed by a comma.
        const CString text = CString(DulProfileInfo::LeadFractionsWithZero() ? "0" : "#") +
                             DulProfileInfo::DecimalSeparator();
        DulEditMask* mask = nullptr;
        masks.AllocateMask(mask, text, DulEditMask::Numeric, "NULL", 0, CString(), CString());
        return mask;
    }
    case SqlDate: {
        CString format;
        GetExtendedWinIniShortDateFormat(format);
        // Dates are shown in the user's short date format.
        return masks.AllocateInternalMask(format, DulEditMask::Date);
    }
    case SqlTime:
    case SqlTimeStamp: {
        DulEditMask* mask = nullptr;
        masks.AllocateMask(mask, type == SqlTime ? DulEditMask::Time : DulEditMask::TimeStamp);
        return mask;
    }
    default:
        return nullptr;
    }
}

// Replaces a picked entry by its value, in the list and in the edit field alike. Picking the same
// entry again changes nothing more: its tab is gone, and a text that was quoted here is recognised
// as one literal.
void KvlConditionBuilder::SelchangeExpression(unsigned which)
{
    DulOwnerDrawComboBox& combo = ValueCombo(which);
    const int entry = combo.currentIndex();
    if (entry < 0)
        return;
    CString text;
    combo.ItemText(entry, text);
    if (const int tab = text.Find('\t'); tab >= 0)
        text = text.Mid(tab + 1);
    const CString& separator = DulProfileInfo::ListSeparator();
    // A value holding the separator stays one item of an IN list; only one
    // well-formed literal counts as already quoted.
    if (!separator.IsEmpty() && text.Find(separator) >= 0 && !IsOneQuotedName(text, '\'')) {
        DulString quoted(text);
        quoted.AddQuotes('\'');
        text = quoted;
    }
    // The entry is rewritten before the edit field, so both end with the same text and the
    // description is no longer shown for it.
    combo.setItemText(entry, KvToQString(text));
    combo.setEditText(KvToQString(text));
}
