// Entry points of type information, column attributes and the catalog
// functions: SQLTables and SQLColumns answered through the local catalog
// cache, the others by one server catalog procedure each. The arguments
// pass unchanged; the statement builds the call.
#include "exporthelpers.h"
#include "kvo_texts.h"
#include "ycatalogcall.h"
#include "ystmt.h"

#include <string>

namespace {

using namespace kvotext;

// Shortens the argument lists below. The optional hands on YCatalogText's answer as it is, so an
// argument without a value stays distinct from an empty string.
std::optional<std::string> Text(const SQLCHAR* text, SQLSMALLINT length) { return YCatalogText(text, length); }

// Turns a yes-or-no choice into the letter a catalog procedure takes; the result is a plain
// string, so such a parameter has a value in each call.
std::string Flag(bool yes, const char* whenYes, const char* otherwise) { return yes ? whenYes : otherwise; }

} // namespace

// The Driver Manager passes ODBC 3's date, time and timestamp codes on as
// they are; they name the ODBC 2 types.
SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT hstmt, SQLSMALLINT sqlType)
{
    // The macro declares turn and statement in this scope and returns SQL_INVALID_HANDLE itself,
    // so the line after it can use statement without a test. Passing true drops the diagnostics of
    // the previous call. The turn lasts until the function returns, which covers the whole request
    // and its reply.
    KV_STATEMENT_CALL(true)
    return statement->GetTypeInfo(Odbc2SqlType(sqlType));
}

SQLRETURN SQL_API SQLColAttributes(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT attribute, SQLPOINTER text,
                                   SQLSMALLINT bufferLength, SQLSMALLINT* textLength, SQLLEN* number)
{
    // The text buffer and the number are both handed on, because the attribute decides which of
    // them gets the answer, and that choice is the statement's. Lengths are not checked here
    // either.
    KV_STATEMENT_CALL(true)
    return statement->ColAttributes(column, attribute, static_cast<char*>(text), bufferLength, textLength, number);
}

SQLRETURN SQL_API SQLTables(SQLHSTMT hstmt, SQLCHAR* qualifier, SQLSMALLINT qualifierLength, SQLCHAR* owner,
                            SQLSMALLINT ownerLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* types,
                            SQLSMALLINT typesLength)
{
    // Pointers and lengths go on in their raw form, without Text or TextArgument, so a null
    // pointer arrives as null and SQL_NTS as the length. The statement can therefore still tell an
    // omitted argument from an empty one when it consults the cache.
    KV_STATEMENT_CALL(true)
    return statement->Tables(reinterpret_cast<const char*>(qualifier), qualifierLength,
                             reinterpret_cast<const char*>(owner), ownerLength, reinterpret_cast<const char*>(table),
                             tableLength, reinterpret_cast<const char*>(types), typesLength);
}

SQLRETURN SQL_API SQLColumns(SQLHSTMT hstmt, SQLCHAR* qualifier, SQLSMALLINT qualifierLength, SQLCHAR* owner,
                             SQLSMALLINT ownerLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                             SQLSMALLINT columnLength)
{
    // Works as SQLTables does, with a column pattern in place of the table types. Each pointer has
    // to stay next to its own length: the four pairs have the same types, so the compiler would
    // not notice a swap.
    KV_STATEMENT_CALL(true)
    return statement->Columns(reinterpret_cast<const char*>(qualifier), qualifierLength,
                              reinterpret_cast<const char*>(owner), ownerLength, reinterpret_cast<const char*>(table),
                              tableLength, reinterpret_cast<const char*>(column), columnLength);
}

