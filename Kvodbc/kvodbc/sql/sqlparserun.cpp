// Runs the lexer and grammar over a copy of the text with one blank
// appended. Every run has its own scanner, parser and error text.
#include "sqlparserun.h"

#include "ast.h"
#include "sqlgrammar.hpp"
#include "sqllexcontext.h"
#include "sqlmessages.h"
#include "sqlnodes.h"

#include <memory>
#include <new>
#include <stdexcept>

typedef void* yyscan_t;
int sqlgram_lex(sqlgram::Chain* value, yyscan_t scanner);
int sqlgram_yylex_init_extra(sqlgram::LexContext* extra, yyscan_t* scanner);
int sqlgram_yylex_destroy(yyscan_t scanner);
struct yy_buffer_state;
yy_buffer_state* sqlgram_yy_scan_bytes(const char* bytes, int length, yyscan_t scanner);

namespace sqlgram {

int nextToken(SqlGrammar::value_type* value, LexContext& run)
{
    *value = Chain{};
    if (run.entry) {
        int token = run.entry;
        run.entry = 0;
        return token;
    }
    return sqlgram_lex(value, run.scanner);
}

namespace {

int entryToken(int start)
{
    using Tok = SqlGrammar::token;
    switch (start) {
    case sqlnode::StartSearchCondition: return Tok::ENTRY_SEARCH;
    case sqlnode::StartWhereClause: return Tok::ENTRY_WHERE;
    case sqlnode::StartSelectList: return Tok::ENTRY_SELECT_LIST;
    case sqlnode::StartLiteral: return Tok::ENTRY_LITERAL;
    case sqlnode::StartValueExpression: return Tok::ENTRY_VALUE;
    default: return Tok::ENTRY_STATEMENTS;
    }
}

// The scanner of one run, freed whatever way the run ends.
class Scanner {
public:
    explicit Scanner(LexContext& run)
    {
        if (sqlgram_yylex_init_extra(&run, &scanner_) != 0)
            throw std::bad_alloc();
        run.scanner = scanner_;
    }
    ~Scanner() { sqlgram_yylex_destroy(scanner_); }
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;
    yyscan_t get() const { return scanner_; }

private:
    yyscan_t scanner_ = nullptr;
};

// The parser of this thread; null when it could not be built.
SqlGrammar* threadParser(LexContext*& current)
{
    thread_local std::unique_ptr<SqlGrammar> parser;
    if (!parser) {
        try {
            parser = std::make_unique<SqlGrammar>(current);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return parser.get();
}

ParseResult parseWith(LexContext& run, const std::string& input)
{
    ParseResult result;
    Scanner scanner(run);
    sqlgram_yy_scan_bytes(input.data(), int(input.size()), scanner.get());
    thread_local LexContext* current = nullptr;
    SqlGrammar* parser = threadParser(current);
    if (!parser)
        throw std::bad_alloc();
    current = &run;
    int failed = parser->parse();
    current = nullptr;
    if (failed || allocationFailed()) {
        drop(run.result);
        result.state = allocationFailed() ? 1 : 2;
        if (result.state == 2 && run.errorText.empty())
            run.syntaxError();
        if (result.state == 2)
            result.errorText = run.errorText;
        return result;
    }
    result.tree = run.result.head;
    return result;
}

} // namespace

ParseResult runParse(const char* text, int length, const ParseOptions& options)
{
    ParseResult result;
    if (!text || length <= 0) {
        result.state = 2;
        result.errorText = sqlmsg::text(sqlmsg::SyntaxErrorAtEnd);
        return result;
    }
    LexContext run;
    run.rewrite = options.rewrite;
    // The rebuilt text already holds the parentheses of the first parse;
    // adding them again would nest one more level with every parse.
    run.parenthesise = options.parenthesise && !options.rewrite;
    run.entry = entryToken(options.start);
    try {
        std::string input(text, size_t(length));
        input += ' ';
        return parseWith(run, input);
    } catch (const std::bad_alloc&) {
        result.state = 1; // the caller has the memory message
    } catch (const std::exception&) {
        result.state = 2;
        run.syntaxError();
        result.errorText = run.errorText;
    }
    return result;
}

} // namespace sqlgram
