// State of one run of the driver's lexer and grammar: the options the
// actions read, the token last read (for the syntax-error text) and the
// tree built. Each parse has its own, so parses in several threads never
// share a buffer.
#pragma once

#include "sqlchain.h"

#include <string>

namespace sqlgram {

class LexContext {
public:
    LexContext() = default;
    ~LexContext() { drop(result); } // a run that ends early frees what it built
    LexContext(const LexContext&) = delete;
    LexContext& operator=(const LexContext&) = delete;

    // Options of the run.
    bool rewrite = false;       // the second parse of rebuilt text
    bool parenthesise = true;   // value expressions and AND/OR levels get "(" ")"
    int entry = 0;              // first token: the grammar's start symbol
    void* scanner = nullptr;    // the generated scanner of this run

    // Results.
    Chain result;
    bool escapeRead = false;    // an escape clause or a \name\ word: rewritten text
    std::string errorText;

    void noteToken(const char* text, int length);
    void markEnd() { atEnd_ = true; }
    Chain leaf(int type, const char* text, int length, int space);
    Chain hexNumber(const char* text, int length);
    // Identifier or keyword: makes the leaf and returns the token.
    int word(Chain* value, const char* text, int length);
    // Nesting of parentheses and CASE; too deep fails the parse.
    bool open();
    void close();
    bool tooDeep() const { return tooDeep_; }

    // Writes the syntax-error text for the token last read.
    void syntaxError();

    static constexpr int kMaxNesting = 200;

private:
    const char* lastToken_ = nullptr; // in the scanner's buffer, alive for the run
    int lastLength_ = 0;
    bool atEnd_ = false;
    int depth_ = 0;
    bool tooDeep_ = false;
};

} // namespace sqlgram
