/*
 * Carries text between wide ODBC callers and narrow calls: NarrowArg holds its own UTF-8 copy of
 * an argument, and CopyWide writes an answer out, counted in UTF-16 units.
 */
#include <kvwide/WideText.h>
#include <kvwide/Utf16.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

NarrowArg::NarrowArg(const SQLWCHAR* text, SQLINTEGER length) : null_(text == nullptr), length_(length)
{
    if (!text || (length < 0 && length != SQL_NTS))
        return;
    auto* units = reinterpret_cast<const uint16_t*>(text);
    // SQL_NTS gives no real bound, so the text must end in a zero unit.
    size_t count = length == SQL_NTS ? YUtf16Length(units, SIZE_MAX / 2) : size_t(length);
    text_ = YUtf16ToUtf8(units, count);
    if (length != SQL_NTS)
        length_ = SQLINTEGER(text_.size());
}

bool CopyWide(std::string_view text, SQLWCHAR* out, SQLINTEGER units, SQLINTEGER* total)
{
    std::u16string wide = YUtf8ToUtf16(text);
    if (total)
        *total = SQLINTEGER(wide.size());
    if (!out || units <= 0)
        return !wide.empty();
    // One unit is kept for the zero: "abcde" into 4 units gives "abc".
    size_t n = std::min(wide.size(), size_t(units) - 1);
    // Half of a pair is no character: the cut goes before it.
    if (n > 0 && n < wide.size() && wide[n - 1] >= 0xD800 && wide[n - 1] < 0xDC00)
        --n;
    std::memcpy(out, wide.data(), n * sizeof(SQLWCHAR));
    out[n] = 0;
    return n < wide.size();
}
