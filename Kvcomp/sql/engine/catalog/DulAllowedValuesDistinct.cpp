// DulAllowedValues: the SELECT DISTINCT of a column that has no value list
// on the server. Every name reaches the text only through QuoteAS400Name,
// so a name cannot change the statement's shape.
#include "DulAllowedValues.h"

#include "DulResultSetTexts.h"

namespace {

const unsigned kUniqueValuesRefused = 21364;

// The name made safe for SQL text; false when nothing is left of it.
bool SafeName(const CString& given, DulDataSource* dataSource, CString& name)
{
    name = given;
    QuoteAS400Name(name, dataSource);
    return !name.IsEmpty();
}

// Whether the data source takes names of a level: its maximum length is
// asked first and read after.
bool Supports(DulDataSource* dataSource, DataEngineReturnStatus (DulDataSource::*maximumLength)(short&))
{
    short length = 0;
    return DulSucceeded((dataSource->*maximumLength)(length)) && length > 0;
}

} // namespace

// qualifier, separator, owner ".", table, ":" member: each part the data
// source supports and the list names.
bool DulAllowedValues::TableText(DulDataSource* dataSource, CString& text) const
{
    CString part;
    text.Empty();
    if (!m_hostQualifier.IsNull() && Supports(dataSource, &DulDataSource::MaximumTableQualifierNameLength) &&
        SafeName(m_hostQualifier, dataSource, part)) {
        CString separator;
        if (!DulSucceeded(dataSource->QualifierNameSeparatorCharacter(separator)) || separator.IsEmpty())
            separator = ".";
        text = part + separator;
    }
    if (!m_hostOwner.IsNull() && Supports(dataSource, &DulDataSource::MaximumTableOwnerNameLength) &&
        SafeName(m_hostOwner, dataSource, part))
        text += part + ".";
    if (m_hostTable.IsNull() || !SafeName(m_hostTable, dataSource, part))
        return false;
    text += part;
    if (!m_hostMember.IsNull() && SafeName(m_hostMember, dataSource, part))
        text += ":" + part;
    return true;
}

// Refuses the list with the text of string id (%1 the column's qualified
// name); the message id stays "unknown", as the text says it all.
DataEngineReturnStatus DulAllowedValues::RefuseList(unsigned id, const char* fallback)
{
    CString column;
    for (const CString* part : {&m_qualifier, &m_owner, &m_table, &m_valueColumn})
        if (!part->IsEmpty())
            column += (column.IsEmpty() ? "" : ".") + *part;
    CString text = DulResultSetTexts::HostString(id, fallback);
    text.Replace("%1", column);
    DulDataEngineError error;
    error.SetCurrentStatus(DulError::ErrorStatus);
    error.SetMessage(text);
    SetResultSetError(error);
    return Error;
}

DataEngineReturnStatus DulAllowedValues::CreateSelectDistinctStatement(DulDataSource* dataSource, CString& sql)
{
    if (m_uniqueValuesRefused)
        return RefuseList(kUniqueValuesRefused, "List of unique values is not allowed on  Column '%1'");
    CString table, value, description;
    const bool described = !m_descriptionColumn.IsEmpty();
    if (!dataSource || !TableText(dataSource, table) || !SafeName(m_valueColumn, dataSource, value) ||
        (described && !SafeName(m_descriptionColumn, dataSource, description)))
        return RefuseList(DulError::kMessageUnknown, "Error Message Unknown");
    sql = "SELECT DISTINCT " + value + (described ? ", " + description : CString()) + " FROM " + table;
    if (m_sortType == DulDataSource::SortNone)
        return Success;
    const bool byDescription = described && (m_sortType == DulDataSource::SortDescriptionAscending ||
                                             m_sortType == DulDataSource::SortDescriptionDescending);
    const bool descending =
        m_sortType == DulDataSource::SortValueDescending || m_sortType == DulDataSource::SortDescriptionDescending;
    sql += " ORDER BY " + (byDescription ? description : value) + (descending ? " DESC" : "");
    return Success;
}
