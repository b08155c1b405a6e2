// The statements of the table and column lists, built from the parameters of
// their list names: each parameter is quoted anew with its quotes doubled,
// since the list name carries it between quotes as it stands.
#pragma once

#include <mfc/CString.h>

// The three parameters of a list name "connection\p1\p2\p3" as SQL: a
// literal with its quotes doubled, or NULL. 0 (and nothing to run) when the
// name has another number of fields or a field is neither quoted nor NULL.
int KveTableListArguments(const char* listName, CString arguments[3]);

// "{CALL procedure(p2,p1,NULL,p3,NULL)}", and the same with a last argument
// '%s' that the result set fills with the cache handle.
void KveCacheListCall(const char* procedure, const CString arguments[3], CString& sql, CString& validateSql);

// One condition of a demo SELECT: "(first LIKE value OR second LIKE value)",
// after " AND " when the WHERE already holds one.
void KveAppendDemoCondition(CString& where, const char* first, const char* second, const CString& value);
