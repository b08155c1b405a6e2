/*
 * Runs the flex scanner and the grammar over one text and hands the resulting tree to the caller.
 * The grammar pulls tokens through NextToken, leaves its tree in m_result and reports errors
 * through SyntaxError.
 */
#include "DdeCommandParser.h"

#include "DdeCommandGrammar.hpp"
#include "DdeCommandLexer.hpp"

#include <new>
#include <string>

int ddecmd_lex(ddecmd::Seq* value, yyscan_t scanner);

namespace ddecmd {

DdeCommandParser::DdeCommandParser()
{
    if (ddecmd_yylex_init_extra(&m_context, &m_scanner) != 0)
        throw std::bad_alloc();
    try {
        m_grammar = std::make_unique<DdeCommandGrammar>(*this);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the scanner has to be freed
        // here.
        ddecmd_yylex_destroy(m_scanner);
        throw;
    }
}

DdeCommandParser::~DdeCommandParser()
{
    ddecmd_yylex_destroy(m_scanner);
}

int DdeCommandParser::Parse(const char* text, unsigned length, DulAbstractSyntaxTree*& tree)
{
    tree = nullptr;
    // Assigned in place: the scanner keeps the pointer to m_context it got at construction.
    m_context = DdeLexContext();
    ClearObjects();
    std::string input(text, length);
    input += ' ';
    YY_BUFFER_STATE buffer = ddecmd_yy_scan_bytes(input.data(), static_cast<int>(input.size()), m_scanner);
    int failed = 1;
    try {
        failed = m_grammar->parse();
    } catch (const std::bad_alloc&) {
        failed = 1;
    }
    ddecmd_yy_delete_buffer(buffer, m_scanner);
    if (failed) {
        ClearObjects();
        return 2;
    }
    tree = m_result;
    // Ownership passes to the caller; a pointer left here would be freed by the next ClearObjects.
    m_result = nullptr;
    return 0;
}

int DdeCommandParser::NextToken(Seq* value)
{
    *value = Seq();
    return ddecmd_lex(value, m_scanner);
}

void DdeCommandParser::SyntaxError()
{
    FormatMessage(m_context.tokenText, m_context.tokenText ? m_context.tokenLength : 0);
}

void DdeCommandGrammar::error(const std::string&)
{
    run.SyntaxError();
}

} // namespace ddecmd
