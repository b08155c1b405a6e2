// Name resolution of a statement: each query block (innermost
// first) binds its tables to the catalog, rewrites its column references to
// system names, expands select-all lists, checks the join and DISTINCT
// rules and gets its tables' row conditions; UPDATE, DELETE and INSERT bind
// their own table the same way.
#include "ast.h"
#include "sqlchain.h"
#include "sqlnodes.h"
#include "sqlrewrite_internal.h"

#include <algorithm>

namespace sqlrewrite {

namespace {

Ast* childOfType(Ast* parent, int type)
{
    for (Ast* c = parent->child(); c; c = c->peer())
        if (c->type() == type)
            return c;
    return nullptr;
}

// E.syscol, or syscol alone where the statement names one table.
void rewriteColumn(Ast* reference, const std::string& qualifier, const std::string& systemName)
{
    // The blank before the reference is read first, because the loop below deletes the node that
    // holds it.
    int space = reference->getNode(0) ? reference->getNode(0)->space() : 1;
    while (reference->numNodes() > 0)
        reference->deleteNode(0);
    if (!qualifier.empty()) {
        reference->appendNode(sqlgram::newNode(sqlnode::ColumnNamePart, escaped(qualifier), space));
        reference->appendNode(sqlgram::newNode(sqlnode::Period, ".", 1, 0));
        // The qualifier has taken over the leading blank, so the name must follow the period
        // directly.
        space = 0;
    }
    reference->appendNode(sqlgram::newNode(sqlnode::ColumnNamePart, escaped(systemName), space));
}

// Moves the children of a parsed list into `parent` at position `at`.
void spliceChildren(Ast* parent, int at, Ast* list)
{
    // The children are detached before the list node is deleted, so they live on in `parent`.
    parent->insertNode(list->takeChildren(), at);
    delete list;
}

// Resolves one statement. A query block works on its own list of unresolved references: each table
// takes out those it can name, and what remains goes to the enclosing block or is reported.
class Resolver {
public:
    Resolver(SqlPsr& front, Catalog& catalog) : front_(front), catalog_(catalog) {}
    bool resolveQuery(Ast* queryBlock, bool topLevel, std::vector<Ast*>& leftover);
    bool target(Ast* statement, bool withCondition);
    // ORDER BY and FOR UPDATE OF name the columns of the query's one
    // query block; a name that is none of them (an alias) stays.
    void resolveTrailingClauses(Ast* statement);

private:
    bool bindAll(Ast* scope, std::vector<BoundTable>& tables);
    static void resolveColumns(const BoundTable& table, std::vector<Ast*>& unresolved, bool alwaysQualify);
    void expandQualifiedSelectAll(Ast* selectList, const BoundTable& table);
    void replaceSelectAll(Ast* queryBlock, Ast* selectList, const std::string& text);
    bool reportUnresolved(const std::vector<Ast*>& unresolved);
    Ast* parsedList(const std::string& text);

