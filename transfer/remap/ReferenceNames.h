#pragma once
// The names typed for a new library, table or database: one ordinary or
// delimited name, kept as it would be stored (upper-cased unless delimited).
#include <mfc/CString.h>

namespace ReferenceNames {

constexpr int kMaxName = 128;

// An empty text, one ordinary name (a letter, $, # or @, then letters,
// digits, _, $, # and @) or one delimited name ("..." with inner quotes
// doubled), of at most 128 characters.
bool IsOneName(const CString& name);
// Upper-cased unless empty or delimited.
CString AsStored(const CString& name);
// "database library table", the list's text of a reference.
CString Text(const CString& database, const CString& library, const CString& table);

}  // namespace ReferenceNames
