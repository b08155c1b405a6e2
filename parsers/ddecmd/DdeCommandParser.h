// DdeCommandParser: the command grammar over its lexer; the one parser object
// of the process, serving one thread.
#pragma once

#include "DdeCommandSupport.h"
#include "DulParserBase.h"

#include <memory>

namespace ddecmd {

class DdeCommandGrammar;

struct DdeLexContext {
    const char* tokenText = nullptr;
    int tokenLength = 0;
};

class DdeCommandParser : public DulParserBase {
public:
    DdeCommandParser();
    ~DdeCommandParser() override;

    // Parses `length` bytes; 0 with the statement list handed over, or 2.
    int Parse(const char* text, unsigned length, DulAbstractSyntaxTree*& tree);

    // Called by the grammar.
    int NextToken(Seq* value);
    void SetResult(Seq value) { m_result = value.head; }
    void SyntaxError();

private:
    void* m_scanner = nullptr;
    std::unique_ptr<DdeCommandGrammar> m_grammar;
    DdeLexContext m_context;
};

} // namespace ddecmd
