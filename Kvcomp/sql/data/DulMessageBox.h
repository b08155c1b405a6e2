// The message box of the SQL components: a box of the given button and icon
// type, or in silent mode the text collected and the default answer given.
#pragma once

#include "KvsqlExport.h"

class CWnd;

// Shows text and returns the id of the button pressed. With no icon in type,
// OK and OK-Cancel boxes get the exclamation icon and Yes-No(-Cancel) boxes
// the question icon. The boxes of this platform always open over the active
// window with the application's name as caption, so parent and caption are
// accepted for the callers' sake and not used.
KVSQL_EXPORT int DulMessageBox(const char* text, unsigned type, CWnd* parent = nullptr,
                               const char* caption = nullptr);

// The type with the default icon of its buttons added when it has none.
KVSQL_EXPORT unsigned DulMessageBoxType(unsigned type);
