// The table-type list of an SQLTables type argument: each type the text
// names, recognised by its first letters, written in one fixed order.
#include "ysearchpattern.h"

#include <cctype>
#include <cstring>

namespace {

enum TableType : unsigned {
    kIndex = 1, kView = 2, kLogical = 4, kSqlView = 8, kTable = 16, kSystemTable = 32, kSource = 64, kAlias = 128
};

struct TypeName {
    TableType type;
    const char* text;
};
constexpr TypeName kListOrder[] = {
    {kIndex, "'INDEX'"}, {kView, "'VIEW'"}, {kLogical, "'LOGICAL FILE'"}, {kSqlView, "'SQL VIEW'"},
    {kTable, "'TABLE'"}, {kSystemTable, "'SYSTEM TABLE'"}, {kSource, "'SOURCE FILE'"}, {kAlias, "'MEMBER ALIAS'"},
};

// The type a word starting at text[i] names (0: none), with the characters
// its first letters take and whether it is a two-word type.
TableType RecognizeWord(const std::string& text, size_t& i, bool& twoWords)
{
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
    twoWords = first == 'L' || first == 'M' || first == 'S';
    switch (first) {
    case 'I': return kIndex;
    case 'T': return kTable;
    case 'V': return kView;
    case 'L': return kLogical;
    case 'M': return kAlias;
    case 'S': break;
    default: return TableType(0);
    }
    if (i >= text.size())
        return TableType(0);
    const char second = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
    return second == 'O' ? kSource : second == 'Q' ? kSqlView : second == 'Y' ? kSystemTable : TableType(0);
}

// Skips the rest of a word: a quote or comma ends it, and so does a blank,
// except the first blank inside a two-word type.
void SkipWord(const std::string& text, size_t& i, bool twoWords)
{
    bool blankAllowed = twoWords;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' || c == ',')
            return;
        if (c == ' ') {
            if (!blankAllowed)
                return;
            blankAllowed = false;
        }
    }
}

unsigned TypesNamed(const std::string& text)
{
    unsigned seen = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (!std::isalpha(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        bool twoWords = false;
        const TableType type = RecognizeWord(text, i, twoWords);
        if (type == 0)
            continue;
        seen |= type;
        SkipWord(text, i, twoWords);
    }
    return seen;
}

} // namespace

std::string YTableTypeList(const char* types, int32_t length)
{
    if (!types || length == -1)
        return {};
    const size_t size = length == -3 ? std::strlen(types) : length > 0 ? size_t(length) : 0;
    const std::string text(types, size);
    if (CompareNoCase(text.c_str(), "NULL") == 0)
        return {};
    if (text.empty())
        return "'TABLE' 'VIEW'";
    if (text == "%")
        return "%";
    const unsigned seen = TypesNamed(text);
    std::string list;
    for (const TypeName& name : kListOrder) {
        if (seen & name.type) {
            list += list.empty() ? "" : " ";
            list += name.text;
        }
    }
    return list;
}
