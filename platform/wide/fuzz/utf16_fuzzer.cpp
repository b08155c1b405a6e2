// Feeds bytes to the UTF-8 and UTF-16 readers and the wide-buffer cut:
// decoding twice gives what decoding once gave, the UTF-8 written reads
// back whole, and a cut never ends inside a surrogate pair.
#include <kvwide/Utf16.h>
#include <kvwide/WideText.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool HighSurrogate(SQLWCHAR u) { return u >= 0xD800 && u < 0xDC00; }

void CheckCut(const std::string& text, SQLINTEGER units)
{
    std::vector<SQLWCHAR> buf(size_t(units) + 1, 0x7777);
    SQLINTEGER total = -1;
    bool cut = CopyWide(text, buf.data(), units, &total);
    size_t n = 0;
    while (n < size_t(units) && buf[n] != 0)
        ++n;
    if (total != SQLINTEGER(YUtf8ToUtf16(text).size()) || (n > 0 && cut && HighSurrogate(buf[n - 1])))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string utf8(reinterpret_cast<const char*>(data), size);
    std::u16string once = YUtf8ToUtf16(utf8);
    std::string written = YUtf16ToUtf8(reinterpret_cast<const uint16_t*>(once.data()), once.size());
    if (YUtf8ToUtf16(written) != once)
        std::abort();
    // The same bytes read as UTF-16 units, lone surrogates and all.
    std::string fromUnits = YUtf16ToUtf8(reinterpret_cast<const uint16_t*>(data), size / 2);
    if (YUtf16ToUtf8(reinterpret_cast<const uint16_t*>(YUtf8ToUtf16(fromUnits).data()), YUtf8ToUtf16(fromUnits).size()) !=
        fromUnits)
        std::abort();
    if (size > 0)
        CheckCut(utf8, SQLINTEGER(data[0] % 16));
    return 0;
}
