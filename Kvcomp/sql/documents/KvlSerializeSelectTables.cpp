// KvlSerializeSelect: writing the tables a query uses: catalogs, schemas,
// tables with the columns used through each alias, and the aliases.
#include "KvlSerializeSelect.h"

#include "DulColumnReference.h"
#include "DulFromClause.h"
#include "DulSelectStatement.h"
#include "DulTableAlias.h"
#include "DulTableReference.h"

namespace {

// The union member whose FROM clause holds the alias, from the last; 0 when
// the alias has no FROM clause, -1 when none of the members holds it.
int MemberOf(const DulSelectStatement& statement, const DulTableAliasCore* alias)
{
    // Zero is also the number of the first union member, so an alias without a FROM clause is
    // filed under that member.
    if (!alias->HasFromClause())
        return 0;
    // FROM clauses are compared by address, so the alias must point at the very clause object the
    // statement hands out; an equal copy would not match.
    for (int m = statement.NumberOfSubQueries() - 1; m >= 0; --m)
        if (&statement.FromClause(m) == alias->FromClause())
            return m;
    return -1;
}

// The type description of a column, gathered in one value so that WriteTableColumns can pass it on
// to AddColumnType. The initial values stand for whatever a getter leaves unset.
struct StoredType {
    SqlDataType type = SqlAllTypes;
    long length = 0;
    long precision = 0;
    short scale = 0;
    NullCapability nullable = NoNulls;
};

StoredType TypeOf(const DulColumnReference& column)
{
    StoredType type;
    column->GetDataType(type.type);
    column->GetLength(type.length);
    column->GetPrecision(type.precision);
    column->GetScale(type.scale);
    column->IsNullable(type.nullable);
    return type;
}

} // namespace

// Writes one table below its schema, then links it with the query. The order counts: the Members
// and TableAliases collections must exist before WriteTableColumns fills them, and the aliases
// written there land in m_aliases, which AddMissingTableAliases consults later.
void KvlSerializeSelect::AddTable(IDOMElement* container, IDOMElement* dependencies, const DulTableReference& table,
                                  DulSelectStatement& statement)
{
    IDOMElement* schemaElements = nullptr;
    // False means that a catalog or schema recorded earlier can no longer be found in the
    // document; the table is then left out as a whole, before any part of it is created.
    if (!FindOrAddSchema(container, schemaElements, table))
        return;
    IDOMElement* object = nullptr;
    IDOMElement* members = nullptr;
    IDOMElement* aliases = nullptr;
    CreateObject(schemaElements, object, kTable);
    SetName(object, table->TableName());
    SetProperty(object, kSystemName, table->TableSystemName());
    SetProperty(object, kMember, *table->GetMember());
    CreateCollection(object, members, kMembers);
    CreateCollection(object, aliases, kTableAliases);
    WriteTableColumns(members, aliases, table, statement);
    // The link runs both ways. The dependency object sits in the table, a reference to it goes
    // into the caller's collection, and the id of that reference is added to the dependency. Each
    // id can be read only once its element exists, which fixes the order of these calls.
    IDOMElement* sources = nullptr;
    IDOMElement* dependency = nullptr;
    IDOMElement* back = nullptr;
    CreateCollection(object, sources, kSourceDependencies);
    CreateObject(sources, dependency, kUmlDependency);
    CreateObjectReference(dependencies, back, kUmlDependency, GetStringID(dependency));
    AddReference(dependency, GetStringID(back));
}

// Each column used once, with a reference to every alias it is used through.
void KvlSerializeSelect::WriteTableColumns(IDOMElement* members, IDOMElement* aliases, const DulTableReference& table,
                                           DulSelectStatement& statement)
{
    CObArray columns;
    table->ColumnReferences(columns, 0);
    // Finds the element of a column by its name, so two references to one column, through aliases
    // A and B, give one Column element holding two alias references.
    std::map<std::string, IDOMElement*> written;
    for (int i = 0; i < columns.GetSize(); ++i) {
        // CObArray holds bare pointers and does not delete them, so each entry is taken over here
        // and freed at the end of its pass.
        std::unique_ptr<DulColumnReference> column(static_cast<DulColumnReference*>(columns[i]));
        // The map creates a null slot for a new name, and the slot is bound by reference, so
        // CreateObject below stores the element straight into the map.
        IDOMElement*& element = written[std::string((*column)->ColumnName())];
        if (element == nullptr) {
            IDOMElement* types = nullptr;
            IDOMElement* columnAliases = nullptr;
            CreateObject(members, element, kColumn);
            SetName(element, (*column)->ColumnName());
            SetProperty(element, kSystemName, (*column)->ColumnSystemName());
            CreateCollection(element, types, kType);
            // The type comes from the first reference to the column; later references to the same
            // name add only an alias.
            const StoredType type = TypeOf(*column);
            AddColumnType(types, type.type, static_cast<unsigned long>(type.length),
                          static_cast<unsigned long>(type.precision), static_cast<unsigned short>(type.scale),
                          type.nullable == Nullable ? 1 : 0);
            CreateCollection(element, columnAliases, kTableAliases);
        }
        DulTableAliasCore* alias = (*column)->TableAlias().Body();
        auto known = m_aliases.find(alias);
        // An alias is written at its first use, and its id is reused for the other columns.
        // Writing it again would give one alias two ids.
        const long id = known != m_aliases.end() ? known->second : AddAliasToTable(aliases, alias, MemberOf(statement, alias));
        IDOMElement* columnAliases = nullptr;
        IDOMElement* reference = nullptr;
        // Looked up again because on later passes the collection was created by an earlier one.
        FindElement(element, columnAliases, kTableAliases);
        CreateObjectReference(columnAliases, reference, kTableAlias, id);
    }
}

