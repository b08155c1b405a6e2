/*
 * Cuts a formula into numbers, column references, operators and parentheses, one token for each
 * call of Next. The position in the text moves forward only, and ReadNumber and ReadColumn
 * continue from where Next left it. Signs are separate tokens, so "-5" comes as a minus and then
 * 5. The error is to be read only when a call returns false.
 */
#include "EssFormulaTokens.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// strchr also finds the terminator, so without the first test a null character would pass as an
// operator.
bool IsOperatorOrParenthesis(char c) { return c != '\0' && std::strchr("()+-*/", c) != nullptr; }

// The default stands for '/': Next passes only characters that IsOperatorOrParenthesis accepted.
int OperatorKind(char c)
{
    switch (c) {
    case '(': return kFormulaOpen;
    case ')': return kFormulaClose;
    case '+': return kFormulaPlus;
    case '-': return kFormulaMinus;
    case '*': return kFormulaTimes;
    default: return kFormulaDivide;
    }
}

// Numbers are read in the C locale whatever the program's numeric locale is.
double ToDouble(const std::string& text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text.c_str(), nullptr, c);
}

} // namespace

EssFormulaReader::EssFormulaReader(const std::string& text, char decimalSymbol, int maxColumn, bool strict)
    : m_text(text), m_decimal(decimalSymbol), m_maxColumn(maxColumn), m_strict(strict)
{
}

bool EssFormulaReader::Next(EssFormulaToken& token, int& error)
{
    while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
        ++m_at;
    token = EssFormulaToken{};
    // Taken after the blanks and before reading, so a failed token still tells where it starts.
    token.offset = static_cast<int>(m_at);
    if (m_at >= m_text.size() || m_text[m_at] == '\0')
        return true;
    const char c = m_text[m_at];
    if (IsOperatorOrParenthesis(c)) {
        token.kind = OperatorKind(c);
        ++m_at;
        return true;
    }
    if (IsDigit(c) || c == m_decimal)
        return ReadNumber(token, error);
    return ReadColumn(token, error);
}

bool EssFormulaReader::ReadNumber(EssFormulaToken& token, int& error)
{
    std::string digits;
    bool point = false;
    bool mantissa = false;
    for (; m_at < m_text.size(); ++m_at) {
        const char c = m_text[m_at];
        if (c == m_decimal && !point) {
            point = true;
            digits += '.';
        } else if (IsDigit(c)) {
            mantissa = true;
            digits += c;
        } else {
            break;
        }
    }
    if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
        digits += m_text[m_at++];
        // A sign here belongs to the exponent: "1e-3" is one token, "1-3" is three.
        if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-'))
            digits += m_text[m_at++];
        while (m_at < m_text.size() && IsDigit(m_text[m_at]))
            digits += m_text[m_at++];
    }
    token.kind = kFormulaNumber;
    // A decimal symbol with no digit beside it is no number.
    if (!mantissa) {
        error = kFormulaBadNumber;
        return false;
    }
    token.number = ToDouble(digits);
    // "1e999" overflows to infinity and is refused here.
    if (!std::isfinite(token.number)) {
        error = kFormulaNotFinite;
        return false;
    }
    return true;
}

bool EssFormulaReader::ReadColumn(EssFormulaToken& token, int& error)
{
    token.kind = kFormulaColumn;
    while (m_at < m_text.size() && m_text[m_at] != '\0' && !IsDigit(m_text[m_at]) &&
           !IsOperatorOrParenthesis(m_text[m_at]) && !std::isspace(static_cast<unsigned char>(m_text[m_at])))
        ++m_at;
    if (m_at >= m_text.size() || !IsDigit(m_text[m_at])) {
        // When not strict, a name without digits succeeds with column -1, which the caller must
        // tell from a real column.
        token.column = -1;
        error = m_strict ? kFormulaColumnWithoutNumber : kFormulaOk;
        return !m_strict;
    }
    // Digits past the int range count as out of range, not as a wrapped number.
    long long number = 0;
    // Once past the maximum the value stays put while the remaining digits are consumed: with a
    // maximum of 50, "c5123" stops at 51 and is refused.
    for (; m_at < m_text.size() && IsDigit(m_text[m_at]); ++m_at)
        number = number > m_maxColumn ? number : number * 10 + (m_text[m_at] - '0');
    if (number < 1 || number > m_maxColumn) {
        error = kFormulaColumnOutOfRange;
        return false;
    }
    token.column = static_cast<int>(number);
    return true;
}
