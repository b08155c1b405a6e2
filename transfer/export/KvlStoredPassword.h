// Stored host passwords as the export reads them: the host cipher's
// hexadecimal text deciphered, each character taken only from the 26
// upper-case letters and ten digits.
#pragma once

#include <mfc/CString.h>

// Replaces text by its clear form. False for a text that does not decipher
// (then text becomes empty) or at the first character outside the 36 (then
// text holds the characters before it).
bool KvlDecipherStoredPassword(CString& text);
