// DulVariable: storing values typed by the variable's SQL type and reading
// them as text, in SQL form safe to put into a statement.
#include "DulVariable.h"

#include <DulString.h>

#include <cctype>
#include <cstring>

namespace {

// Checks, stores and renders the values of a query variable. The SQL type is reduced to a Kind,
// which picks both the test on the way in and the form on the way out. SetValue, SetValue2 and
// AppendValue go through Store, which strips and tests the text with Prepare before a cell is
// written, so refused text changes nothing. Value and Value2 go through Format, which puts quotes
// or an ODBC escape around the bare text kept in the cell.
enum class Kind { Character, Integer, Exact, Approximate, Date, Time, TimeStamp, Other };

Kind KindOf(SqlDataType type)
{
    switch (type) {
    case SqlChar: case SqlVarChar: case SqlLongVarChar: case SqlWChar: case SqlWVarChar: case SqlWLongVarChar:
        return Kind::Character;
    case SqlBigInt: case SqlBit: case SqlInteger: case SqlSmallInt: case SqlTinyInt:
        return Kind::Integer;
    case SqlDecimal: case SqlNumeric:
        return Kind::Exact;
    case SqlDouble: case SqlFloat: case SqlReal:
        return Kind::Approximate;
    case SqlDate:
        return Kind::Date;
    case SqlTime:
        return Kind::Time;
    case SqlTimeStamp:
        return Kind::TimeStamp;
    default:
        return Kind::Other;
    }
}

// Takes off one pair at most; the length test keeps a lone quote from counting as both ends.
void RemoveOuterQuotes(CString& text)
{
    const int length = text.GetLength();
    if (length >= 2 && text[0] == '\'' && text[length - 1] == '\'')
        text = text.Mid(1, length - 2);
}

// Consumes digits at `p`; how many there were.
int Digits(const char*& p)
{
    const char* start = p;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    return static_cast<int>(p - start);
}

// Digits before and after the point are counted together, so "5." and ".5" pass for Exact and
// Approximate, while a lone sign or point fails. "1.5E-3" passes only as Approximate: for Exact
// the E is left over at the final end-of-text test. Only the form is tested, not the range of the
// SQL type.
bool IsNumber(const char* p, Kind kind)
{
    if (*p == '+' || *p == '-')
        ++p;
    int count = Digits(p);
    if (kind != Kind::Integer && *p == '.') {
        ++p;
        count += Digits(p);
    }
    if (count == 0)
        return false;
    if (kind == Kind::Approximate && (*p == 'E' || *p == 'e')) {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (Digits(p) == 0)
            return false;
    }
    return *p == '\0';
}

// Exactly `count` digits at `p`, their value within [low, high].
bool Field(const char*& p, int count, int low, int high)
{
    int value = 0;
    for (int i = 0; i < count; ++i, ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
        value = value * 10 + (*p - '0');
    }
    return value >= low && value <= high;
}

bool DatePart(const char*& p)
{
    // The chain stops at the first mismatch, so p is meaningful only after success. Field wants
    // full width: year 1 is 0001.
    return Field(p, 4, 1, 9999) && *p++ == '-' && Field(p, 2, 1, 12) && *p++ == '-' && Field(p, 2, 1, 31);
}

bool Separator(const char*& p)
{
    if (*p != ':' && *p != '.')
        return false;
    ++p;
    return true;
}

bool TimePart(const char*& p)
{
    // Each separator is tested by itself, so 10:15:30, 10.15.30 and a mix of both pass.
    return Field(p, 2, 0, 24) && Separator(p) && Field(p, 2, 0, 59) && Separator(p) && Field(p, 2, 0, 59);
}

bool IsDateTime(const char* p, Kind kind)
{
    if (kind == Kind::Date)
        return DatePart(p) && *p == '\0';
    if (kind == Kind::Time)
        return TimePart(p) && *p == '\0';
    if (!DatePart(p) || (*p != ' ' && *p != '-'))
        return false;
    ++p;
    if (!TimePart(p))
        return false;
    if (*p == '.') {
        ++p;
        if (Digits(p) == 0)
            return false;
    }
    return *p == '\0';
}

// The text as it is stored for the kind; false when it is no value of it.
bool Prepare(CString& text, Kind kind)
{
    if (kind == Kind::Character) {
        // Works on a copy, so that text which would trim to nothing, such as blanks only, is kept
        // as given. Trimming runs before and after the quotes come off because blanks may stand on
        // either side of the closing one; leading blanks stay.
        CString trimmed = text;
        trimmed.TrimRight(' ');
        RemoveOuterQuotes(trimmed);
        trimmed.TrimRight(' ');
        if (!trimmed.IsEmpty())
            text = trimmed;
        return true;
    }
    RemoveOuterQuotes(text);
    text.TrimLeft(' ');
    text.TrimRight(' ');
    if (kind == Kind::Date || kind == Kind::Time || kind == Kind::TimeStamp)
        return IsDateTime(text, kind);
    // Other passes untested, as Store drops such text anyway; the kinds left here are the numeric
    // ones.
    return kind == Kind::Other || IsNumber(text, kind);
}

const char* EscapeOf(Kind kind)
{
    return kind == Kind::Date ? "{ d " : kind == Kind::Time ? "{ t " : "{ ts ";
}

} // namespace

