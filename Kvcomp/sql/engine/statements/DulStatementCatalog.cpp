// DulStatement's catalog functions. Each name or pattern goes to the driver
// as its own argument (a null pointer for a null DulString), never into SQL
// text; a still-executing call answers 1.
#include "DulStatement.h"

#include "DulDataEngineException.h"

#include <DulString.h>

#include <sqlext.h>

namespace {

// The ODBC prototypes take a non-const SQLCHAR* even for texts they only read, so both casts
// change the type alone. Nothing is copied: the pointer is good only as long as the string it came
// from, and a null pointer stays null.
SQLCHAR* Text(const char* text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text));
}

// SQL_NTS tells the driver to look for the terminator itself; a null pointer goes with 0, as it
// has none. An empty text that is not null still gets SQL_NTS, which keeps the two apart: ODBC
// takes an empty qualifier or owner as "objects that have none" and a null one as no restriction.
SQLSMALLINT Length(const char* text)
{
    return text ? SQL_NTS : 0;
}

} // namespace

// The argument pair of one catalog text.
#define KV_CATALOG_TEXT(text) Text(NullCheck(text)), Length(NullCheck(text))

// The three names and the list of table types narrow one SQLTables call, whose result set is then
// fetched from this statement like that of a query. KV_CATALOG_TEXT names its argument twice, so
// give it a plain variable and not an expression with side effects.
DataEngineReturnStatus DulStatement::Tables(const DulString& qualifier, const DulString& owner,
                                            const DulString& name, TableType type)
{
    // The driver gets a pointer into this string, so it has to be declared out here and live until
    // SQLTables has returned.
    CString list;
    // A false answer means no filter: the call below then passes a null pointer with length 0, and
    // the driver reports tables of whatever type.
    const bool filtered = TableTypeList(type, list);
    const SQLRETURN rc =
        SQLTables(static_cast<SQLHSTMT>(m_hstmt), KV_CATALOG_TEXT(qualifier), KV_CATALOG_TEXT(owner),
                  KV_CATALOG_TEXT(name), filtered ? Text(list) : nullptr, filtered ? SQL_NTS : 0);
    // The call is not made again here, unlike the column attributes, which go through Repeat. A
    // caller told that the driver is still working has to ask again with the same arguments before
    // it fetches rows.
    return StatusOrStill(rc, DulDataEngineException::Tables);
}

// By default ODBC reads owner, table and column as search patterns but the qualifier as a plain
// name. With table ORDER_ITEM the underscore stands for one character, so ORDERXITEM matches too;
// a caller that wants just the one table has to put the driver's escape character before the
// underscore.
DataEngineReturnStatus DulStatement::Columns(const DulString& qualifier, const DulString& owner,
                                             const DulString& table, const DulString& column)
{
    const SQLRETURN rc = SQLColumns(static_cast<SQLHSTMT>(m_hstmt), KV_CATALOG_TEXT(qualifier),
                                    KV_CATALOG_TEXT(owner), KV_CATALOG_TEXT(table), KV_CATALOG_TEXT(column));
    return StatusOrStill(rc, DulDataEngineException::Columns);
}

// The engine's type is turned into the ODBC code first, as the driver knows just its own numbers.
// The answer is a result set that may hold several rows, one for each type of the data source that
// maps to that code.
DataEngineReturnStatus DulStatement::DataType(SqlDataType type)
{
    const SQLRETURN rc = SQLGetTypeInfo(static_cast<SQLHSTMT>(m_hstmt), SqlDataTypeToOdbcDataType(type));
    return StatusOrStill(rc, DulDataEngineException::GetTypeInfo);
}

// ODBC takes these three as plain names, not patterns, and requires the table: a null table is
// answered with an error, not with the keys of all tables.
DataEngineReturnStatus DulStatement::PrimaryKeys(const DulString& qualifier, const DulString& owner,
                                                 const DulString& table)
{
    const SQLRETURN rc = SQLPrimaryKeys(static_cast<SQLHSTMT>(m_hstmt), KV_CATALOG_TEXT(qualifier),
                                        KV_CATALOG_TEXT(owner), KV_CATALOG_TEXT(table));
    return StatusOrStill(rc, DulDataEngineException::PrimaryKeys);
}

// The side that is filled in decides the question. With just pkTable the result lists the foreign
// keys in other tables that refer to it; with just fkTable, the foreign keys that table itself
// holds; with both, the keys of fkTable that refer to pkTable. ODBC needs at least one of the two.
// All six arguments have the same type, so the compiler does not notice a swapped primary and
// foreign group.
DataEngineReturnStatus DulStatement::ForeignKeys(const DulString& pkQualifier, const DulString& pkOwner,
                                                 const DulString& pkTable, const DulString& fkQualifier,
                                                 const DulString& fkOwner, const DulString& fkTable)
{
    const SQLRETURN rc = SQLForeignKeys(static_cast<SQLHSTMT>(m_hstmt), KV_CATALOG_TEXT(pkQualifier),
                                        KV_CATALOG_TEXT(pkOwner), KV_CATALOG_TEXT(pkTable),
                                        KV_CATALOG_TEXT(fkQualifier), KV_CATALOG_TEXT(fkOwner),
                                        KV_CATALOG_TEXT(fkTable));
    return StatusOrStill(rc, DulDataEngineException::ForeignKeys);
}

