// Dumps and case files of the SQL translation tests.
#include "sqltestsupport.h"

#include "ast.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace sqltest {

// Recurses into the first child and then along that child's peers, so children appear in sibling
// order. A node of type 5 with symbol A and one bare child of type 7 gives (5 "A" (7)).
std::string treeDump(const Ast* node)
{
    std::string out = "(" + std::to_string(node->type());
    if (node->hasSymbol())
        out += " \"" + node->symbol() + "\"";
    for (const Ast* c = node->child(); c; c = c->peer())
        out += " " + treeDump(c);
    return out + ")";
}

std::string hex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    // Two digits and the terminating null need three of the four characters.
    char pair[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        if (i)
            out += ' ';
        out += pair;
    }
    return out;
}

std::string serialised(Ast* statement)
{
    int count = statement->countTreeNodes();
    // Each entry takes ten bytes, so entry i starts at offset i * 10.
    std::vector<uint8_t> entries(size_t(count) * 10);
    statement->serializeTree(entries.data(), count, true);
    std::string out;
    for (int i = 0; i < count; ++i) {
        std::vector<uint8_t> entry(entries.begin() + i * 10, entries.begin() + i * 10 + 10);
        out += (i ? " | " : "") + hex(entry);
    }
    return out;
}

std::vector<Case> loadCases(const std::string& fileName)
{
    // Without the variable, the folder is relative to the working directory. A file that cannot be
    // opened yields an empty list, which callers have to check.
    const char* folder = std::getenv("KV_SQL_CASES");
    std::ifstream in(std::string(folder ? folder : "cases") + "/" + fileName);
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            cases.push_back(Case{line.substr(3), {}});
            continue;
        }
        // The first colon and blank split the line, so a value may contain more of them: "error:
        // Syntax error: x" has key "error". A repeated key keeps its last value.
        auto colon = line.find(": ");
        if (cases.empty() || line.empty() || line[0] == '#' || colon == std::string::npos)
            continue;
        cases.back().fields[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return cases;
}

} // namespace sqltest
