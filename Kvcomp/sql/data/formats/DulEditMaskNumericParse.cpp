// Reading a number back from the text a numeric mask showed.
#include "DulEditMaskNumeric.h"

#include "DulDecimalData.h"
#include "DulMaskScan.h"
#include "DulProfileInfo.h"

#include <DulString.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <string>

namespace {

// What a text shows of a number: its digits, point and exponent, its sign
// written before the digits, and whether it was a percent.
struct ReadNumber {
    // Kept in the form strtod reads: digits, '.' for the local decimal separator and an 'E'
    // exponent, without the leading sign.
    std::string number;
    bool digits = false;
    bool exponent = false;
    bool minus = false;
    bool percent = false;
};

// Keeps what belongs to a number and passes over the rest, thousand separators and literals
// included: with a comma for thousands, "$1,234.50" is read as "1234.50". A '-' counts as the sign
// just before the first digit, and an 'E' needs digits before it and a digit or sign after it, so
// the first letter of a literal "EUR" is not an exponent.
ReadNumber Collect(const CString& text)
{
    ReadNumber read;
    char decimal = DulProfileInfo::DecimalSeparator()[0];
    int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        char c = text[i];
        bool signNext = i + 1 < length && (text[i + 1] == '+' || text[i + 1] == '-');
        bool digitNext = i + 1 < length && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (std::isdigit(static_cast<unsigned char>(c))) {
            read.number += c;
            read.digits = true;
        } else if (c == decimal && !read.exponent) {
            read.number += '.';
        } else if ((c == 'E' || c == 'e') && read.digits && !read.exponent && (signNext || digitNext)) {
            read.number += 'E';
            read.exponent = true;
            if (signNext)
                read.number += text[++i];
        } else if (c == '-' && !read.digits) {
            read.minus = true;
        } else if (c == '%') {
            read.percent = true;
        }
    }
    return read;
}

// The literal text a section writes around its number.
CString LiteralsOf(const CString& mask, int from, int to)
{
    CString literals;
    for (int i = from; i < to;) {
        char c = mask[i];
        int next = i + DulCharAt(mask, i);
        if (c == '"') {
            next = DulSkipQuoted(mask, i);
            literals += mask.Mid(i + 1, std::max(0, next - i - 2));
        } else if (c == '\\') {
            next = DulSkipPair(mask, i);
            literals += DulCharText(mask, i + 1);
        } else if (c == '_' || c == '*') {
            // A "_(" merely reserves space, so its "(" must not count as a mark of the section.
            next = DulSkipPair(mask, i);
        } else if (!std::strchr("#0?.,$%", c)) {
            literals += mask.Mid(i, next - i);
        }
        i = next;
    }
    return literals;
}

} // namespace

// A mark only the negative section writes ("(", "-", "CR") found in text.
bool DulEditMaskNumeric::ShowsNegative(const CString& text) const
{
    // In "0;(0)" the "(" is a literal of the second section alone, so "(5)" reads as negative. A
    // mark that the positive section writes too proves nothing and is passed over.
    if (fPartCount < 2)
        return false;
    CString positive = LiteralsOf(fInternalMask, fPartStart[0], SectionEnd(0));
    CString negative = LiteralsOf(fInternalMask, fPartStart[1], SectionEnd(1));
    for (const char* mark : {"(", "-", "CR"}) {
        if (negative.Find(mark) >= 0 && positive.Find(mark) < 0 && text.Find(mark) >= 0)
            return true;
    }
    return false;
}

DulEditMask::Status DulEditMaskNumeric::RemoveEditMask(const CString& text, DulData& data, long row)
{
    fStatus = Done;
    // Tested first, as "NULL" has no digits and would fail below.
    if (text.CompareNoCase("NULL") == 0)
        return fStatus = data.SetNullValueAt(1, row) == DulData::DataOk ? Done : Failed;
    ReadNumber read = Collect(text);
    if (!read.digits)
        return fStatus = Failed;
    bool negative = read.minus || ShowsNegative(text);
    SqlDataType type = data.GetSqlDataType();
    DulData::DataErrorStatus stored = DulData::DataInvalid;
    if (!read.exponent && (type == SqlDecimal || type == SqlNumeric || type == SqlBigInt)) {
        // Exact columns take every digit shown, however many.
        std::string exact = (negative ? "-" : "") + read.number;
        DulString shifted = exact.c_str();
        // The text counterpart of the division by 100 below: "12.5%" stands for 0.125.
        if (read.percent)
            DulDecimalData::Factor10(shifted, -2);
        stored = data.SetValueAt(static_cast<const char*>(shifted), row);
    }
    // stored starts as DataInvalid, so this path serves the other types, texts with an exponent,
    // and exact columns that did not take the text.
    if (stored != DulData::DataOk) {
        double value = std::strtod(read.number.c_str(), nullptr) / (read.percent ? 100.0 : 1.0);
        stored = data.SetValueAt(negative ? -value : value, row);
    }
    return fStatus = stored == DulData::DataOk ? Done : Failed;
}
