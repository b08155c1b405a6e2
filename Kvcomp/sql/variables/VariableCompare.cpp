// Comparing values with bounds. Big integers and decimals are compared as
// their digits, so values past 32 bits or a double's precision are ordered
// rightly.
#include "VariableCompare.h"

#include "DulData.h"
#include "VariableTexts.h"

using namespace variable_texts;

namespace variable_compare {

namespace {

// A number as sign and digits, with no leading zeros in the whole part and no trailing zeros in
// the fraction, so equal values have equal parts: "-007.50" becomes negative, "7" and "5".
struct Number {
    bool negative = false;
    CString whole;
    CString fraction;
};

// Expects a plain number with an optional sign and a point as decimal sign. The characters are not
// checked, so other notations, such as an exponent, would be compared as if they were digits.
Number Parse(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    Number number;
    if (!text.IsEmpty() && (text[0] == '-' || text[0] == '+')) {
        number.negative = text[0] == '-';
        text = text.Mid(1);
    }
    const int point = text.Find('.');
    number.whole = point < 0 ? text : text.Left(point);
    number.fraction = point < 0 ? CString() : text.Mid(point + 1);
    number.whole.TrimLeft('0');
    number.fraction.TrimRight('0');
    // Makes "-0.00" equal to "0"; otherwise CompareNumberTexts would order them by sign alone.
    if (number.whole.IsEmpty() && number.fraction.IsEmpty())
        number.negative = false;
    return number;
}

int CompareMagnitude(const Number& a, const Number& b)
{
    // Without leading zeros the longer whole part is the larger: 100 beats 99 by three digits to
    // two. With equal lengths, comparing the digits as text gives the numeric order.
    if (a.whole.GetLength() != b.whole.GetLength())
        return a.whole.GetLength() < b.whole.GetLength() ? -1 : 1;
    if (int order = a.whole.Compare(b.whole))
        return order < 0 ? -1 : 1;
    const int width = a.fraction.GetLength() > b.fraction.GetLength() ? a.fraction.GetLength() : b.fraction.GetLength();
    // Pads the shorter fraction so that the digits line up: 0.5 against 0.25 is compared as "50"
    // with "25".
    CString left = a.fraction + CString('0', width - a.fraction.GetLength());
    CString right = b.fraction + CString('0', width - b.fraction.GetLength());
    const int order = left.Compare(right);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Reads both cells as T and compares row 0 of b, the bound. The null flags are not looked at, so
// callers must rule out nulls first. On false the order is left unchanged.
template <class T>
bool CompareAs(const DulData& a, long row, const DulData& b, int& order)
{
    T left{}, right{};
    int nullA = 0, nullB = 0;
    if (a.GetCData(left, nullA, row) != DulData::DataOk || b.GetCData(right, nullB, 0) != DulData::DataOk)
        return false;
    order = left < right ? -1 : left > right ? 1 : 0;
    return true;
}

bool CompareAsTexts(const DulData& a, long row, const DulData& b, int& order)
{
    CString left, right;
    int nullA = 0, nullB = 0;
    if (a.GetCData(left, nullA, row, nullptr, -1) != DulData::DataOk ||
        b.GetCData(right, nullB, 0, nullptr, -1) != DulData::DataOk)
        return false;
    order = CompareNumberTexts(left, right);
    return true;
}

} // namespace

int CompareNumberTexts(const CString& a, const CString& b)
{
    const Number left = Parse(a);
    const Number right = Parse(b);
    if (left.negative != right.negative)
        return left.negative ? -1 : 1;
    const int order = CompareMagnitude(left, right);
    // Between two negatives the larger magnitude is the smaller value: for -3 and -2 the
    // magnitudes give 1, which becomes -1.
    return left.negative ? -order : order;
}

// The type of a alone chooses how both cells are read. False means no order could be found, and
// the callers then treat the bound as not violated.
bool CompareCells(const DulData& a, long row, const DulData& b, int& order)
{
    const SqlDataType type = a.GetSqlDataType();
    switch (GroupOf(type)) {
    case TypeGroup::Integer:
        return CompareAs<long>(a, row, b, order);
    case TypeGroup::BigInteger:
        return CompareAsTexts(a, row, b, order);
    case TypeGroup::Decimal:
        // Other types in this group are compared as doubles; these two keep all their digits by
        // going through text.
        if (type == SqlDecimal || type == SqlNumeric)
            return CompareAsTexts(a, row, b, order);
        return CompareAs<double>(a, row, b, order);
    case TypeGroup::Date:
    case TypeGroup::Time:
    case TypeGroup::TimeStamp:
        return CompareAs<double>(a, row, b, order);
    // Character columns end here; their bounds are compared with CompareText.
    default:
        return false;
    }
}

// Negative, zero or positive as the text is below, equal to or above row 0 of the bound, ignoring
// case. Callers make sure that row exists.
int CompareText(const CString& text, const DulData& bound)
{
    CString boundText;
    int isNull = 0;
    bound.GetCData(boundText, isNull, 0, nullptr, -1);
    return text.CompareNoCase(boundText);
}

} // namespace variable_compare
