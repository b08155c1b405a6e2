// DulAllowedValues: the SELECT DISTINCT of a column that has no value list
// on the server. Every name reaches the text only through QuoteAS400Name,
// so a name cannot change the statement's shape.
#include "DulAllowedValues.h"

namespace {

// The name made safe for SQL text; false when nothing is left of it.
bool SafeName(const CString& given, DulDataSource* dataSource, CString& name)
{
    name = given;
    QuoteAS400Name(name, dataSource);
    return !name.IsEmpty();
}

bool Supports(DataEngineReturnStatus status, short length)
{
    return DulSucceeded(status) && length > 0;
}

} // namespace

// qualifier, separator, owner ".", table, ":" member: each part the data
// source supports and the list names.
bool DulAllowedValues::TableText(DulDataSource* dataSource, CString& text) const
{
    CString part;
    short length = 0;
    text.Empty();
    if (!m_hostQualifier.IsNull() && Supports(dataSource->MaximumTableQualifierNameLength(length), length) &&
        SafeName(m_hostQualifier, dataSource, part)) {
        CString separator;
        if (!DulSucceeded(dataSource->QualifierNameSeparatorCharacter(separator)) || separator.IsEmpty())
            separator = ".";
        text = part + separator;
    }
    if (!m_hostOwner.IsNull() && Supports(dataSource->MaximumTableOwnerNameLength(length), length) &&
        SafeName(m_hostOwner, dataSource, part))
        text += part + ".";
    if (m_hostTable.IsNull() || !SafeName(m_hostTable, dataSource, part))
        return false;
    text += part;
    if (!m_hostMember.IsNull() && SafeName(m_hostMember, dataSource, part))
        text += ":" + part;
    return true;
}

DataEngineReturnStatus DulAllowedValues::CreateSelectDistinctStatement(DulDataSource* dataSource, CString& sql)
{
    CString table, value, description;
    const bool described = !m_descriptionColumn.IsEmpty();
    if (!dataSource || !TableText(dataSource, table) || !SafeName(m_valueColumn, dataSource, value) ||
        (described && !SafeName(m_descriptionColumn, dataSource, description))) {
        DulDataEngineError error;
        error.SetCurrentStatus(DulError::ErrorStatus);
        error.SetMessage(DulError::kMessageUnknown);
        SetResultSetError(error);
        return Error;
    }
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
