// What the rewriting passes share: name helpers, the walk over one query's
// own nodes, a table reference bound to its catalog row, and the passes
// that resolve a statement's names and add row conditions.
#pragma once

#include "sqlrewrite.h"

#include <string>
#include <vector>

class Ast;

namespace sqlrewrite {

// \NAME\ as NAME: only a name longer than two characters loses them.
std::string stripBackslashes(const std::string& name);
// NAME as \NAME\, which the rewriting parse reads as an identifier.
std::string escaped(const std::string& name);
// "A""B" as A"B; other names as they are.
std::string unquoted(const std::string& name);
std::string upperCased(std::string text);
// A name compared with a catalog name: exactly when it is double-quoted
// (then also unquoted and upper-cased), otherwise without regard to case.
bool sameName(const std::string& name, const std::string& catalogName);

// Nodes of the type below `scope`, not looking into nested query
// query blocks (which are gathered into `nested` when it is given).
std::vector<Ast*> ownNodes(Ast* scope, int type, std::vector<Ast*>* nested = nullptr);
// Gives every name part and column name part below the node its
// backslashes again, after a clause parse took them off.
void escapeNames(Ast* node);
// The child's position under its parent, or -1.
int childIndex(const Ast* parent, const Ast* child);
// The qualifier and the name of a column reference (qualifier empty when
// there is none), without backslashes.
void columnParts(const Ast* reference, std::string& qualifier, std::string& name);

// A table reference with its catalog row and columns.
struct BoundTable {
    Ast* reference = nullptr;
    CatalogTable table;
    std::vector<CatalogColumn> columns;
    std::string correlation;
    std::string exposed; // the correlation name, else the system table name

    const CatalogColumn* find(const std::string& name) const;
    const CatalogColumn* findSystem(const std::string& systemName) const;
    // Whether a qualifier names this reference.
    bool named(const std::string& qualifier) const;
    // E.c1,E.c2,... of every column.
    std::string columnList() const;
};

// Whether the reference names a table the catalog does not hold.
bool unknownTable(Catalog& catalog, Ast* reference);
// Looks the reference up and rewrites its name to the system names; false
// when the catalog does not give the table and its columns.
bool bindTable(Catalog& catalog, Ast* reference, BoundTable& bound);
// The table's row condition as a parenthesised clause text, its column
// references qualified by `qualifier` (left unqualified when empty); ""
// when there is none; false when it does not parse.
bool rowConditionText(SqlPsr& front, const BoundTable& bound, const std::string& qualifier, std::string& text);

// The column rules of a query block whose names are resolved: a
// column the catalog forbids after DISTINCT or in a join refuses it.
bool checkDistinct(Ast* queryBlock, const std::vector<BoundTable>& tables);
bool checkJoins(Ast* queryBlock, const std::vector<BoundTable>& tables);

// Resolves the names of a query, UPDATE, DELETE or INSERT statement;
// returns 0 or 4.
int resolveStatement(SqlPsr& front, Catalog& catalog, Ast* statement);

// Adds the collected conditions to the scope's WHERE clause (making one
// after `after` when there is none); the references in `repoint` that lie
// in the old clause are moved to their copies. False when the clause does
// not parse.
bool addConditions(SqlPsr& front, Ast* scope, Ast* after, const std::string& conditions, std::vector<Ast*>& repoint);

} // namespace sqlrewrite
