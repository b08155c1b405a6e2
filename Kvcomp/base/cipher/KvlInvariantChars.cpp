/*
 * Converts letters and digits between ASCII and EBCDIC by their position in two parallel tables.
 * Both public directions run the same search with the tables swapped. The first character outside
 * the 62 ends the conversion with 0, and the part converted before it is still handed back.
 */
#include "KvlCipher.h"

#include <string>

namespace {

// Letters and digits, then their codes in CCSID 37 (the same in CCSID 500).
const char kAscii[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Entry k is the code of kAscii[k], so the two orders must stay in step. The codes jump after 0x89
// and 0x99, which rules out a fixed offset.
const unsigned char kEbcdic[62] = {
    0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x91, 0x92, 0x93, 0x94,
    0x95, 0x96, 0x97, 0x98, 0x99, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9,
    0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xD1, 0xD2, 0xD3, 0xD4,
    0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9,
};

// On failure the length of out is the index of the refused character: "ab-c" gives two codes and
// 0. KvlAS400Decrypt relies on this.
int Translate(const CString& in, CString& out, const unsigned char* from, const unsigned char* to)
{
    std::string result;
    const int length = in.GetLength();
    const unsigned char* text = reinterpret_cast<const unsigned char*>(static_cast<LPCTSTR>(in));
    int ok = 1;
    for (int i = 0; i < length && ok; ++i) {
        ok = 0;
        for (int k = 0; k < 62; ++k) {
            if (from[k] == text[i]) {
                result += static_cast<char>(to[k]);
                ok = 1;
                break;
            }
        }
    }
    out = CString(result.data(), static_cast<int>(result.size()));
    return ok;
}

} // namespace

int KvlGetInvariantAtoE(const CString& in, CString& out)
{
    return Translate(in, out, reinterpret_cast<const unsigned char*>(kAscii), kEbcdic);
}

int KvlGetInvariantEtoA(const CString& in, CString& out)
{
    return Translate(in, out, kEbcdic, reinterpret_cast<const unsigned char*>(kAscii));
}
