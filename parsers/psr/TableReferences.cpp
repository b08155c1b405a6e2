/*
 * Finds the qualified name under each table reference and gives its parts as node pointers, which
 * SetPart and RemoveLibrary use to edit the tree in place. The pointers belong to the tree and are
 * valid only while their nodes live. IsNamePart is meant to be asked before a new text is set,
 * since SetPart does not check it. Both edits collect the nodes they touch in a list, through
 * which AnyKeyword and EscapeKeywords later deal with names that are keywords.
 */
#include "TableReferences.h"

#include "AstWalk.h"
#include "PsrNodeCodes.h"
#include "StoredSqlKeywords.h"

#include <cstring>
#include <string>

namespace rxpsr {

namespace {

ReferenceName Split(Ast* reference)
{
    ReferenceName out;
    out.name = reference->findRef(QualifiedNameNode, 0);
    if (!out.name)
        return out;
    // Separators are children too, so the parts sit at even positions: LIB/T has three children,
    // with the library at 0 and the table at 2.
    switch (out.name->numNodes()) {
    case 5:
        out.database = out.name->getNode(0);
        out.library = out.name->getNode(2);
        out.table = out.name->getNode(4);
        break;
    case 3:
        out.library = out.name->getNode(0);
        out.table = out.name->getNode(2);
        break;
    default:
        out.table = out.name->getNode(0);
        break;
    }
    return out;
}

bool IsWordStart(unsigned char c)
{
    // Bytes from 0x80 up count as letters, so the bytes of a multi-byte UTF-8 character pass
    // without being decoded.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '#' || c == '$' || c == '@' || c == '_' ||
           c >= 0x80;
}

bool IsWord(const char* text, int length)
{
    if (length == 0 || !IsWordStart(static_cast<unsigned char>(text[0])))
        return false;
    for (int i = 1; i < length; ++i)
        if (!IsWordStart(static_cast<unsigned char>(text[i])) && !(text[i] >= '0' && text[i] <= '9'))
            return false;
    return true;
}

bool IsDelimited(const char* text, int length)
{
    if (length < 2 || text[0] != '"' || text[length - 1] != '"')
        return false;
    for (int i = 1; i < length - 1; ++i) {
        if (text[i] == '\0')
            return false;
        if (text[i] == '"' && text[++i] != '"')
            return false;
    }
    return true;
}

bool IsPercentWord(const char* text, int length)
{
    if (length < 3 || text[0] != '%' || text[length - 1] != '%')
        return false;
    // Only the characters between the outer signs are searched, so %A% passes and %A%B% does not.
    return std::memchr(text + 1, '%', static_cast<size_t>(length - 2)) == nullptr &&
           std::memchr(text, '\0', static_cast<size_t>(length)) == nullptr;
}

std::string Upper(const char* text, int length)
{
    std::string word(text, static_cast<size_t>(length));
    // Only a to z are changed, so the result does not depend on the locale and the bytes of
    // multi-byte characters stay intact.
    for (char& c : word)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return word;
}

} // namespace

std::vector<ReferenceName> ReferenceNames(const Ast* statement)
{
    std::vector<ReferenceName> names;
    AstWalk walk(statement);
    while (const Ast* node = walk.next()) {
        if (node->getType() != TableReference)
            continue;
        ReferenceName name = Split(const_cast<Ast*>(node));
        if (name.name)
            names.push_back(name);
    }
    return names;
}

bool IsNamePart(const CString& text, bool library)
{
    const char* p = text;
    const int length = text.GetLength();
    if (library && (text == "*CURLIB" || text == "*LIBL" || text == "*DUL"))
        return true;
    // The inner text must be an ordinary word, and at least one character is needed between the
    // backslashes.
    if (length >= 3 && p[0] == '\\' && p[length - 1] == '\\')
        return IsWord(p + 1, length - 2);
    return IsWord(p, length) || IsDelimited(p, length) || IsPercentWord(p, length);
}

void SetPart(Ast* part, const CString& text, std::vector<Ast*>& changed)
{
    const char* p = text;
    const int length = text.GetLength();
    // An ordinary word such as lib2 is stored as LIB2; delimited and other special forms keep
    // their case.
    part->replaceSymbol(IsWord(p, length) ? CString(Upper(p, length).c_str()) : text);
    // Inside a name only a special value after a slash keeps a blank, as
    // "/*" would open a comment.
    if (part->getLink() == 2)
        part->setSpace(part->getPrev()->getType() == SlashLeaf && length > 0 && p[0] == '*');
    changed.push_back(part);
}

void RemoveLibrary(ReferenceName& reference, std::vector<Ast*>& changed)
{
    // P.. has a separator as its table part: without the library it would
    // not be a name.
    const int tableType = reference.table->getType();
    if (tableType == PeriodLeaf || tableType == SlashLeaf)
        return;
    // The first call removes the library, which moves the separator to position 0 for the second
    // call: LIB / T, then / T, then T. This holds only for a three-part name, so the caller must
    // rule out a database first.
    reference.name->deleteNode(0);
    reference.name->deleteNode(0);
    Ast* table = reference.name->getNode(0);
    table->setType(Identifier);
    table->setSpace(1);
    reference.library = nullptr;
    // The table's text is unchanged, but a keyword that could follow a separator may not be
    // readable standing alone, so it has to go through the keyword check too.
    changed.push_back(table);
}

static bool IsKeyword(const CString& text)
{
    // The table is searched in upper case, which SetPart ensures for the ordinary words it stores.
    return IsWord(text, text.GetLength()) && FindKeyword(text, text.GetLength()) != nullptr;
}

bool AnyKeyword(const std::vector<Ast*>& changed)
{
    for (Ast* part : changed)
        if (IsKeyword(part->getSym()))
            return true;
    return false;
}

void EscapeKeywords(const std::vector<Ast*>& changed)
{
    for (Ast* part : changed) {
        const CString text = part->getSym();
        // An escaped name no longer counts as a word because of its backslashes, so a node listed
        // twice is not wrapped twice.
        if (IsKeyword(text))
            part->replaceSymbol("\\" + text + "\\");
    }
}

} // namespace rxpsr
