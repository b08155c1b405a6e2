// Names of output files with date and time tokens ("Sales <DATE>.csv"):
// their check, the substitution of the tokens by the local time, and the
// extension a server file's MIME type stands for.
#pragma once

#include "KvpvxExport.h"

#include <mfc/CString.h>

// False with the message in error when the name holds a character a file
// name cannot, an unmatched '<' or '>', or an unknown token.
KVPVX_EXPORT bool ValidateOutputFileName(CString name, CString& error);
// Replaces the tokens after the last '/' by the local time, in place.
KVPVX_EXPORT void SubstituteVariable(CString& text);
// The extension (with its '.') for a MIME type, else the name's own, else ".txt".
KVPVX_EXPORT CString GetFileType(CString mimeType, CString fileName);
