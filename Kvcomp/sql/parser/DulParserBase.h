// DulParserBase: the SQL grammar's parser over its lexer, with the text of the
// last syntax error. One object serves one parse at a time.
#pragma once

#include "AstArena.h"
#include "SqlGrammarSupport.h"
#include "SqlLexContext.h"

class KvlMemBuffer;

class DulParserBase {
public:
    static constexpr int kMessageSize = 512;

    DulParserBase();
    ~DulParserBase();
    DulParserBase(const DulParserBase&) = delete;
    DulParserBase& operator=(const DulParserBase&) = delete;

    // Parses the buffer's text with the goal of grammar entry `entry` (403 to
    // 430). On success returns true and hands over the goal's tree; on a
    // syntax error returns false, `tree` is null and the message is set.
    bool Parse(KvlMemBuffer& buffer, int entry, DulAbstractSyntaxTree*& tree);

    // Copies the last syntax error's text, NUL-terminated, into `out`, which
    // holds kMessageSize characters.
    void ErrorMessage(char* out) const;
    const char* Message() const { return m_message; }
    // Sets the message to `text`, cut to the buffer.
    void SetMessage(const char* text);

    // Called by the grammar.
    int NextToken(kvsql::AstSeq* value);
    void SetResult(kvsql::AstSeq value);
    void CountSubQuery() { ++m_subQueries; }
    // How many sub-query nodes the last parse made; its tree holds no more.
    int SubQueries() const { return m_subQueries; }
    // Formats the syntax-error message from the token at which the parse stopped.
    void yy_psr_err();

private:
    void* m_scanner = nullptr;
    // One arena serves every parse.
    kvsql::AstArena m_arena;
    kvsql::SqlLexContext m_context;
    int m_pendingEntryToken = 0;
    int m_subQueries = 0;
    kvsql::AstSeq m_result{};
    char m_message[kMessageSize] = {};
};
