// A table reference bound to its catalog row: the look-up by collection and
// name, the rewrite of the reference to system names, its columns, and its
// row condition as a parsed, parenthesised clause.
#include "ast.h"
#include "sqlchain.h"
#include "sqlnodes.h"
#include "sqlrewrite_internal.h"

namespace sqlrewrite {

// Accepts the listed name or the system name. The pointer refers into `columns` and holds only as
// long as that vector is unchanged.
const CatalogColumn* BoundTable::find(const std::string& name) const
{
    for (const CatalogColumn& c : columns)
        if (sameName(name, c.listedName) || sameName(name, c.systemName))
            return &c;
    return nullptr;
}

// For references already rewritten: matching the system name alone keeps another column's listed
// name from being taken for it.
const CatalogColumn* BoundTable::findSystem(const std::string& systemName) const
{
    for (const CatalogColumn& c : columns)
        if (sameName(systemName, c.systemName))
            return &c;
    return nullptr;
}

// The table's own names count even when it has a correlation name. Without one, the empty
// `correlation` matches nothing.
bool BoundTable::named(const std::string& qualifier) const
{
    return sameName(qualifier, correlation) || sameName(qualifier, table.listedName) ||
           sameName(qualifier, table.systemTable);
}

std::string BoundTable::columnList() const
{
    std::string text;
    for (const CatalogColumn& c : columns)
        text += (text.empty() ? "" : ",") + escaped(exposed) + "." + escaped(c.systemName);
    return text;
}

namespace {

// The catalog is asked as the names were written, then unquoted, then
// upper-cased.
std::optional<CatalogTable> lookUp(Catalog& catalog, const std::string& collection, const std::string& table)
{
    std::optional<CatalogTable> found = catalog.findTable(collection, table);
    std::string plainCollection = unquoted(collection), plainTable = unquoted(table);
    // Each retry is made only if it would ask for different names, so an unquoted upper-case name
    // that is not found costs one look-up.
    if (!found && (plainCollection != collection || plainTable != table))
        found = catalog.findTable(plainCollection, plainTable);
    if (!found && (upperCased(plainCollection) != plainCollection || upperCased(plainTable) != plainTable))
        found = catalog.findTable(upperCased(plainCollection), upperCased(plainTable));
    return found;
}

// Name parts of a qualified name come before any member separator.
int namePartCount(const Ast* name)
{
    // Separators are counted too: EMP gives 1, LIB/EMP gives 3 and a three-part name 5. The table
    // is thus at parts - 1.
    int count = 0;
    for (const Ast* c = name->child(); c && c->type() != sqlnode::Colon; c = c->peer())
        ++count;
    return count;
}

void rewriteName(Ast* name, int parts, const CatalogTable& table)
{
    int tableAt = parts - 1;
    if (parts == 1) {
        name->insertNode(sqlgram::newNode(sqlnode::Slash, "/", 1, 0), 0);
        // The slash is already in front, so node 1 is the table name. Its leading blank passes to
        // the collection, and the table, now at 2, gets none below.
        name->insertNode(sqlgram::newNode(sqlnode::NamePart, escaped(table.systemCollection), name->getNode(1)->space()), 0);
        tableAt = 2;
    } else {
        // In a five-node name the collection is the middle part at 2; the first part stays as
        // written.
        int collectionAt = parts == 5 ? 2 : 0;
        name->setChildSym(collectionAt, escaped(table.systemCollection), sqlnode::NamePart,
                          name->getNode(collectionAt)->space());
    }
    name->setChildSym(tableAt, escaped(table.systemTable), sqlnode::NamePart, parts == 1 ? 0 : name->getNode(tableAt)->space());
}

} // namespace

namespace {

// The qualified name of a reference and its count of name parts; null for
// a reference that names no table that way.
Ast* tableName(Ast* reference, int* parts)
{
    Ast* name = reference->getNode(0);
    if (!name || name->type() != sqlnode::QualifiedName)
        return nullptr;
    *parts = namePartCount(name);
    return *parts == 1 || *parts == 3 || *parts == 5 ? name : nullptr;
}

std::optional<CatalogTable> namedTable(Catalog& catalog, Ast* name, int parts)
{
    // An unqualified name is looked up under *LIBL; a written collection replaces it.
    std::string collection = "*LIBL", table;
    if (parts > 1)
        name->getChildSym(collection, parts == 5 ? 2 : 0);
    name->getChildSym(table, parts - 1);
    return lookUp(catalog, stripBackslashes(collection), stripBackslashes(table));
}

} // namespace

// Looks without changing the tree. A reference that is no plain table name gives false here, as
// there is nothing to look up.
bool unknownTable(Catalog& catalog, Ast* reference)
{
    int parts = 0;
    Ast* name = tableName(reference, &parts);
    return name && !namedTable(catalog, name, parts);
}

// All look-ups come before the rewrite, so on failure the reference still reads as it was written.
// A table without columns counts as a failure.
bool bindTable(Catalog& catalog, Ast* reference, BoundTable& bound)
{
    int parts = 0;
    Ast* name = tableName(reference, &parts);
    if (!name)
        return false;
    std::optional<CatalogTable> found = namedTable(catalog, name, parts);
    if (!found)
        return false;
    std::optional<std::vector<CatalogColumn>> columns = catalog.columnsOf(*found);
    if (!columns || columns->empty())
        return false;
    bound.reference = reference;
    bound.table = *found;
    bound.columns = std::move(*columns);
    for (const Ast* c = reference->child(); c; c = c->peer())
        if (c->type() == sqlnode::CorrelationName)
            bound.correlation = stripBackslashes(c->symbol());
    // This is the qualifier that rewritten columns carry: the correlation name if there is one,
    // else the system table name, as the reference itself is about to be rewritten to that.
    bound.exposed = bound.correlation.empty() ? bound.table.systemTable : bound.correlation;
    rewriteName(name, parts, bound.table);
    return true;
}

namespace {

// Every column of the condition belongs to the table: qualified by its
// exposed name in a query, unqualified where the statement has one table.
void qualifyColumns(Ast* condition, const std::string& qualifier)
{
    for (Ast* column : ownNodes(condition, sqlnode::ColumnReference)) {
        int elements = column->numNodes();
        // Three nodes are qualifier, period and name; one node is the name alone.
        if (elements == 3 && qualifier.empty()) {
            column->deleteNode(0);
            // After the qualifier is gone the period is first, so index 0 is deleted a second
            // time.
            column->deleteNode(0);
        } else if (elements == 3) {
            column->setChildSym(0, escaped(qualifier), sqlnode::ColumnNamePart, column->getNode(0)->space());
        } else if (elements == 1 && !qualifier.empty()) {
            int space = column->getNode(0)->space();
            // The name gives its blank to the qualifier. The period goes in first and the
            // qualifier then in front of it, which yields qualifier, period, name.
            column->setChildSpace(0, 0);
            column->insertNode(sqlgram::newNode(sqlnode::Period, ".", 1, 0), 0);
            column->insertNode(sqlgram::newNode(sqlnode::ColumnNamePart, escaped(qualifier), space), 0);
        }
    }
}

} // namespace

// True with an empty text means the table has no condition; false means its condition could not be
// parsed, and the callers then refuse the statement.
bool rowConditionText(SqlPsr& front, const BoundTable& bound, const std::string& qualifier, std::string& text)
{
    text.clear();
    const std::string& condition = bound.table.rowCondition;
    if (condition.find_first_not_of(' ') == std::string::npos)
        return true;
    Ast* tree = nullptr;
    if (front.parseClause(sqlnode::StartSearchCondition, condition.data(), int(condition.size()), &tree) != 0 || !tree) {
        delete tree;
        return false;
    }
    escapeNames(tree);
    qualifyColumns(tree, qualifier);
    std::string rebuilt;
    tree->getStr(rebuilt);
    delete tree;
    // The parentheses keep an OR together once the caller joins conditions with AND: A = 1 OR B =
    // 2 must hold as a whole.
    text = "(" + rebuilt + ")";
    return true;
}

} // namespace sqlrewrite
