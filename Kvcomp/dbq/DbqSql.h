// The SQL statement of a query document for the host, and the rewrites of
// its text: correlation names and unmatched parentheses.
#pragma once

#include "DbqMemory.h"

#include <string>
#include <vector>

namespace dbq {

// 0 with the handle of the text, or the negative code of the failing step.
int BuildSql(DbqHandle document, DbqHandle& sql);

// The strings of an item text, up to its closing empty string.
std::vector<std::string> ItemStrings(const char* text, std::size_t length);
// Each table's references in text qualified by its correlation name.
bool WriteCorrelationNames(DbqHandle document, int dialect, std::string& text);
// ")" without an open "(" before it and "(" without ")" after it, outside
// single quotes, removed.
void RemoveUnmatchedParentheses(std::string& text);
// Whether text would end the statement or open a comment outside quotes.
bool LeavesStatement(const std::string& text);

} // namespace dbq
