// The library's texts: its part of the query program's language module
// (KVQ32<language>.so beside the library, else the English one), reached
// through a text source of its own so the host's language module stays current.
#pragma once

#include <mfc/CString.h>

class KvDialogTextSource;
class KvResourceModule;

namespace mdlr {

// The text of id; the empty text when no module has it.
CString Text(unsigned id);
// The text of id with %1 and %2 replaced by the arguments.
CString FormatText(unsigned id, const char* first, const char* second = nullptr);
// The source the library's windows take their texts from.
const KvDialogTextSource& TextSource();
// The language module itself (pictures); null when none loaded.
const KvResourceModule* TextModule();

} // namespace mdlr
