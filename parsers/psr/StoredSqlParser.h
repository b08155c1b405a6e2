// StoredSqlParser: the stored-SQL grammar over its lexer, with the text of the
// last syntax error. One object serves one parse at a time; SqlPsr shares
// one among all its facades under its lock.
#pragma once

#include "PsrGrammarSupport.h"
#include "StoredSqlLexContext.h"

#include <memory>

namespace rxpsr {

class StoredSqlGrammar;

class StoredSqlParser {
public:
    static constexpr int kMessageSize = 512;

    StoredSqlParser();
    ~StoredSqlParser();
    StoredSqlParser(const StoredSqlParser&) = delete;
    StoredSqlParser& operator=(const StoredSqlParser&) = delete;

    // Parses `length` bytes of `text` from start symbol `start` (0 or 544
    // statement list, 543 expression, 542 constant, 541 select list, 540
    // WHERE clause, 539 search condition). Returns 0 and hands over the tree,
    // or 2 (syntax error, unknown start) with `tree` null.
    int Parse(int start, const char* text, unsigned length, Ast*& tree);
    // The token at which the last syntax error was found, cut to the buffer.
    const char* Message() const { return message_; }

    // Called by the grammar.
    int NextToken(Seq* value);
    void SetResult(Seq value) { result_ = value; }
    void SyntaxError();

private:
    void* scanner_ = nullptr;
    std::unique_ptr<StoredSqlGrammar> grammar_;
    StoredSqlLexContext context_;
    int entryToken_ = 0;
    Seq result_;
    char message_[kMessageSize] = {};
};

// Copies `text` into `out` (of `size` bytes, terminated), cut so that no
// UTF-8 character is split.
void CopyCut(char* out, int size, const char* text, int length);

} // namespace rxpsr
