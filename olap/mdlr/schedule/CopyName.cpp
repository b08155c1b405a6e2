/*
 * Names a copy by raising the count in brackets at the end of the name, or by adding "(1)" when
 * there is no count to raise.
 */
#include "CopyName.h"

#include <cctype>
#include <cstdint>
#include <limits>

namespace mdlr {

namespace {

// The number the digits give plus one; false when they are not all digits
// or that number does not fit.
bool NextCount(const CString& digits, int64_t& next)
{
    int64_t value = 0;
    for (int i = 0; i < digits.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(digits[i]);
        // The limit is tested before the multiplication, because signed overflow is undefined.
        if (!std::isdigit(c) || value > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10)
            return false;
        value = value * 10 + (c - '0');
    }
    if (value == std::numeric_limits<int64_t>::max())
        return false;
    next = value + 1;
    return true;
}

} // namespace

CString NumberedCopyName(const CString& name)
{
    CString trimmed = name;
    trimmed.TrimRight(' ');
    CString base = name;
    int64_t counter = 1;
    const int open = trimmed.ReverseFind('(');
    if (trimmed.Right(1) == ")" && open >= 0) {
        int64_t next = 0;
        // "Sales(9)" has open 5, so Mid(6, 1) gives "9" and the copy is "Sales(10)". Empty
        // brackets count as 0 and become "(1)"; "Sales(x)" keeps its brackets and gives
        // "Sales(x)(1)".
        if (NextCount(trimmed.Mid(open + 1, trimmed.GetLength() - open - 2), next)) {
            base = trimmed.Left(open);
            counter = next;
        }
    }
    CString copy;
    copy.Format("%s(%lld)", static_cast<const char*>(base), static_cast<long long>(counter));
    return copy;
}

} // namespace mdlr
