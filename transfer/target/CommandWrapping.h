#pragma once
// A server command as the statements of a definition carry it: one call of
// the host's command program with the command as one quoted text and its
// length, and the command taken back out of exactly such a call.
#include <mfc/CString.h>

namespace CommandWrapping {

// CALL QSYS.QCMDEXC('command',0000000012.00000): quotes in the command
// doubled, the length the command's own in characters.
CString Wrap(const CString& command);
// TRUE, with the command, when the text is exactly one such call (with
// QSYS.QCMDEXC or QSYS/QCMDEXC); any other text is not a wrapped command.
BOOL Unwrap(const CString& text, CString& command);

}  // namespace CommandWrapping
