// Helpers of the RXPsr tests: node names, tree dumps and the case files.
#pragma once

#include "Ast.h"

#include <string>
#include <vector>

namespace psrtest {

// The name of a node code as the case files write it.
std::string CodeName(int code);
// One line per node, indented by depth: the code's name, then the leaf text
// in single quotes, with "^" before it when no blank is written before it.
std::string Dump(Ast* node);

// A case file: blocks that begin "== name", then the input line, then
// "key: value" lines, and an optional "tree:" section up to the next block.
struct Case {
    std::string name;
    std::string input;
    std::string code;
    std::string text;
    std::string tree;
};
std::vector<Case> ReadCases(const std::string& file);
void WriteCases(const std::string& file, const std::vector<Case>& cases);
std::string CasePath(const std::string& file);
// Lines of a plain list file, skipping empty lines and lines starting "#".
std::vector<std::string> ReadLines(const std::string& file);

} // namespace psrtest
