#include "DulParserBase.h"

#include "DulParserMessages.h"
#include "KvlMemBuffer.h"
#include "SqlGrammar.hpp"
#include "SqlLexer.hpp"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

int kvsql_lex(kvsql::AstSeq* value, yyscan_t scanner);

namespace {

// The first token of a parse names the goal; index = 430 - entry.
constexpr int kEntryTokens[] = {
    TOK_ENTRY_PARSE_TREE,       TOK_ENTRY_SQL_STATEMENT,       TOK_ENTRY_SELECT,
    TOK_ENTRY_SUB_QUERY,        TOK_ENTRY_SELECT_LIST,         TOK_ENTRY_SELECT_ITEM,
    TOK_ENTRY_FROM_CLAUSE,      TOK_ENTRY_TABLE_ALIAS,         TOK_ENTRY_TABLE_NAME,
    TOK_ENTRY_WHERE_CLAUSE,     TOK_ENTRY_HAVING_CLAUSE,       TOK_ENTRY_SEARCH_CONDITION,
    TOK_ENTRY_PREDICATE,        TOK_ENTRY_COMPARE_PREDICATE,   TOK_ENTRY_VALUE_LIST,
    TOK_ENTRY_GROUP_BY_CLAUSE,  TOK_ENTRY_COLUMN_SERIES,       TOK_ENTRY_ORDER_BY_CLAUSE,
    TOK_ENTRY_SORT_LIST,        TOK_ENTRY_SORT_SPEC,           TOK_ENTRY_COLUMN_REF,
    TOK_ENTRY_LITERAL,          TOK_ENTRY_VARIABLE,            TOK_ENTRY_CASE_VALUE,
    TOK_ENTRY_WHEN_CLAUSE_SIMPLE, TOK_ENTRY_WHEN_CLAUSE_SEARCHED, TOK_ENTRY_THEN_CLAUSE,
    TOK_ENTRY_ELSE_CLAUSE,
};
constexpr int kHighestEntry = 430;
constexpr int kLowestEntry = kHighestEntry - static_cast<int>(sizeof kEntryTokens / sizeof kEntryTokens[0]) + 1;

} // namespace

DulParserBase::DulParserBase()
{
    if (kvsql_yylex_init_extra(&m_context, &m_scanner) != 0)
        throw std::bad_alloc();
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
    {
        kvsql::AstArena::Scope arena(m_arena);
        failed = kvsql_grammar_parse(*this);
    }
    kvsql_yy_delete_buffer(state, m_scanner);
    // The lexer or a builder that found no memory noted the failure: once
    // the parser has freed its stack, the tree goes and the failure is thrown.
    const std::exception_ptr failure = kvsql::TakeBuildFailure();
    if (failed || failure) {
        kvsql::Drop(m_result);
        m_result = kvsql::AstSeq();
        if (failure)
            std::rethrow_exception(failure);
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
    try {
        return m_context.previousToken = kvsql_lex(value, m_scanner);
    } catch (...) {
        // The lexer made no value; a token no rule takes ends the parse.
        kvsql::NoteBuildFailure();
        *value = kvsql::AstSeq();
        return m_context.previousToken = TOK_LEXICAL_ERROR;
    }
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
    // A NUL character is shown as \0 so that the message names it. Called
    // inside the parser, it allocates nothing: the token goes through a
    // buffer as long as the message, more than the message can show of it.
    char lexeme[kMessageSize];
    int length = 0;
    for (int i = 0; i < lexemeLength && length < kMessageSize - 2; ++i) {
        if (m_context.tokenText[i] == '\0') {
            lexeme[length++] = '\\';
            lexeme[length++] = '0';
        } else {
            lexeme[length++] = m_context.tokenText[i];
        }
    }
    lexeme[length] = '\0';
    const char* format = DulParserMessages::Text(DulParserMessages::kSyntaxErrorAtToken);
    std::snprintf(m_message, sizeof m_message, format, lexeme);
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
