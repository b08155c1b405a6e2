/*
 * Enciphers and deciphers texts in place, with the key made from the configured passphrase. The
 * text cipher works on a marked UTF-16 form, the password cipher puts a clear tag before that
 * result, and the host cipher works on one EBCDIC byte per character. Each entry point converts
 * into locals first and assigns its argument once the cipher step has succeeded.
 */
#include "KvlCipher.h"

#include "KvlDesEngine.h"
#include "KvlCharsetConversions.h"

#include <cstring>
#include <vector>

namespace {

// The tag stays outside the cipher. K is no hexadecimal digit, so a text still carrying its tag is
// refused by KvlDecrypt.
const char kPasswordTag[] = "KVLPWDEN";
constexpr int kPasswordTagLength = 8;

// The UTF-16 little-endian form with a byte-order mark first and the
// terminating zero unit included.
bool ToMarkedUtf16(const CString& text, std::vector<unsigned char>& bytes)
{
    // For "a" the result is FF FE 61 00 00 00: six bytes, which encipher to 32 characters.
    const unsigned long units = SizeOfWideFromLocal(text);
    // At least one element, so a reported size of 0 still yields the mark and a zero unit.
    std::vector<unsigned short> wide(units ? units : 1, 0);
    if (units && !LocalToWideChar(wide.data(), text, units))
        return false;
    bytes.clear();
    bytes.push_back(0xFF);
    bytes.push_back(0xFE);
    for (unsigned short unit : wide) {
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    return true;
}

// Reads deciphered UTF-16 bytes in either byte order, up to the terminator.
bool FromUtf16(const std::vector<unsigned char>& bytes, CString& text)
{
    // Without a mark the bytes are read from the start as little-endian.
    size_t pos = 0;
    bool bigEndian = false;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        pos = 2;
    } else if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        pos = 2;
        bigEndian = true;
    }
    std::vector<unsigned short> wide;
    // An odd last byte forms no unit and is dropped.
    for (; pos + 1 < bytes.size(); pos += 2) {
        const unsigned short unit = bigEndian ? (bytes[pos] << 8 | bytes[pos + 1])
                                              : (bytes[pos + 1] << 8 | bytes[pos]);
        if (unit == 0)
            break;
        wide.push_back(unit);
    }
    // The loop never stores the terminator, and the bytes may have lacked one; the conversion
    // below needs it.
    wide.push_back(0);

    const unsigned long size = SizeOfLocalFromWide(wide.data());
    std::vector<char> local(size ? size : 1, 0);
    if (size && !WideCharToLocal(local.data(), wide.data(), size))
        return false;
    text = local.data();
    return true;
}

bool Decipher(const char* hex, int length, std::vector<unsigned char>& plain)
{
    KvlDes3Key key;
    KvlDesMakeDecryptKey(nullptr, key);
    return KvlDesDecryptFromHex(key, hex, length, plain);
}

CString Encipher(const std::vector<unsigned char>& plain)
{
    KvlDes3Key key;
    KvlDesMakeEncryptKey(nullptr, key);
    const std::string hex = KvlDesEncryptToHex(key, plain.data(), static_cast<int>(plain.size()));
    return CString(hex.c_str());
}

} // namespace

int KvlEncrypt(CString& text)
{
    std::vector<unsigned char> plain;
    if (!ToMarkedUtf16(text, plain))
        return 0;
    text = Encipher(plain);
    return 1;
}

int KvlDecrypt(CString& text)
{
    std::vector<unsigned char> plain;
    CString result;
    if (!Decipher(text, text.GetLength(), plain) || !FromUtf16(plain, result))
        return 0;
    text = result;
    return 1;
}

int KvlPwdEncrypt(CString& text)
{
    if (!KvlEncrypt(text))
        return 0;
    text = CString(kPasswordTag) + text;
    return 1;
}

int KvlPwdDecrypt(CString& text)
{
    // A text without the tag counts as a password kept in clear: it stays as it is and the result
    // is 1, so 1 does not prove that anything was deciphered.
    if (std::strncmp(text, kPasswordTag, kPasswordTagLength) != 0)
        return 1;
    // Works on a copy, so a refused body leaves the caller's text with its tag.
    CString body = text.Mid(kPasswordTagLength);
    if (!KvlDecrypt(body))
        return 0;
    text = body;
    return 1;
}

// Neither mark nor terminator is added here, so the cipher text length follows the character count
// directly: 15 characters give 32, 16 give 64.
int KvlAS400Encrypt(CString& text)
{
    CString ebcdic;
    if (!KvlGetInvariantAtoE(text, ebcdic))
        return 0;
    // Points into the buffer of ebcdic, which must stay unchanged until the bytes are copied
    // below.
    const unsigned char* codes = reinterpret_cast<const unsigned char*>(static_cast<LPCTSTR>(ebcdic));
    text = Encipher(std::vector<unsigned char>(codes, codes + ebcdic.GetLength()));
    return 1;
}

int KvlAS400Decrypt(CString& text)
{
    std::vector<unsigned char> plain;
    if (!Decipher(text, text.GetLength(), plain))
        return 0;
    // The deciphered bytes carry no terminator, so their count is passed along.
    const CString ebcdic(reinterpret_cast<const char*>(plain.data()), static_cast<int>(plain.size()));
    CString ascii;
    const int ok = KvlGetInvariantEtoA(ebcdic, ascii);
    // On failure the bytes from the bad one on stay as deciphered.
    text = ascii + ebcdic.Mid(ascii.GetLength());
    return ok;
}
