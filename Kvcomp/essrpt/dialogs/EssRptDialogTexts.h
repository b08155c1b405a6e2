// Where the report library's windows take their captions, control texts and
// messages: its own language module first, whichever module is loaded when
// a window asks.
#pragma once

#include <KvDialogTexts.h>

namespace EssRptDialogTexts {
const KvDialogTextSource& Source();
} // namespace EssRptDialogTexts
