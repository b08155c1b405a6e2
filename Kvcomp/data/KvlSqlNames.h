#pragma once
// Values that go into SQL texts: literals with their quotes doubled, and
// the test for a name the host accepts as a library name.
#include <mfc/afx.h>

// 'text' with every ' doubled; NULL for a null text.
CString KvlSqlLiteralOrNull(const char* text);
// text with every ' doubled, without surrounding quotes.
CString KvlSqlEscapeQuotes(const char* text);
// A system name: 1 to 10 characters, a letter or $ # @ first, then letters,
// digits, $ # @ or _.
BOOL KvlIsValidSystemName(const char* name);