    SqlPsr& front_;
    Catalog& catalog_;
    std::vector<BoundTable> topTables_; // of the last top-level query block
};

// Tables of nested query blocks are not seen here; each block binds its own. The first reference
// that cannot be bound ends the work.
bool Resolver::bindAll(Ast* scope, std::vector<BoundTable>& tables)
{
    for (Ast* reference : ownNodes(scope, sqlnode::TableReference)) {
        BoundTable bound;
        if (!bindTable(catalog_, reference, bound))
            return false;
        tables.push_back(std::move(bound));
    }
    return true;
}

// References the table can name are rewritten and erased from the list, the others stay for the
// next table, so an unqualified name goes to the first table that has it. With `alwaysQualify`
// off, a qualifier is written only where the statement had one, and then as the table's exposed
// name.
void Resolver::resolveColumns(const BoundTable& table, std::vector<Ast*>& unresolved, bool alwaysQualify)
{
    std::string qualifier, name;
    for (auto it = unresolved.begin(); it != unresolved.end();) {
        columnParts(*it, qualifier, name);
        // A reference whose qualifier names another table is never looked up here, even if this
        // table has a column of that name.
        const CatalogColumn* column = qualifier.empty() || table.named(qualifier) ? table.find(name) : nullptr;
        if (!column) {
            ++it;
            continue;
        }
        rewriteColumn(*it, alwaysQualify || !qualifier.empty() ? table.exposed : std::string(), column->systemName);
        it = unresolved.erase(it);
    }
}

// The caller owns the returned list. Null means the text did not parse, and the callers then leave
// the select list as it was written.
Ast* Resolver::parsedList(const std::string& text)
{
    Ast* list = nullptr;
    if (front_.parseClause(sqlnode::StartSelectList, text.data(), int(text.size()), &list) != 0 || !list) {
        delete list;
        return nullptr;
    }
    escapeNames(list);
    return list;
}

void Resolver::expandQualifiedSelectAll(Ast* selectList, const BoundTable& table)
{
    for (int i = 0; i < selectList->numNodes(); ++i) {
        Ast* item = selectList->getNode(i);
        std::string qualifier;
        item->getChildSym(qualifier, 0);
        if (item->type() != sqlnode::QualifiedSelectAll || !table.named(stripBackslashes(qualifier)))
            continue;
        Ast* list = parsedList(table.columnList());
        if (!list)
            continue;
        int added = list->numNodes();
        selectList->deleteNode(i);
        spliceChildren(selectList, i, list);
        // Steps over the nodes just inserted: an item at 1 replaced by 5 nodes sets i to 5, and
        // the loop goes on at 6.
        i += added - 1;
    }
}

void Resolver::replaceSelectAll(Ast* queryBlock, Ast* selectList, const std::string& text)
{
    Ast* list = parsedList(text);
    if (!list)
        return;
    // The position has to be taken before the old list is deleted; `selectList` must not be used
    // by the caller afterwards.
    int at = childIndex(queryBlock, selectList);
    queryBlock->deleteNode(at);
    queryBlock->insertNode(list, at);
}

// Only the first unresolved reference is named in the message, even when there are several.
bool Resolver::reportUnresolved(const std::vector<Ast*>& unresolved)
{
    if (unresolved.empty())
        return true;
    std::string name;
    unresolved.front()->getStr(name);
    catalog_.postMessage(ColumnNotFound, stripBackslashes(name));
    return false;
}

// Inner blocks go first so that their own tables get the first chance at a name. What they cannot
// resolve joins this block's list, which is how a subquery's reference to an outer table E finds
// it. A nested block hands its remainder on in `leftover`; a top-level one has nobody left to ask
// and reports it.
bool Resolver::resolveQuery(Ast* queryBlock, bool topLevel, std::vector<Ast*>& leftover)
{
    std::vector<Ast*> nested;
    // Gathered before any select-all is expanded, so the expanded columns, which already carry
    // system names, are not looked up again.
    std::vector<Ast*> unresolved = ownNodes(queryBlock, sqlnode::ColumnReference, &nested);
    for (Ast* inner : nested)
        if (!this->resolveQuery(inner, false, unresolved))
            return false;
    std::vector<BoundTable> tables;
    if (!bindAll(queryBlock, tables))
        return false;
    Ast* selectList = childOfType(queryBlock, sqlnode::SelectList);
    bool selectAll = topLevel && selectList && selectList->getChildType(0) == sqlnode::Star;
    std::string conditions, selectAllText;
    for (const BoundTable& table : tables) {
        std::string condition;
        if (!rowConditionText(front_, table, table.exposed, condition))
            return false;
        // Each condition arrives in its own parentheses, so two tables give (c1) AND (c2) whatever
        // operators they contain.
        if (!condition.empty())
            conditions += (conditions.empty() ? "" : " AND ") + condition;
        if (selectAll)
            selectAllText += (selectAllText.empty() ? "" : ",") + table.columnList();
        resolveColumns(table, unresolved, true);
        if (topLevel && selectList)
            expandQualifiedSelectAll(selectList, table);
    }
    // Waits until the loop is done, because the text has to hold the columns of all tables in
    // their order.
    if (!selectAllText.empty())
        replaceSelectAll(queryBlock, selectList, selectAllText);
    // Both checks need the rewritten references, since they find a column by exposed name and
    // system name. They run before the row conditions are added, so the comparisons in those are
    // not checked.
    if (!checkDistinct(queryBlock, tables) || !checkJoins(queryBlock, tables))
        return false;
    Ast* from = childOfType(queryBlock, sqlnode::FromList);
    // Adding to an existing WHERE replaces that clause with a newly parsed one. `unresolved` is
    // passed along so that its pointers into the old clause are moved to the matching new
    // references.
    if (!conditions.empty() && (!from || !addConditions(front_, queryBlock, from, conditions, unresolved)))
        return false;
    if (topLevel) {
        topTables_ = std::move(tables);
        return reportUnresolved(unresolved);
    }
    leftover.insert(leftover.end(), unresolved.begin(), unresolved.end());
    return true;
}

// UPDATE, DELETE and INSERT: their own table, its columns unqualified,
// and for UPDATE and DELETE its row condition.
bool Resolver::target(Ast* statement, bool withCondition)
{
    std::vector<Ast*> nested;
    std::vector<Ast*> unresolved = ownNodes(statement, sqlnode::ColumnReference, &nested);
    bool insert = statement->type() == sqlnode::StmtInsert;
    // The query of an INSERT counts as top level: its select-all is expanded and its unresolved
    // names are reported there. A subquery of UPDATE or DELETE may instead refer to the target
    // table, so its remainder comes back here.
    for (Ast* inner : nested)
        if (!resolveQuery(inner, insert, unresolved))
            return false;
    std::vector<BoundTable> tables;
    if (!bindAll(statement, tables))
        return false;
    for (const BoundTable& table : tables)
        resolveColumns(table, unresolved, false);
    if (withCondition && tables.size() == 1) {
        std::string condition;
        if (!rowConditionText(front_, tables.front(), std::string(), condition))
            return false;
        // A new WHERE clause belongs after the SET list of an UPDATE; a DELETE has none, so it
        // goes after the table reference.
        Ast* after = childOfType(statement, sqlnode::SetList);
        if (!after)
            after = tables.front().reference;
        if (!condition.empty() && !addConditions(front_, statement, after, condition, unresolved))
            return false;
    }
    return reportUnresolved(unresolved);
}

void Resolver::resolveTrailingClauses(Ast* statement)
{
    // The walk stops at the query block, so just the references of the trailing clauses are found.
    // Whatever no table claims is left alone and not reported.
    std::vector<Ast*> references = ownNodes(statement, sqlnode::ColumnReference);
    for (const BoundTable& table : topTables_)
        resolveColumns(table, references, false);
}

bool isQuery(int kind) { return kind == sqlnode::StmtQuery || kind == sqlnode::StmtUpdatableQuery; }

} // namespace

// Returns 0 when the statement may go on, rewritten or untouched, and 4 when it is refused.
int resolveStatement(SqlPsr& front, Catalog& catalog, Ast* statement)
{
    // A table the catalog does not hold is the host's to report in its own
    // words: the statement goes as written, and the host restricts it.
    AstWalk walk(statement);
    // Covers the whole tree, subqueries included, before anything is rewritten, so a statement
    // left to the host is not half changed.
    while (Ast* n = walk.next())
        if (n->type() == sqlnode::TableReference && unknownTable(catalog, n))
            return 0;
    Resolver resolver(front, catalog);
    int kind = statement->type();
    if (!isQuery(kind)) {
        bool withCondition = kind == sqlnode::StmtUpdate || kind == sqlnode::StmtDelete;
        return resolver.target(statement, withCondition) ? 0 : 4;
    }
    std::vector<Ast*> top;
    // Only the nested list matters here: it receives the outermost query blocks, more than one for
    // a UNION.
    ownNodes(statement, sqlnode::QuerySpec, &top);
    std::vector<Ast*> none;
    for (Ast* queryBlock : top)
        if (!resolver.resolveQuery(queryBlock, true, none))
            return 4;
    // With several blocks `topTables_` would describe just the last one, so the trailing clauses
    // then stay as written.
    if (top.size() == 1)
        resolver.resolveTrailingClauses(statement);
    return 0;
}

} // namespace sqlrewrite
