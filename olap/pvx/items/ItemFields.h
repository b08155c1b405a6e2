// What the browser's items share: a field asked for by heading text becomes
// its column number, texts come from the query program's string table.
#pragma once

#include <mfc/CString.h>

#include <initializer_list>

namespace kvpvx {

// The position of the heading among the texts of those ids; -1 when none matches.
int ColumnOfHeading(const char* heading, std::initializer_list<unsigned> ids);
CString Text(unsigned id);
// Negative, 0 or positive, as strcmp and strcasecmp give.
int Sign(int compared);

} // namespace kvpvx
