// The SQL name rules shared by the references, clauses and catalog checks:
// when a name needs double quotes, taking them away again, the character
// sets of host names, and a variable's value used as a name element.
#pragma once

#include "KvsqlExport.h"

#include <DulStatementTypes.h>
#include <mfc/CString.h>

class DulDataSource;
class DulPromptSqlListVariable;
class DulResultColumn;
class DulSqlError;
class DulString;
class DulTableReference;
class SqlReference;
class DulVariableManager;

// True when `name` is one complete quoted name: `quote` at both ends and
// every inner `quote` doubled, so nothing after a closing quote can reach
// the statement. The one test of "already quoted" in the object model.
KVSQL_EXPORT bool IsOneQuotedName(const CString& name, char quote);
// True for a character that ends or splits a plain name in SQL text.
KVSQL_EXPORT bool HasSpecialCharacters(const CString& name);
// True when a character lies outside the set every host code page holds at
// the same code point (letters, digits and a few punctuation marks).
KVSQL_EXPORT int HasVariantCharacters(const CString& name);
// True when a byte is a letter a to z.
KVSQL_EXPORT int HasLowerCase(const CString& name);

// True when the source keeps the case of quoted names, so that a quoted
// keyword column is not made upper case.
bool KeepsQuotedCase(DulDataSource* dataSource);

// Encloses the token in double quotes (its own doubled) unless SQL reads it
// as one name as it stands; returns the resulting length.
KVSQL_EXPORT int QuoteSqlToken(CString& token, int hostRules, int quoteLowerCase);
// Takes the quotes off a name that is one quoted name, then quotes it again
// only where its characters need it (a mixed-case name keeps them on host and
// case-sensitive sources); returns the resulting length.
KVSQL_EXPORT int UnquoteName(CString& name, char quote, int hostRules, int caseSensitive);
// Surrounds a non-empty text with `quote`, doubling every `quote` inside.
KVSQL_EXPORT void QuoteName(CString& text, char quote);
// Trims the blanks of a value that is not null (when asked); an empty value
// becomes null.
KVSQL_EXPORT void CheckString(int isNull, DulString& value, int trim);
// True when the name starts with the variable marker (host string 15000).
KVSQL_EXPORT int IsVariableName(const CString& name);
// True for *LIBL, *CURLIB, a plain name or one quoted name: what a variable
// may stand for where a name element goes.
KVSQL_EXPORT bool IsOneNameElement(const CString& value);
// `out` is `name`, or, when `name` is a variable of `globals`, its value.
// A value that is not one name element (empty included) is refused with
// message 22208: `out` is null and the result 0.
KVSQL_EXPORT int ResolveNameElement(const CString& name, DulVariableManager* globals, DulDataSource* source,
                                    DulString& out, DulSqlError& error);

// The key under which a table's new place is filed in a linkage map:
// qualifier/owner system name/table system name (the names where the system
// names are empty).
KVSQL_EXPORT void MakeLinkageMapKey(const DulTableReference& table, CString& key);
// Gives a SQL-list prompt the table of the result column's first column
// reference and, as its value column, that column's system name (simple
// columns) or the column's text; nothing for a null or name-less column.
KVSQL_EXPORT void InitializeTableAttributes(DulPromptSqlListVariable* variable, const DulResultColumn* column);
// Checks the record's table in the data source's catalog and completes its
// qualifier (and, on the host, its owner); an owner variable stands for its
// value only when that is one name (22208 otherwise). 0 with `error` set.
KVSQL_EXPORT int ValidateTableInCatalog(DulDataSource* source, SqlReference& record, DulSqlError& error,
                                        TableType type);
// Checks the record's member (none passes) in the catalog; 0 with 22088.
KVSQL_EXPORT int ValidateMemberInCatalog(DulDataSource* source, const SqlReference& record, DulSqlError& error,
                                         TableType type);
