// DulStatement's conversions between the system's type numbers and ODBC
// codes, and the table-type lists of SQLTables.
#include "DulStatement.h"

#include <DulString.h>

#include <mfc/KvHooks.h>

#include <sqlext.h>

namespace {

// ODBC SQL type of each SqlDataType, SqlAllTypes (no type) first.
const short kOdbcSqlTypes[] = {
    0,
    SQL_BIGINT,
    SQL_BINARY,
    SQL_BIT,
    SQL_CHAR,
    SQL_DATE,
    SQL_DECIMAL,
    SQL_DOUBLE,
    SQL_FLOAT,
    SQL_INTEGER,
    SQL_LONGVARBINARY,
    SQL_LONGVARCHAR,
    SQL_NUMERIC,
    SQL_REAL,
    SQL_SMALLINT,
    SQL_TIME,
    SQL_TIMESTAMP,
    SQL_TINYINT,
    SQL_VARBINARY,
    SQL_VARCHAR,
    SQL_WLONGVARCHAR,
    SQL_WVARCHAR,
    SQL_WCHAR,
};
const int kMappedTypes = sizeof kOdbcSqlTypes / sizeof kOdbcSqlTypes[0];

// ODBC C type of each OdbcCDataType up to OdbcCTinyInt.
const short kOdbcCTypes[] = {
    SQL_C_BINARY, SQL_C_BIT,    SQL_C_CHAR,  SQL_C_DATE, SQL_C_DEFAULT,   SQL_C_DOUBLE,
    SQL_C_FLOAT,  SQL_C_LONG,   SQL_C_SHORT, SQL_C_TIME, SQL_C_TIMESTAMP, SQL_C_TINYINT,
};
const int kMappedCTypes = sizeof kOdbcCTypes / sizeof kOdbcCTypes[0];

struct TableTypeText {
    unsigned id; // the hosting program's string, when it has one
    const char* list;
};
// Indexed by TableType - 2.
const TableTypeText kTableTypeLists[] = {
    {12030, "'TABLE'"},        {12031, "'VIEW'"},         {12032, "'TABLE','VIEW'"},
    {12037, "'SQL VIEW'"},     {12038, "'TABLE','SQL VIEW'"}, {12033, "'SYSTEM TABLE'"},
    {12034, "'ALIAS'"},        {12035, "'SYNONYM'"},
};

} // namespace

short DulStatement::SqlDataTypeToOdbcDataType(SqlDataType type)
{
    const int index = static_cast<int>(type);
    return index >= 0 && index < kMappedTypes ? kOdbcSqlTypes[index] : 0;
}

SqlDataType DulStatement::OdbcDataTypeToSqlDataType(short odbcType, short scale)
{
    if (odbcType == 0)
        return SqlAllTypes;
    for (int index = 1; index < kMappedTypes; ++index) {
        if (kOdbcSqlTypes[index] != odbcType)
            continue;
        // An integer column with decimal places is a decimal for the system.
        if ((index == SqlSmallInt || index == SqlInteger) && scale >= 1)
            return SqlDecimal;
        return static_cast<SqlDataType>(index);
    }
    return SqlAllTypes;
}

short DulStatement::ConvertToOdbcCDataType(OdbcCDataType type)
{
    const int index = static_cast<int>(type);
    return index >= 0 && index < kMappedCTypes ? kOdbcCTypes[index] : SQL_C_CHAR;
}

bool DulStatement::TableTypeList(TableType type, CString& list)
{
    const int index = static_cast<int>(type) - TableTypeTable;
    if (index < 0 || index >= static_cast<int>(sizeof kTableTypeLists / sizeof kTableTypeLists[0]))
        return false;
    // The hosting program may word a list its own way; without its strings
    // the lists above serve.
    if (!KvLoadStringResource(kTableTypeLists[index].id, list) || list.IsEmpty())
        list = kTableTypeLists[index].list;
    return true;
}

const char* DulStatement::NullCheck(const DulString& text)
{
    return text.IsNull() ? nullptr : static_cast<const char*>(text);
}
