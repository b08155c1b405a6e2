// Leaves of the lexer's tokens and the text of a syntax error.
#include "sqllexcontext.h"

#include "ast.h"
#include "sqlgrammar.hpp"
#include "sqlkeywords.h"
#include "sqlmessages.h"
#include "sqlnodes.h"

namespace sqlgram {

void LexContext::noteToken(const char* text, int length)
{
    lastToken_.assign(text, size_t(length));
    atEnd_ = false;
}

Chain LexContext::leaf(int type, const char* text, int length, int space)
{
    return single(newNode(type, text, length, space));
}

// 0x4142 is written for the host as X'4142'.
Chain LexContext::hexNumber(const char* text, int length)
{
    std::string hex = "X'";
    hex.append(text + 2, size_t(length - 2));
    hex += '\'';
    return single(newNode(sqlnode::HexNumber, hex, 1));
}

int LexContext::word(Chain* value, const char* text, int length)
{
    std::string name(text, size_t(length));
    bool escaped = name[0] == '\\';
    if (escaped && rewrite)
        name = name.substr(1, name.size() - 2);
    if (name[0] != '"' && name[0] != '\\')
        for (char& c : name)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
    int token = escaped ? 0 : keywordToken(name.data(), int(name.size()));
    if (token == 120 && !open()) // CASE nests like a parenthesis
        return SqlGrammar::token::LEXICAL_ERROR;
    if (token == 296)
        close();
    int type = token ? keywordLeafType(token) : sqlnode::Identifier;
    *value = single(newNode(type, name, 1));
    if (!value->head)
        return SqlGrammar::token::LEXICAL_ERROR;
    return token ? grammarToken(token) : int(SqlGrammar::token::IDENTIFIER);
}

bool LexContext::open()
{
    if (++depth_ > kMaxNesting) {
        tooDeep_ = true;
        return false;
    }
    return true;
}

void LexContext::close()
{
    if (depth_ > 0)
        --depth_;
}

void LexContext::syntaxError()
{
    if (tooDeep_)
        errorText = sqlmsg::text(sqlmsg::NestedTooDeeply, kMaxNesting);
    else if (atEnd_ || lastToken_.empty())
        errorText = sqlmsg::text(sqlmsg::SyntaxErrorAtEnd);
    else
        errorText = sqlmsg::text(sqlmsg::SyntaxErrorAt, lastToken_);
}

} // namespace sqlgram
