/*
 * Keeps the tree of the last parse and answers questions about its statements. Assignment and
 * SetBuffer go through Parse, which frees the old tree and calls ParseText for a new one;
 * ParseText uses one parser object shared by the whole process. m_error is 0 after success, 1 when
 * that parser object could not be made, and 2 when the text is refused or its parse fails. While
 * it is not 0, the statement queries act as if there were no statements.
 */
#include "DulParser.h"

#include "DdeCommandParser.h"

#include <cstring>
#include <memory>
#include <new>

KVODDE32_BEGIN

namespace {

constexpr int kStatementList = 56;

// The process's parser object, made on the first parse and kept.
std::unique_ptr<ddecmd::DdeCommandParser>& SharedParser()
{
    static std::unique_ptr<ddecmd::DdeCommandParser> parser;
    return parser;
}

} // namespace

DulParser::DulParser()
{
    Initialize();
}

DulParser::DulParser(const char* text)
{
    Initialize();
    *this = text;
}

DulParser::~DulParser()
{
    delete m_root;
}

DulParser& DulParser::operator=(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    // 65,535 bytes still pass; a length of 65,549 would be cut to 13 by the cast below.
    if (length > kLongestText) {
        // A 16-bit length would parse a cut prefix of the text.
        delete m_root;
        m_root = nullptr;
        m_error = 2;
        return *this;
    }
    Parse(text, static_cast<unsigned short>(length));
    return *this;
}

void DulParser::Initialize()
{
    m_root = nullptr;
    m_error = 0;
}

int DulParser::Allocate()
{
    if (!SharedParser()) {
        try {
            SharedParser() = std::make_unique<ddecmd::DdeCommandParser>();
        } catch (const std::bad_alloc&) {
            // The holder stays empty, so the next parse tries again.
            return 1;
        }
    }
    return 0;
}

int DulParser::Parse(const char* text, unsigned short len)
{
    // The old tree goes first, so text must not point into it.
    delete m_root;
    m_root = nullptr;
    m_error = ParseText(text, len, m_root, kStatementList);
    return m_error;
}

int DulParser::SetBuffer(const char* text, unsigned short len)
{
    return Parse(text, len);
}

// The tree handed out belongs to the caller. A direct call leaves m_root alone but still replaces
// m_error, which the statement queries check.
int DulParser::ParseText(const char* text, unsigned short len, DulAbstractSyntaxTree*& out, int start)
{
    out = nullptr;
    if (!text || len == 0 || start != kStatementList)
        m_error = 2;
    else if (Allocate() != 0)
        m_error = 1;
    else
        m_error = SharedParser()->Parse(text, len, out);
    return m_error;
}

int DulParser::InError() const
{
    return m_error != 0;
}

int DulParser::GetError()
{
    return m_error;
}

int DulParser::GetNumberOfStatements() const
{
    return m_error || !m_root ? 0 : m_root->GetNumberOfChildNodes();
}

int DulParser::GetStatementType(int i) const
{
    DulAbstractSyntaxTree* statement = GetStatement(i);
    return statement ? statement->GetType() : 0;
}

DulAbstractSyntaxTree* DulParser::GetStatement(int i) const
{
    return m_error || !m_root ? nullptr : m_root->GetChildNode(i);
}

int DulParser::GetTransformedTextLength() const
{
    const int count = GetNumberOfStatements();
    int length = 0;
    for (int i = 0; i < count; ++i)
        length += GetStatement(i)->RebuiltLength() + (i > 0);
    return length;
}

int DulParser::GetTransformedText(char* buf, int size) const
{
    if (!buf)
        return GetTransformedTextLength();
    if (size <= 0)
        return 0;
    buf[0] = '\0';
    const int count = GetNumberOfStatements();
    int length = 0;
    // One byte is kept for the final zero: a first statement of 14 bytes fits with size 15 but not
    // with size 14.
    for (int i = 0; i < count && length < size - 1; ++i) {
        const CString text = GetStatement(i)->RebuiltText();
        const int separator = i > 0;
        if (length + separator + text.GetLength() > size - 1)
            break; // a statement is written whole or not at all
        if (separator)
            buf[length++] = ';';
        std::memcpy(buf + length, static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
        length += text.GetLength();
        buf[length] = '\0';
    }
    return length;
}

// Only single quotes count. A text without them at both ends stays as it is and its length is
// returned; under two bytes the result is 0, again with the text unchanged.
int DulParser::RemoveQuotes(CString& text)
{
    const int length = text.GetLength();
    if (length < 2)
        return 0;
    if (text[0] != '\'' || text[length - 1] != '\'')
        return length;
    CString inner = text.Mid(1, length - 2);
    CString out;
    // An inner a''b becomes a'b; a lone quote is dropped, so a'b becomes ab.
    for (int i = 0; i < inner.GetLength(); ++i) {
        if (inner[i] == '\'')
            ++i; // the quote goes; the character after it stays
        if (i < inner.GetLength())
            out += inner[i];
    }
    text = out;
    return text.GetLength();
}

// The buffer belongs to the shared parser, so a syntax error met through another DulParser
// overwrites it.
const char* DulParser::GetSyntaxErrorMessage() const
{
    return SharedParser() ? SharedParser()->Message() : "";
}

KVODDE32_END
