// KvlSerializeSelect: rebinding a read query to its data source and its
// tables; what happens when they are missing is in the recovery file.
#include "KvlSerializeSelect.h"

#include "DulColumnReference.h"
#include "DulDataSourceReference.h"
#include "DulSelectStatement.h"
#include "DulTableAlias.h"
#include "DulTableReference.h"
#include "KvlDialogAttributes.h"
#include "KvlSubQuery.h"

#include <KvlSilentModeMgr.h>
#include <mfc/CException.h>

#include <map>

namespace {

// The driver's file name without extension and without a 32 or 16 at its end.
CString ProviderBase(const CString& provider)
{
    CString base;
    DriverBaseName(provider, base);
    return base;
}

// A stored name; an empty one names nothing.
DulString NameOrNull(const CString& text)
{
    // Parts the document leaves out, such as a member name, thus reach the table reference as null
    // instead of as empty names.
    DulString name(text);
    if (text.IsEmpty())
        name.SetNull(TRUE);
    return name;
}

void DeleteCreated(CObArray& created)
{
    // Deletes from the end, so column references go before the table reference they were made
    // from, which was added earlier.
    for (int i = created.GetSize() - 1; i >= 0; --i)
        delete created[i];
    created.RemoveAll();
}

} // namespace

// Binds the statement to its source and tables while the table catalogs are locked. The created
// array owns the table and column references made on the way, and they live only until this call
// ends. Both the normal and the exception path unlock the catalogs and delete them.
void KvlSerializeSelect::RestoreConnection(IDOMElement* query, DulSelectStatement& statement,
                                           bool& dataSourceChanged, KvlDialogAttributes& attributes, CWnd* parent)
{
    CObArray created;
    statement.LockTableCatalogs();
    try {
        RestoreConnectionWorker(query, statement, dataSourceChanged, attributes, created, parent);
    } catch (CException*) {
        statement.UnlockTableCatalogs();
        DeleteCreated(created);
        throw;
    }
    // Another data source took over, so each subquery's joins are built again from the parse,
    // extracted into its join list, and the from text is reset. This happens before the catalogs
    // are unlocked.
    if (dataSourceChanged) {
        for (int m = 0; m < statement.NumberOfSubQueries(); ++m) {
            DulFromClause& from = statement.FromClause(m);
            from.CreateJoinsFromParse();
            from.ExtractJoins(statement.JoinConditionList(m));
            from.ResetText();
        }
    }
    statement.UnlockTableCatalogs();
    DeleteCreated(created);
}

KvlSerializeSelect::StoredConnection KvlSerializeSelect::FindConnection(IDOMElement* query)
{
    StoredConnection stored;
    for (IDOMElement* element : Children(query, kTargetDependencies)) {
        IDOMElement* uses = nullptr;
        IDOMElement* connection = nullptr;
        IDOMElement* source = nullptr;
        // Each call supplies the element the next one needs: the reference leads to the
        // dependency, its parent is the connection, and that holds the data source. An entry that
        // breaks off anywhere is skipped, and the first complete one wins.
        if (element->GetTagName() != kUsesConnection || !ResolveReference(element, uses) ||
            !GetParentObject(uses, connection) || !GetObjectAt(connection, source, kDataSource, 0))
            continue;
        stored.useDefault = GetBooleanProperty(source, kUseDefault, false);
        stored.name = GetStringProperty(source, kName);
        IDOMElement* provider = nullptr;
        // The provider is optional; without it the name stays empty and the connection still
        // counts as found.
        if (GetObjectAt(connection, provider, kProvider, 0))
            stored.provider = ProviderBase(GetStringProperty(provider, kName));
        stored.found = true;
        break;
    }
    return stored;
}

