// The literals of a statement that the statement object turns into
// parameters: SET values, INSERT values and the right-hand operands of
// search-condition predicates, each replaced by a parameter marker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Ast;

namespace sqlrewrite {

constexpr size_t kMaxLiteralParameters = 80;

struct LiteralParameter {
    int16_t kind; // -304 number, -305 string, -306 date, -307 time, -308 timestamp
    std::string text; // without its single quotes
};

// Replaces a value or literal node by "?"; returns the literal's kind, or 0
// when the node is no literal that can be a parameter (null, hexadecimal
// and graphic literals stay).
int16_t literalToParameter(Ast* node, std::string& text);

// Converts the statement's eligible literals, at most 80, in the order of
// its text; a statement with a UNION or (outside INSERT) a CASE keeps its
// search-condition literals.
std::vector<LiteralParameter> convertLiterals(Ast* statement);

} // namespace sqlrewrite
