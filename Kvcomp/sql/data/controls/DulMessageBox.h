// The message box of the SQL components: a box of the given button and icon
// type over an owner window with a caption, or in silent mode the text
// collected and a fixed answer given, so an unattended run never blocks.
#pragma once

#include "KvsqlExport.h"

class CWnd;

// Shows text and returns the id of the button pressed. With no icon in type,
// OK and OK-Cancel boxes get the exclamation icon and Yes-No(-Cancel) boxes
// the question icon. The owner is parent, else the active window; the
// caption is caption, else the application's name. In silent mode: OK,
// OK-Cancel and other kinds answer IDOK, Yes-No(-Cancel) IDYES,
// Abort-Retry-Ignore IDABORT, Retry-Cancel IDCANCEL; a box that asked a
// question also collects a line saying the answer was not given by a user.
KVSQL_EXPORT int DulMessageBox(const char* text, unsigned type, const CWnd* parent = nullptr,
                               const char* caption = nullptr);
// The same for the text of string textId.
KVSQL_EXPORT int DulMessageBox(unsigned textId, unsigned type, const CWnd* parent = nullptr,
                               const char* caption = nullptr);

// The type with the default icon of its buttons added when it has none.
KVSQL_EXPORT unsigned DulMessageBoxType(unsigned type);
// The answer a box of this type gives in silent mode.
KVSQL_EXPORT int DulSilentAnswer(unsigned type);