DulVariable::DulVariable(const CString& name, SqlDataType type, VariableValueType valueType)
    : m_name(name), m_type(type), m_valueType(valueType)
{
}

DulVariable::~DulVariable() = default;

int DulVariable::SetValue(const CString& text)
{
    return Store(text, m_values, 0);
}

int DulVariable::SetValue2(const CString& text)
{
    return Store(text, m_upperValues, 0);
}

int DulVariable::AppendValue(const CString& text)
{
    return Store(text, m_values, -1);
}

int DulVariable::DeleteAllValues()
{
    m_values.clear();
    m_upperValues.clear();
    return kDone;
}

// A row outside the vector appends. SetValue passes 0, which replaces the first value or creates
// it and leaves later ones alone; AppendValue passes -1. Empty text and the word NULL skip the
// type test and leave the cell as constructed.
int DulVariable::Store(const CString& text, std::vector<Cell>& cells, long row)
{
    Cell cell;
    if (!text.IsEmpty() && text.CompareNoCase("NULL") != 0) {
        cell.text = text;
        const Kind kind = KindOf(m_type);
        if (!Prepare(cell.text, kind))
            return kNotAValueOfTheType;
        if (kind == Kind::Other)
            return kDone; // no values of other types are kept
        cell.isNull = false;
    }
    if (row < 0 || row >= static_cast<long>(cells.size()))
        cells.push_back(cell);
    else
        cells[row] = cell;
    return kDone;
}

int DulVariable::Value(CString& out, long index, VariableValueFormat format, DulDataSource*) const
{
    return Format(m_values, index, format, out);
}

int DulVariable::Value2(CString& out, VariableValueFormat format) const
{
    return Format(m_upperValues, 0, format, out);
}

int DulVariable::Format(const std::vector<Cell>& cells, long index, VariableValueFormat format, CString& out) const
{
    out.Empty();
    // Without any cells the answer is empty text and success, whatever the index; kNoSuchValue
    // needs a list that has values.
    if (cells.empty())
        return kDone;
    if (index < 0 || index >= static_cast<long>(cells.size()))
        return kNoSuchValue;
    const Cell& cell = cells[index];
    if (cell.isNull) {
        if (format != EmptyNullValue)
            out = "NULL";
        return kDone;
    }
    DulString text(cell.text);
    const Kind kind = KindOf(m_type);
    if (kind == Kind::Character && format == SqlValue) {
        // Always quoted, inner quotes doubled: a value can never end the literal.
        text.AddQuotes('\'');
    } else if (kind == Kind::Character && format == DisplayValue && (text.IsEmpty() || text[0] != '\'')) {
        text = "'" + text + "'";
    } else if ((kind == Kind::Date || kind == Kind::Time || kind == Kind::TimeStamp) && format == SqlValue) {
        // Gives for example { d '2024-01-31' }. Inner quotes need no doubling, since IsDateTime
        // lets only digits, separators and a blank through.
        text = CString(EscapeOf(kind)) + "'" + text + "' }";
    }
    out = text;
    return kDone;
}
