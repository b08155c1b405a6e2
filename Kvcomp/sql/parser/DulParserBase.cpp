#include "DulParserBase.h"

#include "DulParserMessages.h"
#include "KvlMemBuffer.h"
#include "SqlGrammar.hpp"
#include "SqlLexer.hpp"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

int kvsql_lex(kvsql::AstSeq* value, yyscan_t scanner);

namespace {

using Token = kvsql::SqlGrammar::token;

// The first token of a parse names the goal; index = 430 - entry.
constexpr int kEntryTokens[] = {
    Token::ENTRY_PARSE_TREE,       Token::ENTRY_SQL_STATEMENT,       Token::ENTRY_SELECT,
    Token::ENTRY_SUB_QUERY,        Token::ENTRY_SELECT_LIST,         Token::ENTRY_SELECT_ITEM,
    Token::ENTRY_FROM_CLAUSE,      Token::ENTRY_TABLE_ALIAS,         Token::ENTRY_TABLE_NAME,
    Token::ENTRY_WHERE_CLAUSE,     Token::ENTRY_HAVING_CLAUSE,       Token::ENTRY_SEARCH_CONDITION,
    Token::ENTRY_PREDICATE,        Token::ENTRY_COMPARE_PREDICATE,   Token::ENTRY_VALUE_LIST,
    Token::ENTRY_GROUP_BY_CLAUSE,  Token::ENTRY_COLUMN_SERIES,       Token::ENTRY_ORDER_BY_CLAUSE,
    Token::ENTRY_SORT_LIST,        Token::ENTRY_SORT_SPEC,           Token::ENTRY_COLUMN_REF,
    Token::ENTRY_LITERAL,          Token::ENTRY_VARIABLE,            Token::ENTRY_CASE_VALUE,
    Token::ENTRY_WHEN_CLAUSE_SIMPLE, Token::ENTRY_WHEN_CLAUSE_SEARCHED, Token::ENTRY_THEN_CLAUSE,
    Token::ENTRY_ELSE_CLAUSE,
};
constexpr int kHighestEntry = 430;
constexpr int kLowestEntry = kHighestEntry - static_cast<int>(sizeof kEntryTokens / sizeof kEntryTokens[0]) + 1;

} // namespace

DulParserBase::DulParserBase()
{
    if (kvsql_yylex_init_extra(&m_context, &m_scanner) != 0)
        throw std::bad_alloc();
    try {
        m_grammar = std::make_unique<kvsql::SqlGrammar>(*this);
    } catch (...) {
        kvsql_yylex_destroy(m_scanner);
        throw;
    }
}

DulParserBase::~DulParserBase()
{
    kvsql_yylex_destroy(m_scanner);
}

bool DulParserBase::Parse(KvlMemBuffer& buffer, int entry, DulAbstractSyntaxTree*& tree)
{
    tree = nullptr;
    m_result = kvsql::AstSeq();
    m_context = kvsql::SqlLexContext();
    m_subQueries = 0;
    if (entry < kLowestEntry || entry > kHighestEntry) {
        // An unknown goal parses nothing; it reads as text without a token.
        yy_psr_err();
        return false;
    }
    m_pendingEntryToken = kEntryTokens[kHighestEntry - entry];

    YY_BUFFER_STATE state = kvsql_yy_scan_buffer(buffer.ScanBase(), static_cast<yy_size_t>(buffer.ScanSize()), m_scanner);
    if (!state)
        throw std::bad_alloc();
    int failed = 1;
    try {
        kvsql::AstArena::Scope arena(m_arena);
        failed = m_grammar->parse();
    } catch (...) {
        kvsql_yy_delete_buffer(state, m_scanner);
        kvsql::Drop(m_result);
        m_result = kvsql::AstSeq();
        throw;
    }
    kvsql_yy_delete_buffer(state, m_scanner);
    if (failed) {
        kvsql::Drop(m_result);
        m_result = kvsql::AstSeq();
        return false;
    }
    tree = m_result.head;
    m_result = kvsql::AstSeq();
    return true;
}

int DulParserBase::NextToken(kvsql::AstSeq* value)
{
    *value = kvsql::AstSeq();
    if (m_pendingEntryToken) {
        m_context.previousToken = m_pendingEntryToken;
        m_pendingEntryToken = 0;
        return m_context.previousToken;
    }
    return m_context.previousToken = kvsql_lex(value, m_scanner);
}

void DulParserBase::SetResult(kvsql::AstSeq value)
{
    m_result = value;
}

void DulParserBase::yy_psr_err()
{
    m_message[0] = '\0';
    const int lexemeLength = m_context.tokenText ? m_context.tokenLength : 0;
    if (lexemeLength <= 0) {
        SetMessage(DulParserMessages::Text(DulParserMessages::kSyntaxErrorNoToken));
        return;
    }
    // The message holds as much of the token as fits; a longer token is cut.
    // A NUL character is shown as \0 so that the message names it.
    std::string lexeme;
    for (int i = 0; i < lexemeLength; ++i) {
        if (m_context.tokenText[i] == '\0')
            lexeme += "\\0";
        else
            lexeme += m_context.tokenText[i];
    }
    const char* format = DulParserMessages::Text(DulParserMessages::kSyntaxErrorAtToken);
    std::snprintf(m_message, sizeof m_message, format, lexeme.c_str());
}

void DulParserBase::SetMessage(const char* text)
{
    std::snprintf(m_message, sizeof m_message, "%s", text ? text : "");
}

void DulParserBase::ErrorMessage(char* out) const
{
    if (out)
        std::memcpy(out, m_message, std::strlen(m_message) + 1);
}
