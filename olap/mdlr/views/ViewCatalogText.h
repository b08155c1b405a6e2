// Texts of the data-view catalog that need no window or server: a name as a
// catalog search pattern, a name as an SQL literal, and a catalog time as
// the user's local date and time.
#pragma once

#include <mfc/CString.h>

namespace mdlr {

// The name with the escape character put before every '_', '%' and escape
// character, so that the search finds only that name.
CString SearchPattern(const CString& name, const CString& escape);
// The text in single quotes, single quotes inside doubled.
CString SqlLiteral(const CString& text);
// "yyyy-mm-dd hh:mm:ss" (missing parts 1970-01-01 00:00:00) as the local
// date and time ("%c"); a text that does not start with a number stays as it is.
CString ShownTime(const CString& text);

} // namespace mdlr
