// Searching a container's column by value.
#include "DulDataContainer.h"

#include <cctype>

namespace {

// Searches one column by comparing cells as text, row by row until RowExists says no. Find looks
// for the first match from the caller's row on, with CellMatches deciding each cell, while
// IsUniqueValue checks that the column holds no other value. Null or unreadable cells never match
// and never count as a difference.
bool HasLowerCase(const CString& text)
{
    // The cast matters: islower is undefined for a negative char, which bytes above 127 can be.
    for (const char* c = text; *c; ++c)
        if (std::islower(static_cast<unsigned char>(*c)))
            return true;
    return false;
}

bool IsQuoted(const CString& text)
{
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    return text.GetLength() >= 2 && text[0] == '"' && text[text.GetLength() - 1] == '"';
}

} // namespace

BOOL DulDataContainer::Find(const CString& value, int c, long& row, const DulFindRules* rules) const
{
    if (value.IsEmpty())
        return FALSE;
    CString wanted = value;
    bool prefix = wanted[wanted.GetLength() - 1] == '%';
    if (prefix)
        wanted = wanted.Left(wanted.GetLength() - 1);
    // The search starts at the row passed in and leaves row at the match, so a caller continues
    // with row + 1. A value of just "%" leaves an empty prefix and stops at the first cell that is
    // not null.
    for (; RowExists(row, 0) == kRowExists; ++row)
        if (CellMatches(wanted, prefix, c, row, rules))
            return TRUE;
    return FALSE;
}

bool DulDataContainer::CellMatches(const CString& wanted, bool prefix, int c, long row,
                                   const DulFindRules* rules) const
{
    CString text;
    int isNull = 0;
    if (fColumns[c]->GetCData(text, isNull, row, nullptr, -1) != DulData::DataOk || isNull)
        return false;
    if (prefix)
        text = text.Left(wanted.GetLength());
    if (rules && rules->quoteLowerCase && HasLowerCase(text) && !IsQuoted(text))
        text = "\"" + text + "\"";
    bool withCase = rules && rules->caseSensitive;
    return (withCase ? text.Compare(wanted) : text.CompareNoCase(wanted)) == 0;
}

BOOL DulDataContainer::IsUniqueValue(const CString& value, int c, long& row) const
{
    // On FALSE, row is the first cell that differs; an empty column gives TRUE.
    for (row = 0; RowExists(row, 0) == kRowExists; ++row) {
        CString text;
        int isNull = 0;
        if (fColumns[c]->GetCData(text, isNull, row, nullptr, -1) != DulData::DataOk || isNull)
            continue;
        if (text.CompareNoCase(value) != 0)
            return FALSE;
    }
    return TRUE;
}
