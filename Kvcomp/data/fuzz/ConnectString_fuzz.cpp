// Completed connect strings come from whatever driver answered: reading an
// attribute or dropping one must hold up on any text, and whatever is
// written with brace quoting must read back as the value written.
#include <KvlConnectString.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string connect = text.substr(0, text.find('\0'));
    CString value;
    KvlGetConnectAttribute(connect.c_str(), "PWD", value);
    const CString scrubbed = KvlRemoveConnectAttribute(connect.c_str(), "PWD");
    if (KvlGetConnectAttribute(scrubbed, "PWD", value))
        std::abort();

    CString written;
    KvlAddConnectAttribute(written, "UID", connect.c_str());
    CString back;
    CString expected(connect.c_str());
    expected.MakeUpper();
    if (!KvlGetConnectAttribute(written, "UID", back) || back != expected)
        std::abort();
    return 0;
}
