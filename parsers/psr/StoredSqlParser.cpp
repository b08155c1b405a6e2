/*
 * Runs the grammar over a text from a chosen start symbol and hands back the tree. Parse turns the
 * start number into an entry token, resets the context shared with the lexer, scans a copy of the
 * text and lets the grammar pull tokens through NextToken, which delivers the entry token first
 * and the lexer's tokens after it. On a syntax error SyntaxError copies the current token from the
 * context into the message buffer. The caller receives the tree on success; on failure it is
 * dropped.
 */
#include "StoredSqlParser.h"

#include "StoredSqlGrammar.hpp"
#include "StoredSqlLexer.hpp"

#include <cstring>
#include <new>
#include <string>

int rxpsr_lex(rxpsr::Seq* value, yyscan_t scanner);

namespace rxpsr {

namespace {

using Token = StoredSqlGrammar::token;

int EntryToken(int start)
{
    switch (start) {
    case 0:
    case 544: return Token::ENTRY_STATEMENTS;
    case 543: return Token::ENTRY_EXPRESSION;
    case 542: return Token::ENTRY_CONSTANT;
    case 541: return Token::ENTRY_SELECT_LIST;
    case 540: return Token::ENTRY_WHERE;
    case 539: return Token::ENTRY_SEARCH;
    default: return 0;
    }
}

} // namespace

void CopyCut(char* out, int size, const char* text, int length)
{
    if (size <= 0)
        return;
    int n = length < size - 1 ? length : size - 1;
    // Back off over continuation bytes to the lead byte of a cut character.
    if (n < length) {
        // With size 4 and the bytes 61 62 C3 A9, n starts at 3, where A9 is a continuation byte;
        // it steps back to the lead byte C3 at 2, and only "ab" is copied.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(out, text, static_cast<size_t>(n));
    out[n] = '\0';
}

StoredSqlParser::StoredSqlParser()
{
    if (rxpsr_yylex_init_extra(&context_, &scanner_) != 0)
        throw std::bad_alloc();
    try {
        grammar_ = std::make_unique<StoredSqlGrammar>(*this);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the scanner must
        // be released here.
        rxpsr_yylex_destroy(scanner_);
        throw;
    }
}

StoredSqlParser::~StoredSqlParser()
{
    rxpsr_yylex_destroy(scanner_);
}

int StoredSqlParser::Parse(int start, const char* text, unsigned length, Ast*& tree)
{
    tree = nullptr;
    entryToken_ = EntryToken(start);
    if (!entryToken_)
        return 2;
    // Assigned in place, because the scanner was given the address of context_ when it was
    // created.
    context_ = StoredSqlLexContext();
    result_ = Seq();
    // The text is read as given followed by one blank, as the stored
    // statements were always sent.
    std::string input(text, length);
    input += ' ';
    YY_BUFFER_STATE buffer = rxpsr_yy_scan_bytes(input.data(), static_cast<int>(input.size()), scanner_);
    int failed = 1;
    try {
        failed = grammar_->parse();
    } catch (const std::bad_alloc&) {
        failed = 1;
    }
    rxpsr_yy_delete_buffer(buffer, scanner_);
    if (failed) {
        // The start symbol may have been reduced before the error was seen.
        Drop(result_);
        result_ = Seq();
        return 2;
    }
    tree = result_.head;
    result_ = Seq();
    return 0;
}

int StoredSqlParser::NextToken(Seq* value)
{
    *value = Seq();
    if (entryToken_) {
        const int entry = entryToken_;
        entryToken_ = 0;
        return entry;
    }
    return rxpsr_lex(value, scanner_);
}

void StoredSqlParser::SyntaxError()
{
    const int length = context_.tokenText ? context_.tokenLength : 0;
    CopyCut(message_, kMessageSize, context_.tokenText ? context_.tokenText : "", length);
}

void StoredSqlGrammar::error(const std::string&)
{
    run.SyntaxError();
}

} // namespace rxpsr
