#pragma once
// Texts of file-exception causes, and names of new temporary files.
#include <mfc/afx.h>

// text = the message of cause from the program's strings (English when the
// program has none); empty for an unknown cause.
void KvlGetFileExceptionMessage(int cause, CString& text);
// The string id of cause's message, 0 for an unknown cause.
UINT KvlGetFileExceptionMessage(int cause);

// name = the full path of a new, empty file "KVF..." in the temporary folder;
// empty when none can be made.
void GetTemporaryFileName(CString& name);
