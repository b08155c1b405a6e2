// DulSqlObject::QuoteKeyWord and UnQuoteKeyWord: a name that the parser would
// read as a reserved word goes into double quotes, so it stays a name in
// generated SQL, and comes out of them again for display.
#include "DulDataSource.h"
#include "DulSqlObject.h"
#include "DulSqlParser.h"
#include "SqlNames.h"

#include <DulString.h>

namespace {

// The identifier token class the keyword test is made for.
const int kIdentifierToken = 27;

} // namespace

bool KeepsQuotedCase(DulDataSource* dataSource)
{
    short value = 0;
    return dataSource && dataSource->QuotedIdentifierCaseSensitivity(value) == Success && value == 3;
}

int DulSqlObject::IsKeyWord(const char* text, int length, int kind)
{
    return DulSqlParser::IsKeyWord(text, length, kind);
}

void DulSqlObject::ConvertCase(CString& name, DulDataSource* dataSource)
{
    if (!KeepsQuotedCase(dataSource))
        name.MakeUpper();
}

int DulSqlObject::QuoteKeyWord(CString& name, DulDataSource* dataSource)
{
    if (name.IsEmpty() || IsOneQuotedName(name, '"'))
        return 0;
    if (!IsKeyWord(name, name.GetLength(), kIdentifierToken))
        return 0;
    ConvertCase(name, dataSource);
    DulString::QuoteString(name, '"');
    return 1;
}

int DulSqlObject::UnQuoteKeyWord(CString& name, DulDataSource* dataSource)
{
    // Only one quoted name loses its quotes; a keyword never holds a quote.
    CString word = IsOneQuotedName(name, '"') ? name.Mid(1, name.GetLength() - 2) : name;
    if (word.IsEmpty() || !IsKeyWord(word, word.GetLength(), kIdentifierToken))
        return 0;
    ConvertCase(word, dataSource);
    name = word;
    return 1;
}

int DulSqlObject::NameElementContainsWildcard(const CString& element)
{
    if (element.IsEmpty() || element[0] == '"')
        return 0;
    return element.Find('%') >= 0;
}

// In UTF-8 the bytes 0xC2 to 0xF4 start a character of two or more bytes.
int DulSqlObject::ScanLeadByte(const CString& text) const
{
    for (int i = 0; i < text.GetLength(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0xC2 && byte <= 0xF4)
            return 1;
    }
    return 0;
}
