// Connect-string pieces of the data engine: a value that holds a separator, a
// brace or an unpaired double quote is written in the ODBC brace form
// (kvconnect), so that it cannot end its attribute and add another; reading
// undoes that form.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

// Appends prefix (";UID=" and the like) and the value, braced when needed.
KVSQL_EXPORT void DulAppendConnectValue(CString& connect, const char* prefix, const CString& value);

// The value of the first attribute whose key is exactly `key` (with its "=",
// case-sensitive) at the start of an attribute; false when there is none.
KVSQL_EXPORT bool DulExtractConnectValue(const CString& connect, const char* key, CString& value);
