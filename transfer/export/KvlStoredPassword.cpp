/*
 * Deciphers a hexadecimal text and turns the resulting EBCDIC bytes into ASCII, giving up at the
 * first byte that is no upper-case letter or digit.
 */
#include "KvlStoredPassword.h"

#include <KvlDesEngine.h>

#include <string>
#include <vector>

namespace {

// The EBCDIC code of an upper-case letter or digit as ASCII; 0 for any other.
char UpperOrDigit(unsigned char code)
{
    // EBCDIC letters lie in three runs with gaps between them, so one offset cannot serve them
    // all: 0xD3 is "J" plus 2, that is "L", and "S" starts at 0xE2.
    if (code >= 0xC1 && code <= 0xC9)
        return static_cast<char>('A' + (code - 0xC1));
    if (code >= 0xD1 && code <= 0xD9)
        return static_cast<char>('J' + (code - 0xD1));
    if (code >= 0xE2 && code <= 0xE9)
        return static_cast<char>('S' + (code - 0xE2));
    if (code >= 0xF0 && code <= 0xF9)
        return static_cast<char>('0' + (code - 0xF0));
    return 0;
}

} // namespace

bool KvlDecipherStoredPassword(CString& text)
{
    KvlDes3Key key;
    KvlDesMakeDecryptKey(nullptr, key);
    std::vector<unsigned char> plain;
    if (!KvlDesDecryptFromHex(key, text, text.GetLength(), plain)) {
        text.Empty();
        return false;
    }
    std::string clear;
    for (unsigned char code : plain) {
        const char ascii = UpperOrDigit(code);
        if (ascii == 0) {
            text = CString(clear.data(), static_cast<int>(clear.size()));
            return false;
        }
        clear += ascii;
    }
    text = CString(clear.data(), static_cast<int>(clear.size()));
    return true;
}
