// The tokens of an SQL text as the dialect rewriting sees them: words,
// numbers, quoted texts and single characters, each with the blanks before it.
#pragma once

#include <string>
#include <vector>

namespace kvhost {

struct Token {
    std::string space;  // blanks before it, kept
    std::string text;
    std::string word;   // upper case for words, empty otherwise
};

std::vector<Token> tokenize(const std::string& s);
std::string joined(const std::vector<Token>& tokens);
// A name as the host holds it: a quoted one as written, quotes undoubled;
// a plain one in upper case. Empty when the token is no name.
std::string heldName(const Token& k);

// The "(" or ")" matching the one at `at`; `at` when none matches.
size_t matchingParenthesis(const std::vector<Token>& t, size_t at);
// The first token of the operand (a call, a parenthesised expression or a
// qualified name) that ends at `end`, and the last of the one that starts
// at `start`.
size_t operandStart(const std::vector<Token>& t, size_t end);
size_t operandEnd(const std::vector<Token>& t, size_t start);
// A token of `text` that is no word (an operator, a piece of a call).
Token piece(const std::string& text, const std::string& space = "");
// Puts `name(first, second...)` in place of tokens [from, to].
void replaceWithCall(std::vector<Token>& t, size_t from, size_t to, const std::string& name,
                     const std::vector<std::vector<Token>>& arguments);
// The token before `at` outside the parentheses that end at `at`: the one
// before its "(" when `at` is ")"; 0 when there is none.
size_t stepBack(const std::vector<Token>& t, size_t at);

// Host expression forms SQLite lacks, as calls of the host's functions:
// a ** b as POWER, labeled durations (d + 5 DAYS) as ADD_DURATION, the
// difference of two DATE, TIME or TIMESTAMP calls as DURATION, the keyword
// arguments of STRIP as texts, CAST to a date or time as the function of
// its name, and the special registers USER and CURRENT SERVER.
void rewriteExpressions(std::vector<Token>& tokens);
// A EXCEPTION JOIN B ON c (or LEFT EXCEPTION JOIN) as a LEFT JOIN that keeps
// the rows of A without a match (exception_joins.cpp).
void rewriteExceptionJoins(std::vector<Token>& tokens);
// x op ANY (sub-select), SOME and ALL as one sub-select that ranks the
// comparisons with its rows (quantified_comparisons.cpp); whether any was.
bool rewriteQuantifiedComparisons(std::vector<Token>& tokens);

} // namespace kvhost
