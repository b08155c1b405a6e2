// The words of report scripts and member queries: format groups in braces,
// commands (<NAME), quoted names, variable references (&NAME), data columns
// (@DATACOL(n)), numbers, comparison operators and punctuation.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kvolap {

struct Token {
    enum Kind { Group, Command, Name, Variable, DataColumn, Number, Operator, Word, Missing, Open, Close, Comma, End };
    Kind kind;
    std::string text;            // upper case for commands and words
    std::vector<std::string> items; // a group's words; a quoted item keeps its quotes
    double number = 0;           // Number, DataColumn
};

// The tokens of the text; nullopt with why for a syntax error (a name not
// closed or closed inside a word, a character no token starts with).
std::optional<std::vector<Token>> Tokenize(const std::string& text, std::string& why);

} // namespace kvolap