// Owner and procedure are patterns here as in Columns, so one call can list several procedures.
DataEngineReturnStatus DulStatement::Procedures(const DulString& qualifier, const DulString& owner,
                                                const DulString& procedure)
{
    const SQLRETURN rc = SQLProcedures(static_cast<SQLHSTMT>(m_hstmt), KV_CATALOG_TEXT(qualifier),
                                       KV_CATALOG_TEXT(owner), KV_CATALOG_TEXT(procedure));
    return StatusOrStill(rc, DulDataEngineException::Procedures);
}

// The rows cover more than the input parameters: output parameters, a return value and result-set
// columns can be among them, and the column-type field of each row tells them apart.
DataEngineReturnStatus DulStatement::ProcedureColumns(const DulString& qualifier, const DulString& owner,
                                                      const DulString& procedure, const DulString& column)
{
    const SQLRETURN rc = SQLProcedureColumns(static_cast<SQLHSTMT>(m_hstmt), KV_CATALOG_TEXT(qualifier),
                                             KV_CATALOG_TEXT(owner), KV_CATALOG_TEXT(procedure),
                                             KV_CATALOG_TEXT(column));
    return StatusOrStill(rc, DulDataEngineException::ProcedureColumns);
}

// The three enum values reach the driver as bare numbers, without a translation like the one
// DataType makes. Their enumerators therefore have to keep ODBC's numbering; renumbering one would
// still compile but ask the driver for something else.
DataEngineReturnStatus DulStatement::SpecialColumns(ColumnType type, const DulString& qualifier,
                                                    const DulString& owner, const DulString& table,
                                                    RowIdScope scope, NullCapability nullable)
{
    const SQLRETURN rc = SQLSpecialColumns(static_cast<SQLHSTMT>(m_hstmt), static_cast<SQLUSMALLINT>(type),
                                           KV_CATALOG_TEXT(qualifier), KV_CATALOG_TEXT(owner),
                                           KV_CATALOG_TEXT(table), static_cast<SQLUSMALLINT>(scope),
                                           static_cast<SQLUSMALLINT>(nullable));
    return StatusOrStill(rc, DulDataEngineException::SpecialColumns);
}

// IndexType and Accuracy are cast to ODBC's numbers as in SpecialColumns. Besides the indexes, the
// result can hold a row about the table as a whole, which has no index name, so a reader has to
// look at the row's type first.
DataEngineReturnStatus DulStatement::Statistics(const DulString& qualifier, const DulString& owner,
                                                const DulString& table, IndexType unique, Accuracy accuracy)
{
    const SQLRETURN rc = SQLStatistics(static_cast<SQLHSTMT>(m_hstmt), KV_CATALOG_TEXT(qualifier),
                                       KV_CATALOG_TEXT(owner), KV_CATALOG_TEXT(table),
                                       static_cast<SQLUSMALLINT>(unique), static_cast<SQLUSMALLINT>(accuracy));
    return StatusOrStill(rc, DulDataEngineException::Statistics);
}

// The table is a pattern here, so the rows may belong to several tables.
DataEngineReturnStatus DulStatement::TablePrivileges(const DulString& qualifier, const DulString& owner,
                                                     const DulString& table)
{
    const SQLRETURN rc = SQLTablePrivileges(static_cast<SQLHSTMT>(m_hstmt), KV_CATALOG_TEXT(qualifier),
                                            KV_CATALOG_TEXT(owner), KV_CATALOG_TEXT(table));
    return StatusOrStill(rc, DulDataEngineException::TablePrivileges);
}

// Unlike in TablePrivileges, the table is a plain name and must be given; just the column is a
// pattern.
DataEngineReturnStatus DulStatement::ColumnPrivileges(const DulString& qualifier, const DulString& owner,
                                                      const DulString& table, const DulString& column)
{
    const SQLRETURN rc = SQLColumnPrivileges(static_cast<SQLHSTMT>(m_hstmt), KV_CATALOG_TEXT(qualifier),
                                             KV_CATALOG_TEXT(owner), KV_CATALOG_TEXT(table),
                                             KV_CATALOG_TEXT(column));
    return StatusOrStill(rc, DulDataEngineException::ColumnPrivileges);
}

#undef KV_CATALOG_TEXT
