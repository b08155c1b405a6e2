// The parameters of a catalog list name as a kind puts them into SQL or a
// procedure call: a literal with its quotes doubled, or NULL; never pasted
// as they stand in the name.
#pragma once

#include <mfc/CString.h>

// Parameter n (from 1) of the list name: "NULL" when absent, else the text as
// an SQL literal. A field that is neither NULL nor quoted goes in whole, quoted.
CString KveSqlParameter(const char* listName, int n);
// Whether parameter n stands as NULL (or is missing) in the list name.
int KveIsNullParameter(const char* listName, int n);
