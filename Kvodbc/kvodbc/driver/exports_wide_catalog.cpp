// Wide forms of the catalog functions: every name and pattern argument
// converted to UTF-8 for the narrow call; the result set is the same.
#include "widetext.h"

// Converts the text arguments of each catalog call with one NarrowArg apiece and passes them, in
// the same order, to the narrow function of the same name. Numeric codes and the statement handle
// go through untouched, and the narrow call's return code is the answer. Nothing is converted back
// here, because these functions return their data as a result set on the statement and not through
// output arguments.
SQLRETURN SQL_API SQLTablesW(SQLHSTMT hstmt, SQLWCHAR* qualifier, SQLSMALLINT qualifierLength, SQLWCHAR* owner,
                             SQLSMALLINT ownerLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* types,
                             SQLSMALLINT typesLength)
{
    // The converters are locals, so what they hold lasts until the narrow call has returned. The
    // table types are one text holding a list, and are converted whole like a name.
    NarrowArg q(qualifier, qualifierLength), o(owner, ownerLength), t(table, tableLength), k(types, typesLength);
    // Lengths come from the converter and not from the caller, whose counts are in UTF-16 units:
    // "Zoë" is 3 units but 4 bytes in UTF-8, so the caller's 3 would cut the name inside its last
    // letter.
    return SQLTables(hstmt, q.Text(), q.Short(), o.Text(), o.Short(), t.Text(), t.Short(), k.Text(), k.Short());
}

// The column pattern takes the fourth place, where SQLTables has its type list.
SQLRETURN SQL_API SQLColumnsW(SQLHSTMT hstmt, SQLWCHAR* qualifier, SQLSMALLINT qualifierLength, SQLWCHAR* owner,
                              SQLSMALLINT ownerLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* column,
                              SQLSMALLINT columnLength)
{
    // No argument is tested for null or for a bad length here; what NarrowArg makes of it is what
    // the narrow call sees.
    NarrowArg q(qualifier, qualifierLength), o(owner, ownerLength), t(table, tableLength), c(column, columnLength);
    return SQLColumns(hstmt, q.Text(), q.Short(), o.Text(), o.Short(), t.Text(), t.Short(), c.Text(), c.Short());
}

// The three numeric codes stand apart in the argument list: the column type comes before the
// names, scope and nullable after them.
SQLRETURN SQL_API SQLSpecialColumnsW(SQLHSTMT hstmt, SQLUSMALLINT columnType, SQLWCHAR* qualifier,
                                     SQLSMALLINT qualifierLength, SQLWCHAR* owner, SQLSMALLINT ownerLength,
                                     SQLWCHAR* table, SQLSMALLINT tableLength, SQLUSMALLINT scope,
                                     SQLUSMALLINT nullable)
{
    NarrowArg q(qualifier, qualifierLength), o(owner, ownerLength), t(table, tableLength);
    return SQLSpecialColumns(hstmt, columnType, q.Text(), q.Short(), o.Text(), o.Short(), t.Text(), t.Short(), scope,
                             nullable);
}

// Unique and accuracy are codes, not text, and follow the three names unchanged.
SQLRETURN SQL_API SQLStatisticsW(SQLHSTMT hstmt, SQLWCHAR* qualifier, SQLSMALLINT qualifierLength, SQLWCHAR* owner,
                                 SQLSMALLINT ownerLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                                 SQLUSMALLINT unique, SQLUSMALLINT accuracy)
{
    NarrowArg q(qualifier, qualifierLength), o(owner, ownerLength), t(table, tableLength);
    return SQLStatistics(hstmt, q.Text(), q.Short(), o.Text(), o.Short(), t.Text(), t.Short(), unique, accuracy);
}

// Takes the same four texts as SQLColumnsW, with the column last.
SQLRETURN SQL_API SQLColumnPrivilegesW(SQLHSTMT hstmt, SQLWCHAR* qualifier, SQLSMALLINT qualifierLength,
                                       SQLWCHAR* owner, SQLSMALLINT ownerLength, SQLWCHAR* table,
                                       SQLSMALLINT tableLength, SQLWCHAR* column, SQLSMALLINT columnLength)
{
    NarrowArg q(qualifier, qualifierLength), o(owner, ownerLength), t(table, tableLength), c(column, columnLength);
    return SQLColumnPrivileges(hstmt, q.Text(), q.Short(), o.Text(), o.Short(), t.Text(), t.Short(), c.Text(),
                               c.Short());
}

