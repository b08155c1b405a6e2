// Any bytes as a tag template with any token values, and as a stored
// password: the section copy and the decipher must stay inside their input.
#include "KvlStoredPassword.h"
#include "KvlTagSection.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte splits the input into the template and the value pool.
    const size_t split = size > 0 ? data[0] * size / 256 : 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const CString text(bytes.data() + (size > 0 ? 1 : 0), static_cast<int>(split > 0 ? split - 1 : 0));
    const CString pool(bytes.data() + split, static_cast<int>(size - split));
    std::vector<CString> unknown;
    int calls = 0;
    KvlCopySection(
        text,
        [&](const CString& token, CString& value) {
            value = pool.Mid(calls % (pool.GetLength() + 1));
            return (token.GetLength() + calls++) % 3 != 0;
        },
        unknown);
    CString password = pool;
    KvlDecipherStoredPassword(password);
    return 0;
}
