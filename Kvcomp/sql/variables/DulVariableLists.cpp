// DulVariable: all values as one text, and values from one text or a list.
#include "DulVariable.h"

#include "VariableTexts.h"

#include <DulString.h>
#include <mfc/Arrays.h>

using namespace variable_texts;

namespace {

// Turns a variable's values into one separated text and such a text back into values. AllValues
// reads each value, quotes it where the type and format ask for it, and joins the results. In the
// other direction the first non-blank character chooses between the quoted and the plain splitter,
// and the array overload then stores the items as the value type allows.
bool Quoted(SqlDataType type, VariableValueFormat format)
{
    return format != DisplayValue && (IsCharacter(type) || IsDateOrTime(type));
}

// One item of quoted pieces from `at`; false when a piece is not closed.
bool QuotedItem(const CString& text, int& at, char quote, CString& item)
{
    // A doubled quote closes one piece and opens the next. For 'A''s' the first pass takes 'A' and
    // stops at 3, the second takes 's', and the item keeps its quotes for RemoveQuotes.
    while (at < text.GetLength() && text[at] == quote) {
        const int close = text.Find(quote, at + 1);
        if (close < 0)
            return false;
        item += text.Mid(at, close - at + 1);
        at = close + 1;
    }
    return true;
}

void SkipBlanks(const CString& text, int& at)
{
    while (at < text.GetLength() && text[at] == ' ')
        ++at;
}

// 'A''s', 'B': quoted items up to each separator; false for an open quote.
bool SplitQuoted(const CString& text, char separator, char quote, CStringArray& items)
{
    int at = 0;
    while (at < text.GetLength()) {
        CString item;
        if (!QuotedItem(text, at, quote, item))
            return false;
        // Tested while still quoted, so '' counts as an item, while text that does not start with
        // a quote adds nothing.
        if (!item.IsEmpty()) {
            DulString unquoted(item);
            unquoted.RemoveQuotes(quote);
            items.Add(unquoted);
        }
        // The search starts after the closing quote, so a separator inside the quotes does not
        // split the item.
        const int next = text.Find(separator, at);
        if (next < 0)
            break;
        at = next + 1;
        SkipBlanks(text, at);
    }
    return true;
}

void SplitPlain(const CString& text, char separator, CStringArray& items)
{
    int start = 0;
    // Runs one step past the last character so that the final item is stored too. Items that are
    // empty after trimming are dropped: "A, ,B" gives A and B.
    for (int at = 0; at <= text.GetLength(); ++at) {
        if (at < text.GetLength() && text[at] != separator)
            continue;
        CString item = text.Mid(start, at - start);
        item.TrimLeft();
        item.TrimRight();
        if (!item.IsEmpty())
            items.Add(item);
        start = at + 1;
    }
}

} // namespace

CString DulVariable::AllValues(VariableValueFormat format, char separator, char quote, DulDataSource* source)
{
    const bool quoted = Quoted(DataType(), format);
    long count = GetNumberOfValues();
    // A range keeps its upper value apart, so the loop reads only the lower one.
    if (count > 1 && (m_valueType == OneValue || m_valueType == RangeOfValues))
        count = 1;
    CString all;
    auto append = [&](const CString& value, bool first) {
        DulString text(value);
        if (quoted)
            text.AddQuotes(quote);
        if (!first)
            all += separator;
        all += text;
    };
    for (long i = 0; i < count; ++i) {
        CString text;
        // A value that cannot be read is left out, and the error says so.
        if (Value(text, i, format, source) != DulVariableError::VariableOk)
            Fail(DulVariableError::NotPossible);
        else
            append(text, i == 0);
    }
    CString upper;
    // The upper value follows the lower one, as in "1,9"; if it cannot be read it is left out.
    if (m_valueType == RangeOfValues && Value2(upper, format) == DulVariableError::VariableOk)
        append(upper, false);
    return all;
}

int DulVariable::SetAllValues(const char* text, char separator, char quote)
{
    CString copy = text ? text : "";
    copy.TrimLeft(' ');
    CStringArray items;
    if (!copy.IsEmpty() && copy[0] == quote) {
        // An open quote returns 0 before anything is deleted, so the variable keeps its old
        // values. A null or blank text instead clears them.
        if (!SplitQuoted(copy, separator, quote, items))
            return 0;
    } else {
        SplitPlain(copy, separator, items);
    }
    return SetAllValues(items);
}

int DulVariable::SetAllValues(const CStringArray& values)
{
    DeleteAllValues();
    if (values.GetSize() == 0)
        return DulVariableError::VariableOk;
    if (m_valueType == ListOfValues) {
        for (int i = 0; i < values.GetSize(); ++i)
            AppendValue(values[i]);
        return DulVariableError::VariableOk;
    }
    // Surplus items are ignored: a single value takes the first, a range the first two.
    SetValue(values[0]);
    if (m_valueType == RangeOfValues && values.GetSize() >= 2)
        SetValue2(values[1]);
    return DulVariableError::VariableOk;
}
