// One run of the generated lexer and grammar over a text.
#pragma once

#include <string>

class Ast;

namespace sqlgram {

struct ParseResult {
    int state = 0;          // 0 parsed, 1 out of memory, 2 syntax error or no text
    Ast* tree = nullptr;    // the caller owns it
    std::string errorText;
    bool escapeRead = false; // the text held escape clauses or \name\ words
};

struct ParseOptions {
    int start = 0;          // 0 statements, else one of the start symbols 586..590
    bool rewrite = false;
    bool parenthesise = true;
};

ParseResult runParse(const char* text, int length, const ParseOptions& options);

} // namespace sqlgram