SQLRETURN SQL_API SQLSpecialColumns(SQLHSTMT hstmt, SQLUSMALLINT columnType, SQLCHAR* qualifier,
                                    SQLSMALLINT qualifierLength, SQLCHAR* owner, SQLSMALLINT ownerLength,
                                    SQLCHAR* table, SQLSMALLINT tableLength, SQLUSMALLINT scope,
                                    SQLUSMALLINT nullable)
{
    // The row identifier kind is "R" for SQL_BEST_ROWID and "V" for any other column type, so an
    // unknown value is treated as a request for row version columns and is not refused here. Scope
    // and nullable travel as decimal text: SQL_SCOPE_SESSION, which is 2, becomes "2". Neither is
    // checked against its valid range before the call is built.
    KV_STATEMENT_CALL(true)
    return statement->CatalogProcedure(YStmt::kFnSpecialColumns, ProcSpecialColumns,
                                       {{ProcParamRowIdKind, Flag(columnType == SQL_BEST_ROWID, "R", "V")},
                                        {ProcParamQualifier, Text(qualifier, qualifierLength)},
                                        {ProcParamOwner, Text(owner, ownerLength)},
                                        {ProcParamTable, Text(table, tableLength)},
                                        {ProcParamScope, std::to_string(scope)},
                                        {ProcParamNullable, std::to_string(nullable)}});
}

SQLRETURN SQL_API SQLStatistics(SQLHSTMT hstmt, SQLCHAR* qualifier, SQLSMALLINT qualifierLength, SQLCHAR* owner,
                                SQLSMALLINT ownerLength, SQLCHAR* table, SQLSMALLINT tableLength,
                                SQLUSMALLINT unique, SQLUSMALLINT accuracy)
{
    // SQL_INDEX_UNIQUE gives "Y" and any other value "N", so an out-of-range argument asks for all
    // indexes. Accuracy is sent as its number in text: SQL_QUICK, which is 0, becomes "0". The
    // function code in the first argument tells the statement which ODBC call it is serving, apart
    // from the procedure's name.
    KV_STATEMENT_CALL(true)
    return statement->CatalogProcedure(YStmt::kFnStatistics, ProcStatistics,
                                       {{ProcParamQualifier, Text(qualifier, qualifierLength)},
                                        {ProcParamOwner, Text(owner, ownerLength)},
                                        {ProcParamTable, Text(table, tableLength)},
                                        {ProcParamUniqueOnly, Flag(unique == SQL_INDEX_UNIQUE, "Y", "N")},
                                        {ProcParamAccuracy, std::to_string(accuracy)}});
}

SQLRETURN SQL_API SQLColumnPrivileges(SQLHSTMT hstmt, SQLCHAR* qualifier, SQLSMALLINT qualifierLength,
                                      SQLCHAR* owner, SQLSMALLINT ownerLength, SQLCHAR* table,
                                      SQLSMALLINT tableLength, SQLCHAR* column, SQLSMALLINT columnLength)
{
    // Each value is paired with its parameter's name, so the meaning of an argument rests on that
    // pairing. A new argument needs its own name constant as well as its value.
    KV_STATEMENT_CALL(true)
    return statement->CatalogProcedure(YStmt::kFnColumnPrivileges, ProcColumnPrivileges,
                                       {{ProcParamQualifier, Text(qualifier, qualifierLength)},
                                        {ProcParamOwner, Text(owner, ownerLength)},
                                        {ProcParamTable, Text(table, tableLength)},
                                        {ProcParamColumn, Text(column, columnLength)}});
}

SQLRETURN SQL_API SQLForeignKeys(SQLHSTMT hstmt, SQLCHAR* pkQualifier, SQLSMALLINT pkQualifierLength,
                                 SQLCHAR* pkOwner, SQLSMALLINT pkOwnerLength, SQLCHAR* pkTable,
                                 SQLSMALLINT pkTableLength, SQLCHAR* fkQualifier, SQLSMALLINT fkQualifierLength,
                                 SQLCHAR* fkOwner, SQLSMALLINT fkOwnerLength, SQLCHAR* fkTable,
                                 SQLSMALLINT fkTableLength)
{
    // Both tables are described in full, the one with the primary key under the Pk names and the
    // one with the foreign key under the Fk names. An application may give just one of them: with
    // the primary key table alone it asks who refers to that table, with the foreign key table
    // alone what that table refers to. Mixing up the two groups would reverse the question without
    // any error here.
    KV_STATEMENT_CALL(true)
    return statement->CatalogProcedure(YStmt::kFnForeignKeys, ProcForeignKeys,
                                       {{ProcParamPkQualifier, Text(pkQualifier, pkQualifierLength)},
                                        {ProcParamPkOwner, Text(pkOwner, pkOwnerLength)},
                                        {ProcParamPkTable, Text(pkTable, pkTableLength)},
                                        {ProcParamFkQualifier, Text(fkQualifier, fkQualifierLength)},
                                        {ProcParamFkOwner, Text(fkOwner, fkOwnerLength)},
                                        {ProcParamFkTable, Text(fkTable, fkTableLength)}});
}

