// Host strings of the query builder's windows.
#pragma once

#include <mfc/CString.h>

namespace builder_texts {

// The text the catalog lists show in place of a null name.
const unsigned kNullText = 23003;

// The host string of the id (empty when the program has none).
CString Text(unsigned id);
// The string with %1 replaced by the argument.
CString Text(unsigned id, const CString& argument);

} // namespace builder_texts
