// The schema names a statement text qualifies objects with (the NAME of
// NAME.OBJECT), so that a job attaches just the libraries a statement needs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kvhost {

// Upper-cased names, plain or quoted, that stand before a dot outside
// string literals and comments; each name once, in order of appearance.
std::vector<std::string> namedSchemas(const std::string& sql);

// Calls `each` with every name, plain or quoted, outside string literals and
// comments, upper-cased, and whether a dot follows it.
void eachName(const std::string& sql, const std::function<void(std::string, bool qualifies)>& each);

} // namespace kvhost