// Two full table names are passed, the primary key's first and the foreign key's second. In ODBC,
// which of the two tables is given decides whether the keys of one table or the references to it
// are listed.
SQLRETURN SQL_API SQLForeignKeysW(SQLHSTMT hstmt, SQLWCHAR* pkQualifier, SQLSMALLINT pkQualifierLength,
                                  SQLWCHAR* pkOwner, SQLSMALLINT pkOwnerLength, SQLWCHAR* pkTable,
                                  SQLSMALLINT pkTableLength, SQLWCHAR* fkQualifier, SQLSMALLINT fkQualifierLength,
                                  SQLWCHAR* fkOwner, SQLSMALLINT fkOwnerLength, SQLWCHAR* fkTable,
                                  SQLSMALLINT fkTableLength)
{
    NarrowArg pq(pkQualifier, pkQualifierLength), po(pkOwner, pkOwnerLength), pt(pkTable, pkTableLength);
    NarrowArg fq(fkQualifier, fkQualifierLength), fo(fkOwner, fkOwnerLength), ft(fkTable, fkTableLength);
    // All twelve text and length arguments have the same two types, so the compiler would not
    // notice the two tables being swapped; the order must be kept by hand.
    return SQLForeignKeys(hstmt, pq.Text(), pq.Short(), po.Text(), po.Short(), pt.Text(), pt.Short(), fq.Text(),
                          fq.Short(), fo.Text(), fo.Short(), ft.Text(), ft.Short());
}

// Only three names here: a primary key is asked for by table, with no column argument.
SQLRETURN SQL_API SQLPrimaryKeysW(SQLHSTMT hstmt, SQLWCHAR* qualifier, SQLSMALLINT qualifierLength, SQLWCHAR* owner,
                                  SQLSMALLINT ownerLength, SQLWCHAR* table, SQLSMALLINT tableLength)
{
    NarrowArg q(qualifier, qualifierLength), o(owner, ownerLength), t(table, tableLength);
    return SQLPrimaryKeys(hstmt, q.Text(), q.Short(), o.Text(), o.Short(), t.Text(), t.Short());
}

// The procedure name takes the place that the table has in the other calls, and the column pattern
// follows it.
SQLRETURN SQL_API SQLProcedureColumnsW(SQLHSTMT hstmt, SQLWCHAR* qualifier, SQLSMALLINT qualifierLength,
                                       SQLWCHAR* owner, SQLSMALLINT ownerLength, SQLWCHAR* procedure,
                                       SQLSMALLINT procedureLength, SQLWCHAR* column, SQLSMALLINT columnLength)
{
    NarrowArg q(qualifier, qualifierLength), o(owner, ownerLength), p(procedure, procedureLength);
    NarrowArg c(column, columnLength);
    return SQLProcedureColumns(hstmt, q.Text(), q.Short(), o.Text(), o.Short(), p.Text(), p.Short(), c.Text(),
                               c.Short());
}

// The same as SQLProcedureColumnsW without the column.
SQLRETURN SQL_API SQLProceduresW(SQLHSTMT hstmt, SQLWCHAR* qualifier, SQLSMALLINT qualifierLength, SQLWCHAR* owner,
                                 SQLSMALLINT ownerLength, SQLWCHAR* procedure, SQLSMALLINT procedureLength)
{
    NarrowArg q(qualifier, qualifierLength), o(owner, ownerLength), p(procedure, procedureLength);
    return SQLProcedures(hstmt, q.Text(), q.Short(), o.Text(), o.Short(), p.Text(), p.Short());
}

// The same three names as SQLPrimaryKeysW, passed on to a different narrow function.
SQLRETURN SQL_API SQLTablePrivilegesW(SQLHSTMT hstmt, SQLWCHAR* qualifier, SQLSMALLINT qualifierLength,
                                      SQLWCHAR* owner, SQLSMALLINT ownerLength, SQLWCHAR* table,
                                      SQLSMALLINT tableLength)
{
    NarrowArg q(qualifier, qualifierLength), o(owner, ownerLength), t(table, tableLength);
    return SQLTablePrivileges(hstmt, q.Text(), q.Short(), o.Text(), o.Short(), t.Text(), t.Short());
}