SQLRETURN SQL_API SQLPrimaryKeys(SQLHSTMT hstmt, SQLCHAR* qualifier, SQLSMALLINT qualifierLength, SQLCHAR* owner,
                                 SQLSMALLINT ownerLength, SQLCHAR* table, SQLSMALLINT tableLength)
{
    // The table is named by the same three parameters as in SQLStatistics and SQLTablePrivileges.
    // A missing table name is not tested here; it goes on as whatever Text gives for it.
    KV_STATEMENT_CALL(true)
    return statement->CatalogProcedure(YStmt::kFnPrimaryKeys, ProcPrimaryKeys,
                                       {{ProcParamQualifier, Text(qualifier, qualifierLength)},
                                        {ProcParamOwner, Text(owner, ownerLength)},
                                        {ProcParamTable, Text(table, tableLength)}});
}

SQLRETURN SQL_API SQLProcedureColumns(SQLHSTMT hstmt, SQLCHAR* qualifier, SQLSMALLINT qualifierLength,
                                      SQLCHAR* owner, SQLSMALLINT ownerLength, SQLCHAR* procedure,
                                      SQLSMALLINT procedureLength, SQLCHAR* column, SQLSMALLINT columnLength)
{
    // The procedure is named through the Proc parameter names and not the table ones, while the
    // column uses the same name as in SQLColumnPrivileges. The two sets are not interchangeable,
    // though the values are built alike.
    KV_STATEMENT_CALL(true)
    return statement->CatalogProcedure(YStmt::kFnProcedureColumns, ProcProcedureColumns,
                                       {{ProcParamProcQualifier, Text(qualifier, qualifierLength)},
                                        {ProcParamProcOwner, Text(owner, ownerLength)},
                                        {ProcParamProcName, Text(procedure, procedureLength)},
                                        {ProcParamColumn, Text(column, columnLength)}});
}

SQLRETURN SQL_API SQLProcedures(SQLHSTMT hstmt, SQLCHAR* qualifier, SQLSMALLINT qualifierLength, SQLCHAR* owner,
                                SQLSMALLINT ownerLength, SQLCHAR* procedure, SQLSMALLINT procedureLength)
{
    // Uses the same three Proc parameters as SQLProcedureColumns, without the column, so a change
    // to how a procedure is named has to be made in both.
    KV_STATEMENT_CALL(true)
    return statement->CatalogProcedure(YStmt::kFnProcedures, ProcProcedures,
                                       {{ProcParamProcQualifier, Text(qualifier, qualifierLength)},
                                        {ProcParamProcOwner, Text(owner, ownerLength)},
                                        {ProcParamProcName, Text(procedure, procedureLength)}});
}

SQLRETURN SQL_API SQLTablePrivileges(SQLHSTMT hstmt, SQLCHAR* qualifier, SQLSMALLINT qualifierLength,
                                     SQLCHAR* owner, SQLSMALLINT ownerLength, SQLCHAR* table,
                                     SQLSMALLINT tableLength)
{
    // Differs from SQLPrimaryKeys in the function code and the procedure name alone; the two have
    // to match each other, since nothing here ties them together.
    KV_STATEMENT_CALL(true)
    return statement->CatalogProcedure(YStmt::kFnTablePrivileges, ProcTablePrivileges,
                                       {{ProcParamQualifier, Text(qualifier, qualifierLength)},
                                        {ProcParamOwner, Text(owner, ownerLength)},
                                        {ProcParamTable, Text(table, tableLength)}});
}
