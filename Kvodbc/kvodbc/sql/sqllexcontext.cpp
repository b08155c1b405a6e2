// Leaves of the lexer's tokens and the text of a syntax error.
#include "sqllexcontext.h"

#include "ast.h"
#include "sqlgrammar.hpp"
#include "sqlkeywords.h"
#include "sqlmessages.h"
#include "sqlnodes.h"

namespace sqlgram {

// Each call replaces the token noted before and clears the end mark, so syntaxError names the last
// token noted.
void LexContext::noteToken(const char* text, int length)
{
    lastToken_ = text;
    lastLength_ = length;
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
    // For 0x4142 the length is 6, so the four digits after the skipped 0x are copied.
    hex.append(text + 2, size_t(length - 2));
    hex += '\'';
    return single(newNode(sqlnode::HexNumber, hex, 1));
}

int LexContext::word(Chain* value, const char* text, int length)
{
    bool escaped = text[0] == '\\';
    escapeRead = escapeRead || escaped;
    if (escaped && rewrite) {
        ++text;
        length -= 2;
    }
    // An escaped word is not looked up, so a keyword between backslashes stays an identifier.
    int token = escaped ? 0 : keywordToken(text, length);
    Ast* leaf = newNode(0, text, length, 1);
    *value = single(leaf);
    if (!leaf)
        return SqlGrammar::token::LEXICAL_ERROR;
    // Quoted names keep their case; an escaped name is folded only once its backslashes are gone.
    if (text[0] != '"' && text[0] != '\\') {
        std::string name = leaf->symbol();
        for (char& c : name)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        leaf->setSymbol(name, 0, 1);
    }
    if (token == 120 && !open()) // CASE nests like a parenthesis
        return SqlGrammar::token::LEXICAL_ERROR;
    if (token == 296)
        close();
    leaf->setType(token ? keywordLeafType(token) : sqlnode::Identifier);
    return token ? grammarToken(token) : int(SqlGrammar::token::IDENTIFIER);
}

// Depth 200 still passes; the 201st open level sets tooDeep_, which syntaxError reports ahead of
// any token.
bool LexContext::open()
{
    if (++depth_ > kMaxNesting) {
        tooDeep_ = true;
        return false;
    }
    return true;
}

// Stops at zero, so surplus closings cannot earn extra nesting later.
void LexContext::close()
{
    if (depth_ > 0)
        --depth_;
}

void LexContext::syntaxError()
{
    if (tooDeep_)
        errorText = sqlmsg::text(sqlmsg::NestedTooDeeply, kMaxNesting);
    else if (atEnd_ || !lastToken_)
        errorText = sqlmsg::text(sqlmsg::SyntaxErrorAtEnd);
    else
        errorText = sqlmsg::text(sqlmsg::SyntaxErrorAt, std::string(lastToken_, size_t(lastLength_)));
}

} // namespace sqlgram
