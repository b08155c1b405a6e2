// KvlConditionBuilder: a typed or picked value written as SQL text for its
// condition: a quoted type's value one literal, an IN list one literal per
// item split at the user's list separator.
#include "KvlConditionBuilder.h"

#include "DulProfileInfo.h"
#include "SqlNames.h"

#include <DulString.h>

#include <string>

namespace {

bool IsQuotedType(SqlDataType type)
{
    return IsCharacterType(type) || IsTimeType(type);
}

CString Quoted(const CString& text)
{
    DulString quoted(text);
    quoted.AddQuotes('\'');
    return quoted;
}

// A text that is one well-formed literal stays; any other is quoted whole.
CString OneLiteral(const CString& text)
{
    return IsOneQuotedName(text, '\'') ? text : Quoted(text);
}

CString TrimmedRight(const std::string& text)
{
    CString item(text.c_str());
    item.TrimRight();
    return item;
}

// Splits an IN list's body (its parentheses taken off) into items: quoted
// items may hold the separator, an unclosed quote ends at the text's end or
// at the first separator after it.
class InListScan {
public:
    InListScan(const CString& body, char separator, bool quote)
        : m_text(std::string(static_cast<LPCTSTR>(body)) + separator), m_separator(separator), m_quote(quote)
    {
    }

    CString Run()
    {
        for (m_at = 0; m_at < m_text.size(); ++m_at)
            Step(m_text[m_at]);
        if (!m_result.IsEmpty())
            m_result = m_result.Left(m_result.GetLength() - 1);
        return "(" + m_result + ")";
    }

private:
    void Step(char c)
    {
        switch (m_state) {
        case 0:
            Between(c);
            break;
        case 1:
            if (c == m_separator)
                Append(m_quote ? Quoted(ItemText()) : ItemText());
            break;
        case 2:
            InQuotes(c);
            break;
        default:
            AfterQuote(c);
            break;
        }
    }

    void Between(char c)
    {
        m_start = m_at + 1;
        m_inner = std::string::npos;
        m_rescanned = false;
        if (c == '\'' || (c != m_separator && c != ' ')) {
            m_start = m_at;
            m_state = c == '\'' ? 2 : 1;
        }
    }

    void InQuotes(char c)
    {
        if (c == '\'') {
            m_state = 3;
            return;
        }
        if (c != m_separator)
            return;
        const bool last = m_at + 1 == m_text.size();
        if (last && m_inner != std::string::npos && !m_rescanned) {
            // An unclosed quote: the item ends at its first separator.
            m_rescanned = true;
            m_at = m_inner - 1;
            m_state = 3;
        } else if (last) {
            m_text.insert(m_at, 1, '\'');
            m_state = 3;
        } else if (m_inner == std::string::npos) {
            m_inner = m_at + 1;
        }
    }

    void AfterQuote(char c)
    {
        if (c == '\'') {
            m_state = 2;
        } else if (c == m_separator) {
            const CString item = ItemText();
            Append(m_quote ? OneLiteral(item) : item);
        } else if (c != ' ' && m_inner != std::string::npos) {
            Append(Quoted(TrimmedRight(m_text.substr(m_start, m_inner - 1 - m_start))));
            m_at = m_inner - 1;
        }
    }

    CString ItemText() const { return TrimmedRight(m_text.substr(m_start, m_at - m_start)); }

    void Append(const CString& item)
    {
        m_result += item + ",";
        m_state = 0;
    }

    std::string m_text;
    char m_separator;
    bool m_quote;
    CString m_result;
    std::size_t m_at = 0;
    std::size_t m_start = 0;
    // The position after the first separator inside a quoted item.
    std::size_t m_inner = std::string::npos;
    bool m_rescanned = false;
    int m_state = 0;
};

} // namespace

char KvlConditionBuilder::ListSeparator()
{
    const CString& separators = DulProfileInfo::ListSeparator();
    return separators.IsEmpty() ? ',' : separators[0];
}

void KvlConditionBuilder::FormatField(const char* value, PredicateType type, SqlDataType sqlType, CString& result)
{
    FormatField(value, type, sqlType, ListSeparator(), result);
}

void KvlConditionBuilder::FormatField(const char* value, PredicateType type, SqlDataType sqlType, char separator,
                                      CString& result)
{
    CString text(value != nullptr ? value : "");
    text.TrimLeft();
    text.TrimRight();
    const bool quote = IsQuotedType(sqlType);
    if (text.IsEmpty()) {
        result.Empty();
    } else if (type != InPredicate) {
        result = quote ? OneLiteral(text) : text;
    } else {
        if (text[0] == '(')
            text = text.Mid(1);
        if (!text.IsEmpty() && text[text.GetLength() - 1] == ')')
            text = text.Left(text.GetLength() - 1);
        result = InListScan(text, separator, quote).Run();
    }
}
