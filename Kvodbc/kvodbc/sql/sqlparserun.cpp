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
int sqlgram_yylex_init(yyscan_t* scanner);
int sqlgram_yylex_destroy(yyscan_t scanner);
void sqlgram_yyset_extra(sqlgram::LexContext* extra, yyscan_t scanner);
struct yy_buffer_state;
yy_buffer_state* sqlgram_yy_scan_buffer(char* base, size_t size, yyscan_t scanner);
void sqlgram_yy_delete_buffer(yy_buffer_state* buffer, yyscan_t scanner);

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

// The scanner of this thread, made on its first parse.
yyscan_t threadScanner()
{
    struct Holder {
        yyscan_t scanner = nullptr;
        ~Holder()
        {
            if (scanner)
                sqlgram_yylex_destroy(scanner);
        }
    };
    thread_local Holder holder;
    if (!holder.scanner && sqlgram_yylex_init(&holder.scanner) != 0) {
        holder.scanner = nullptr;
        throw std::bad_alloc();
    }
    return holder.scanner;
}

// The scanner reading one run's text (which ends in two NUL bytes, as the
// scanner wants them) in place; the buffer goes whatever way the run ends.
class ScannedText {
public:
    ScannedText(LexContext& run, std::string& text) : scanner_(threadScanner())
    {
        sqlgram_yyset_extra(&run, scanner_);
        run.scanner = scanner_;
        buffer_ = sqlgram_yy_scan_buffer(text.data(), text.size(), scanner_);
        if (!buffer_)
            throw std::bad_alloc();
    }
    ~ScannedText() { sqlgram_yy_delete_buffer(buffer_, scanner_); }
    ScannedText(const ScannedText&) = delete;
    ScannedText& operator=(const ScannedText&) = delete;

private:
    yyscan_t scanner_;
    yy_buffer_state* buffer_ = nullptr;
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

ParseResult parseWith(LexContext& run, std::string& input)
{
    ParseResult result;
    ScannedText scanned(run, input);
    thread_local LexContext* current = nullptr;
    SqlGrammar* parser = threadParser(current);
    if (!parser)
        throw std::bad_alloc();
    current = &run;
    int failed = parser->parse();
    current = nullptr;
    if (failed || allocationFailed()) {
        drop(run.result);
        run.result = Chain{};
        result.state = allocationFailed() ? 1 : 2;
        if (result.state == 2 && run.errorText.empty())
            run.syntaxError();
        if (result.state == 2)
            result.errorText = run.errorText;
        return result;
    }
    result.tree = run.result.head;
    result.escapeRead = run.escapeRead;
    run.result = Chain{};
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
        std::string input;
        input.reserve(size_t(length) + 3);
        input.append(text, size_t(length));
        input.append(" \0\0", 3); // one blank, and the scanner's two end bytes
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
