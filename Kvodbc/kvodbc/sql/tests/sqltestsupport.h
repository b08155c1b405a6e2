// Helpers of the SQL translation tests: readable dumps of trees, serialised
// trees and table-reference lists, and the loading of case files.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Ast;

namespace sqltest {

// (type "text" children...) for every node.
std::string treeDump(const Ast* node);
// Bytes as hexadecimal pairs separated by blanks.
std::string hex(const std::vector<uint8_t>& bytes);
// The serialised tree of a statement as hexadecimal, one entry per group.
std::string serialised(Ast* statement);

// A case file: blocks opened by "== name", then "key: value" lines.
struct Case {
    std::string name;
    std::map<std::string, std::string> fields;
    bool has(const std::string& key) const { return fields.count(key) != 0; }
    std::string get(const std::string& key) const
    {
        auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    }
};
std::vector<Case> loadCases(const std::string& fileName);

} // namespace sqltest
