// Text ciphers for stored and sent passwords. Each takes a string and changes
// it in place; each returns 1 on success and 0 on failure, leaving the text
// as it was unless said otherwise.
#pragma once

#include <mfc/afx.h>

// Password cipher: "KVLPWDEN" followed by the cipher text of the UTF-16 form.
int KvlPwdEncrypt(CString& text);
// Deciphers a tagged text; any text without the tag at its start is a
// password kept in clear and is left as it is (result 1).
int KvlPwdDecrypt(CString& text);

// General text cipher: the UTF-16 form of the text, without a tag.
int KvlEncrypt(CString& text);
int KvlDecrypt(CString& text);

// Host password cipher over the EBCDIC codes of letters and digits only.
int KvlAS400Encrypt(CString& text);
// On a byte that is no invariant EBCDIC code: 0, with the deciphered text
// converted up to that byte.
int KvlAS400Decrypt(CString& text);

// The 62 ASCII letters and digits to EBCDIC (CCSID 37) and back; 0 at the
// first character outside them, with out converted up to there.
int KvlGetInvariantAtoE(const CString& in, CString& out);
int KvlGetInvariantEtoA(const CString& in, CString& out);
