// DulAllowedValues' readers: the server's named columns for a procedure's
// list, the first and second column of a SELECT DISTINCT; and the match of
// the allowed-values cache.
#include "DulAllowedValues.h"

using Status = DulData::DataErrorStatus;

// Reads the rows of an allowed-values list and matches cached lists with a search key. The readers
// branch on m_fromProcedure: a procedure's list is read by column id, a SELECT DISTINCT by
// position. Where the latter has no such column, this helper answers "not null, no error" and the
// caller's text stays as it was, so callers should set it beforehand.
Status DulAllowedValues::Unchanged(int& isNull) const
{
    isNull = 0;
    return DulData::DataOk;
}

Status DulAllowedValues::TableQualifier(long row, int& isNull, CString& value) const
{
    return m_fromProcedure ? GetColumnValueAt(row, 11003, isNull, value) : Unchanged(isNull);
}

Status DulAllowedValues::TableOwner(long row, int& isNull, CString& value) const
{
    return m_fromProcedure ? GetColumnValueAt(row, 11004, isNull, value) : Unchanged(isNull);
}

Status DulAllowedValues::TableName(long row, int& isNull, CString& value) const
{
    return m_fromProcedure ? GetColumnValueAt(row, 11005, isNull, value) : Unchanged(isNull);
}

Status DulAllowedValues::ColumnName(long row, int& isNull, CString& value) const
{
    return m_fromProcedure ? GetColumnValueAt(row, 11007, isNull, value) : Unchanged(isNull);
}

Status DulAllowedValues::AllowedValue(long row, int& isNull, CString& value, DulEditMask* mask, short option) const
{
    value.Empty();
    if (m_fromProcedure)
        return GetColumnValueAt(row, 11032, isNull, value);
    // Position 0 is the value, as CreateSelectDistinctStatement puts it first. The mask and option
    // count only on this path.
    return GetValueAt(0, row, value, isNull, mask, option);
}

Status DulAllowedValues::ValueDescription1(long row, int& isNull, CString& value) const
{
    value.Empty();
    if (m_fromProcedure)
        return GetColumnValueAt(row, 11033, isNull, value);
    // A SELECT DISTINCT without a description column has one column only; the description is then
    // null, not an error.
    if (NumberOfColumns() < 2) {
        isNull = 1;
        return DulData::DataOk;
    }
    return GetValueAt(1, row, value, isNull, nullptr, -1);
}

Status DulAllowedValues::ValueDescription2(long row, int& isNull, CString& value) const
{
    return m_fromProcedure ? GetColumnValueAt(row, 11034, isNull, value) : Unchanged(isNull);
}

namespace {

bool NameMatches(const CString& key, const CString& given, const DulString& host, bool withCase)
{
    // A null host name must not match an empty key, hence the IsNull tests beside each comparison.
    const CString hostText = host.IsNull() ? CString() : CString(host);
    if (withCase)
        return key == given || (!host.IsNull() && key == hostText);
    return key.CompareNoCase(given) == 0 || (!host.IsNull() && key.CompareNoCase(hostText) == 0);
}

} // namespace

SearchResult DulAllowedValuesSearch(const void* element, const void* searchKey)
{
    const auto& values = *static_cast<const DulAllowedValues*>(element);
    const auto& key = *static_cast<const AllowedValuesSearchStruct*>(searchKey);
    // Case counts only for the table and the two columns, and only when the data source is
    // sensitive. A list given as orders with host name ORDERS is found by either spelling even
    // then.
    const bool sensitive = values.DataSource() && values.DataSource()->IsSensitiveDataSource();
    // Qualifier and member have no host name to offer here, so the given one is passed twice.
    const bool names = NameMatches(key.qualifier, values.Qualifier(), DulString(values.Qualifier()), false) &&
                       NameMatches(key.owner, values.Owner(), values.HostOwner(), false) &&
                       NameMatches(key.table, values.Table(), values.HostTable(), sensitive) &&
                       NameMatches(key.member, values.Member(), DulString(values.Member()), false) &&
                       NameMatches(key.valueColumn, values.ValueColumn(), values.HostValueColumn(), sensitive) &&
                       NameMatches(key.descriptionColumn, values.DescriptionColumn(),
                                   values.HostDescriptionColumn(), sensitive);
    // Lists that differ only in sort order or in asynchronous processing are separate cache
    // entries.
    return names && values.UserId().CompareNoCase(key.userId) == 0 &&
                   values.AsynchronousProcessing() == key.asynchronous && values.SortType() == key.sortType
               ? Match
               : NoMatch;
}
