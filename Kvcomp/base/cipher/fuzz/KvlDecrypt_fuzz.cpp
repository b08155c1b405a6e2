// The decipher path on arbitrary input: first as cipher text, then as the
// plain bytes a cipher text could decipher to.
#include "KvlCipher.h"
#include "KvlDesEngine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CString input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    CString text = input;
    KvlDecrypt(text);
    text = input;
    KvlPwdDecrypt(text);
    text = input;
    KvlAS400Decrypt(text);

    KvlDes3Key key;
    KvlDesMakeEncryptKey(nullptr, key);
    const CString cipher(KvlDesEncryptToHex(key, data, static_cast<int>(size)).c_str());
    text = cipher;
    KvlDecrypt(text);
    text = cipher;
    KvlAS400Decrypt(text);
    return 0;
}