// Returns the Elements collection of the table's schema in schemaElements, creating catalog and
// schema on first use. m_catalogs and m_schemas hold ids rather than elements, so a known one is
// searched for by id each time.
bool KvlSerializeSelect::FindOrAddSchema(IDOMElement* container, IDOMElement*& schemaElements,
                                         const DulTableReference& table)
{
    const CString qualifier = *table->GetQualifier();
    const CString owner = *table->GetOwner();
    IDOMElement* catalog = nullptr;
    IDOMElement* catalogElements = nullptr;
    auto knownCatalog = m_catalogs.find(std::string(qualifier));
    if (knownCatalog != m_catalogs.end()) {
        if (!FindID(container, catalog, knownCatalog->second) || !FindElement(catalog, catalogElements, kElements))
            return false;
    } else {
        CreateObject(container, catalog, kCatalog);
        SetName(catalog, qualifier);
        CreateCollection(catalog, catalogElements, kElements);
        m_catalogs.emplace(std::string(qualifier), GetLongID(catalog));
    }
    // The key includes the catalog, so an owner SALES under CAT1 and under CAT2 gives the keys
    // "CAT1.SALES" and "CAT2.SALES" and two schema objects.
    const std::string key(qualifier + "." + owner);
    IDOMElement* schema = nullptr;
    auto knownSchema = m_schemas.find(key);
    if (knownSchema != m_schemas.end())
        return FindID(catalogElements, schema, knownSchema->second) && FindElement(schema, schemaElements, kElements);
    CreateObject(catalogElements, schema, kSchema);
    SetName(schema, owner);
    SetProperty(schema, kSystemName, table->OwnerSystemName());
    CreateCollection(schema, schemaElements, kElements);
    m_schemas.emplace(key, GetLongID(schema));
    return true;
}

// Writes the alias and records its id under the address of the alias object. Callers check
// m_aliases first, as this method does not look for an earlier entry.
long KvlSerializeSelect::AddAliasToTable(IDOMElement* aliases, DulTableAliasCore* alias, int unionMember)
{
    IDOMElement* object = nullptr;
    CreateObject(aliases, object, kTableAlias);
    SetName(object, alias->Alias());
    SetProperty(object, kSubQuery, unionMember);
    const long id = GetLongID(object);
    m_aliases[alias] = id;
    return id;
}

// Finds a table already written and returns null when there is none. The search goes through
// FindOrAddSchema, so it can leave a new catalog or schema behind even when the table is not
// found.
IDOMElement* KvlSerializeSelect::TableElement(IDOMElement* container, const DulTableReference& table)
{
    IDOMElement* schemaElements = nullptr;
    if (!FindOrAddSchema(container, schemaElements, table))
        return nullptr;
    IDOMElement* found = nullptr;
    FindNamedElement(schemaElements, found, table->TableName());
    return found;
}

// Aliases through which no column is used reach the document too.
void KvlSerializeSelect::AddMissingTableAliases(IDOMElement* container, DulSelectStatement& statement)
{
    // Needs the tables in place, so AddTable has to run first. The loop index is itself the union
    // member number, so MemberOf is not needed here.
    for (int m = 0; m < statement.NumberOfSubQueries(); ++m) {
        const DulFromClause& from = statement.FromClause(m);
        for (int t = from.GetNumberOfTables() - 1; t >= 0; --t) {
            DulTableAliasCore* alias = from.GetTableAt(t)->Body();
            if (m_aliases.count(alias) != 0)
                continue;
            IDOMElement* table = TableElement(container, alias->TableReference());
            IDOMElement* aliases = nullptr;
            // An alias whose table has no element in the document is passed over; no table is
            // created for it.
            if (table != nullptr && FindElement(table, aliases, kTableAliases))
                AddAliasToTable(aliases, alias, m);
        }
    }
}
