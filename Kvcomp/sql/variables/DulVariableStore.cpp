// DulVariable: text cleaning by type and storing a text into a column row.
#include "DulVariable.h"

#include "DulData.h"
#include "DulEditMaskManager.h"
#include "DulNumberText.h"
#include "DulProfileInfo.h"
#include "VariableTexts.h"

#include <DulString.h>

#include <cctype>

using namespace variable_texts;

namespace {

bool HasDigit(const CString& text)
{
    // The cast matters: isdigit is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (int i = 0; i < text.GetLength(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])))
            return true;
    }
    return false;
}

// Through the default mask of the type, then the column's own form, then
// (when asked) as a serial day number.
bool StoreDateOrTime(const CString& text, DulData& column, long row, bool numberFallback)
{
    // Any type other than SqlDate and SqlTime gets the time stamp mask.
    const SqlDataType type = column.GetSqlDataType();
    const auto maskType = type == SqlDate ? DulEditMask::Date : type == SqlTime ? DulEditMask::Time
                                                                                 : DulEditMask::TimeStamp;
    DulEditMaskManager masks;
    DulEditMask* mask = nullptr;
    if (masks.AllocateMask(mask, maskType) == DulEditMaskManager::Done && mask &&
        mask->RemoveEditMask(text, column, row) == DulEditMask::Done)
        return true;
    if (column.SetValueAt(static_cast<const char*>(text), row) == DulData::DataOk)
        return true;
    double number = 0;
    // The last attempt is made only when the mask and the column have both refused the text. Text
    // without a digit never reaches the conversion.
    return numberFallback && HasDigit(text) && atod(text, &number) &&
           column.SetValueAt(number, row) == DulData::DataOk;
}

} // namespace

// Takes off one pair only, and only if both ends are quotes. Quotes inside stay: 'O''Brien'
// becomes O''Brien.
void DulVariable::RemoveQuotesFromString(CString& text)
{
    const int length = text.GetLength();
    if (length >= 2 && text[0] == '\'' && text[length - 1] == '\'')
        text = text.Mid(1, length - 2);
}

// Text that already starts with a quote is left alone, so a second call does not add another pair.
// Empty text becomes ''.
void DulVariable::QuoteString(CString& text)
{
    if (text.IsEmpty() || text[0] != '\'')
        text = "'" + text + "'";
}

// Keeps what follows the first tab: "Sales", a tab and "10" gives "10". Text without a tab is
// unchanged.
void DulVariable::StripDescription(CString& text)
{
    const int tab = text.Find('\t');
    if (tab >= 0)
        text = text.Mid(tab + 1);
}

// Turns the profile's separator into a point, so with a comma 3,14 becomes 3.14. Only the first
// occurrence is replaced, and nothing is done when the separator is a point or not set.
void DulVariable::RemoveDecimalSeparator(CString& text)
{
    const CString& separator = DulProfileInfo::DecimalSeparator();
    if (separator.IsEmpty() || separator == ".")
        return;
    const int at = text.Find(separator);
    if (at >= 0)
        text = text.Left(at) + "." + text.Mid(at + separator.GetLength());
}

// The reverse of RemoveDecimalSeparator for a number with a digit before the point: with a comma
// as separator, 3.14 becomes 3,14.
void DulVariable::ApplyDecimalSeparator(CString& text)
{
    const CString& separator = DulProfileInfo::DecimalSeparator();
    if (separator.IsEmpty() || separator == ".")
        return;
    const int at = text.Find('.');
    if (at > 0)
        text = text.Left(at) + separator + text.Mid(at + 1);
}

// Brings a typed number into a plain form, in place. '-007.50' in quotes loses the quotes, is
// split into the sign and 007.50, is stripped to 7.5 and ends as -7.5.
void DulVariable::PrepareNumericValue(CString& text)
{
    // Blanks go first as well, so a quoted number typed with blanks around
    // the quotes reads as the number.
    DulString::StripCharacter(text, ' ', DulString::kStripBoth);
    RemoveQuotesFromString(text);
    // Blanks can also stand inside the quotes, as in ' 42 ', and show up only once the quotes are
    // off.
    DulString::StripCharacter(text, ' ', DulString::kStripBoth);
    RemoveDecimalSeparator(text);
    // Without a digit from 1 to 9 the text is left as it is; otherwise stripping zeros would turn
    // 0 into an empty text.
    if (text.FindOneOf("123456789") < 0)
        return;
    // Leading zeros go after the sign as well, so -007 reads as -7.
    const int sign = !text.IsEmpty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    CString digits = text.Mid(sign);
    DulString::StripCharacter(digits, '0', DulString::kStripLeading);
    // Trailing zeros may go only behind a decimal point; without this test 100 would become 1.
    if (digits.Find('.') >= 0)
        DulString::StripCharacter(digits, '0', DulString::kStripTrailing);
    text = text.Left(sign) + digits;
}

// Stores one answer in a row of the column. The empty and null cases are settled first, so that
// only a real value is cleaned and stored by type.
int DulVariable::SetValueToString(const CString& text, DulData* column, long row)
{
    if (!column)
        return DulVariableError::InternalError;
    if (!column->IsNullCapable() && text.IsEmpty()) {
        // An empty answer drops the rows from `row` on; an append adds nothing.
        if (row >= 0 && row < column->GetRowCount())
            column->SetRowCount(row);
        return DulVariableError::VariableOk;
    }
    if (column->IsNullCapable() && IsNullAnswer(text)) {
        const bool stored = column->SetNullValueAt(1, row) == DulData::DataOk;
        return stored ? DulVariableError::VariableOk : DulVariableError::NullNotStored;
    }
    // StoreTypedText cleans its argument in place, so it gets a copy and the caller's text stays
    // untouched.
    CString copy = text;
    return StoreTypedText(copy, *column, row);
}

// Cleans the text as the column's type group needs and stores it. For numbers, dates and times the
// caller's string is changed on the way.
int DulVariable::StoreTypedText(CString& text, DulData& column, long row) const
{
    bool stored = true;
    switch (GroupOf(column.GetSqlDataType())) {
    case TypeGroup::BigInteger:
    case TypeGroup::Integer:
    case TypeGroup::Decimal:
        PrepareNumericValue(text);
        stored = column.SetValueAt(static_cast<const char*>(text), row) == DulData::DataOk;
        break;
    case TypeGroup::Character: {
        CString trimmed = text;
        // Trailing blanks go first so that the closing quote is the last character, then again for
        // blanks inside the quotes: 'ab ' in quotes is stored as ab. Leading blanks are kept.
        trimmed.TrimRight(' ');
        RemoveQuotesFromString(trimmed);
        trimmed.TrimRight(' ');
        // Text that would be trimmed to nothing is stored as it came, so an answer made only of
        // blanks keeps its blanks.
        stored = column.SetValueAt(static_cast<const char*>(trimmed.IsEmpty() ? text : trimmed), row) == DulData::DataOk;
        break;
    }
    case TypeGroup::Date:
    case TypeGroup::Time:
    case TypeGroup::TimeStamp:
        RemoveQuotesFromString(text);
        DulString::StripCharacter(text, ' ', DulString::kStripBoth);
        // The last argument allows the fallback to a day number when neither the mask nor the
        // column accepts the text.
        stored = StoreDateOrTime(text, column, row, true);
        break;
    default:
        break;
    }
    return stored ? DulVariableError::VariableOk : DulVariableError::ValueNotStored;
}
