// Sub-selects of a condition: each collapsed sub-select is validated as a
// SELECT nested in the one that holds the condition, and written back into
// its node in the form the caller asks for.
#pragma once

#include <mfc/CString.h>

#include <functional>

class DulAbstractSyntaxTree;
class DulSelectStatement;
class DulSqlError;
class KvlSubQuery;

// How deep sub-selects may nest in one another; a deeper one is refused
// rather than validated on an ever deeper stack.
constexpr int kMaxSubSelectDepth = 32;

using SubSelectText = std::function<void(KvlSubQuery& subSelect, CString& text, DulSqlError& error)>;

// Whether `tree` holds a collapsed sub-select, which ResolveSubSelects takes.
bool HasCollapsedSubSelect(DulAbstractSyntaxTree* tree);

// Every collapsed sub-select of `tree` while `error` stays clear; 1 when it
// does. The statement's SELECTs relink their FROM clauses after each one;
// an empty text leaves the node as it was.
int ResolveSubSelects(DulAbstractSyntaxTree* tree, DulSelectStatement* statement, const KvlSubQuery* parent,
                      DulSqlError& error, const SubSelectText& write);