void KvlSerializeSelect::RestoreConnectionWorker(IDOMElement* query, DulSelectStatement& statement,
                                                 bool& dataSourceChanged, KvlDialogAttributes& attributes,
                                                 CObArray& created, CWnd* parent)
{
    const StoredConnection stored = FindConnection(query);
    // The default source is used only when the document asks for it, the caller's attributes allow
    // it and silent mode is off. An empty name is then passed to Initialize in place of the stored
    // one.
    const bool bindDefault =
        stored.useDefault && attributes.ShowDefaultDataSource() && !KvlSilentModeMgr::Instance()->IsSilentMode();
    DulDataSourceReference* reference = statement.GetDataSourceAt(0);
    if (reference == nullptr)
        AfxThrowUserException();
    reference->Initialize(bindDefault ? CString() : stored.name, statement.GetDataSourceManager());
    for (IDOMElement* element : Children(query, kTargetDependencies)) {
        IDOMElement* dependency = nullptr;
        IDOMElement* table = nullptr;
        if (element->GetTagName() == kUmlDependency && ResolveReference(element, dependency) &&
            GetParentObject(dependency, table))
            RestoreTable(table, *reference, statement, created);
    }
    // Matching waits until all tables are restored, because one subquery may have aliases on
    // several of them.
    for (int m = 0; m < statement.NumberOfSubQueries(); ++m)
        statement.FromClause(m).MatchAliasesToParse(created);
    RecoverDataSource(statement, stored, dataSourceChanged, attributes, parent);
}

void KvlSerializeSelect::RestoreTable(IDOMElement* table, DulDataSourceReference& source,
                                      DulSelectStatement& statement, CObArray& created)
{
    IDOMElement* schema = nullptr;
    IDOMElement* catalog = nullptr;
    // A table is identified through its parents, so one without a schema or catalog element is
    // left out.
    if (!GetParentObject(table, schema) || !GetParentObject(schema, catalog))
        return;
    DulString description;
    description.SetNull(TRUE);
    auto* reference = new DulTableReference(source, NameOrNull(GetStringProperty(catalog, kName)),
                                            NameOrNull(GetStringProperty(schema, kName)),
                                            NameOrNull(GetStringProperty(table, kName)),
                                            NameOrNull(GetStringProperty(table, kMember)), description);
    (*reference)->SetTableSystemName(NameOrNull(GetStringProperty(table, kSystemName)));
    // Handing the reference to created before the aliases and columns are read means an exception
    // there still gets it deleted.
    created.Add(reference);
    source->LinkReference(reference->Body());
    std::map<CString, DulTableAlias*> aliases;
    for (IDOMElement* element : Children(table, kTableAliases)) {
        // A missing subquery number counts as 0. With two subqueries only 0 and 1 are accepted,
        // and an alias with another number is skipped.
        const int member = GetIntegerProperty(element, kSubQuery, 0);
        if (member < 0 || member >= statement.NumberOfSubQueries())
            continue;
        DulFromClause& from = statement.FromClause(member);
        DulTableAlias alias(GetStringProperty(element, kName), *reference, &from);
        from.InsertAlias(alias, -1);
        // The local alias goes away at the end of the pass, so the map points to the from clause's
        // own entry. Taking the last table relies on -1 having appended the alias.
        aliases[GetStringID(element)] = const_cast<DulTableAlias*>(from.GetTableAt(from.GetNumberOfTables() - 1));
    }
    RestoreTableColumns(table, *reference, aliases, created);
}

// A column is restored for each alias it names until one is unknown.
void KvlSerializeSelect::RestoreTableColumns(IDOMElement* table, DulTableReference& reference,
                                             const std::map<CString, DulTableAlias*>& aliases, CObArray& created)
{
    for (IDOMElement* element : Children(table, kMembers)) {
        for (IDOMElement* use : Children(element, kTableAliases)) {
            const CString href = use->GetAttribute(kHREF);
            // The reference is the alias element's id behind one leading character: "#T3" is
            // looked up as "T3", the key RestoreTable stored.
            auto found = aliases.find(href.IsEmpty() ? CString() : href.Mid(1));
            // Leaves only the inner loop: the column's remaining aliases are dropped, and the next
            // column is still read.
            if (found == aliases.end() || found->second == nullptr)
                break;
            auto* column = new DulColumnReference(GetStringProperty(element, kName), *found->second);
            (*column)->SetColumnSystemName(NameOrNull(GetStringProperty(element, kSystemName)));
            created.Add(column);
            // The type is optional. RestoreType fills all five values, but only the SQL type is
            // passed on to the column.
            if (IDOMElement* type = ResolvedFirst(element, kType)) {
                SqlDataType sqlType = SqlAllTypes;
                unsigned long length = 0, precision = 0;
                unsigned short scale = 0;
                int nullable = 0;
                RestoreType(type, sqlType, length, precision, scale, nullable);
                (*column)->SetDataType(sqlType);
            }
            reference->LinkReference(column->Body());
        }
    }
}
