// KvlSerializeSelect: writing a query: its texts, select items with their
// layout and formats, connection and variables.
#include "KvlSerializeSelect.h"

#include "DulDataSource.h"
#include "DulDataSourceReference.h"
#include "DulFromClause.h"
#include "DulTableAlias.h"
#include "DulResultColumn.h"
#include "DulSelectStatement.h"
#include "DulVariableManager.h"
#include "KvlRolapProperty.h"
#include "KvlSelectItem.h"
#include "KvlSqlFormat.h"

#include <DulEditMaskManager.h>

namespace {

// Keeps the statement's table catalogs while it lives.
class CatalogLock {
public:
    explicit CatalogLock(const DulSelectStatement& statement) : m_statement(statement) { statement.LockTableCatalogs(); }
    ~CatalogLock() { m_statement.UnlockTableCatalogs(); }
    CatalogLock(const CatalogLock&) = delete;
    CatalogLock& operator=(const CatalogLock&) = delete;

private:
    const DulSelectStatement& m_statement;
};

CString SqlText(const DulSelectStatement& statement, SqlTextFormat preset)
{
    KvlSqlFormat format(preset);
    if (preset == OrvelRuntimeFormat)
        format = NeatLineBreak;
    CString text;
    DulSqlError error;
    statement.GetSqlText(format, text, error);
    return text;
}

} // namespace

void KvlSerializeSelect::AddQuery(IDOMElement* parent, IDOMElement*& query, IDOMElement* section,
                                  DulSelectStatement& statement, const CString& body, long labelHeight,
                                  long fieldHeight)
{
    CreateObject(parent, query, kQuery);
    WriteTexts(query, statement, body);
    SaveSelectItems(query, section, statement, labelHeight, fieldHeight);
    IDOMElement* dependencies = nullptr;
    IDOMElement* connection = nullptr;
    CreateCollection(query, dependencies, kTargetDependencies);
    DulDataSourceReference* source = statement.GetDataSourceAt(0);
    if (source != nullptr)
        AddConnection(m_objectContainer, connection, dependencies, *source);
    DulVariableManager* locals = statement.GetLocalVariableManager();
    if (locals != nullptr && locals->GetNumberOfVariables() > 0) {
        IDOMElement* references = nullptr;
        CreateCollection(query, references, kLocalVariables);
        for (int i = 0; i < locals->GetNumberOfVariables(); ++i)
            AddVariable(m_objectContainer, references, locals->GetVariable(i), statement.DataSource());
    }
    CObArray globals;
    statement.GetGlobalVariables(globals);
    if (globals.GetSize() > 0) {
        IDOMElement* references = nullptr;
        CreateCollection(query, references, kGlobalVariables);
        for (int i = 0; i < globals.GetSize(); ++i)
            AddVariable(m_objectContainer, references, static_cast<DulVariable*>(globals[i]), statement.DataSource());
    }
    CatalogLock lock(statement);
    std::vector<const DulTableReferenceCore*> written;
    for (int m = 0; m < statement.NumberOfSubQueries(); ++m) {
        const DulFromClause& from = statement.FromClause(m);
        for (int t = 0; t < from.GetNumberOfTables(); ++t) {
            const DulTableReference& table = (*from.GetTableAt(t))->TableReference();
            if (std::find(written.begin(), written.end(), table.operator->()) != written.end())
                continue;
            written.push_back(table.operator->());
            AddTable(m_objectContainer, dependencies, table, statement);
        }
    }
    AddMissingTableAliases(m_objectContainer, statement);
}

void KvlSerializeSelect::WriteTexts(IDOMElement* query, DulSelectStatement& statement, const CString& body)
{
    SetProperty(query, kBody, body);
    CatalogLock lock(statement);
    // Literals in their escape form: a reader under other regional settings
    // reads the same dates and numbers.
    CString display;
    statement.GetPortableSystemText(display);
    SetProperty(query, kDisplaySQL, display);
    const CString transformed = SqlText(statement, OrvelRuntimeFormat);
    SetProperty(query, kTransformedSQL, transformed);
    // The engine has no translation of its own: the native text is the
    // statement's kept one, else the run-time text.
    const CString native = statement.GetNativeSql();
    SetProperty(query, kNativeSQL, native.IsEmpty() ? transformed : native);
    SetProperty(query, kFolianServicesSQL, SqlText(statement, FolianServicesTextFormat));
    SetProperty(query, kNextHandle, static_cast<long>(statement.LastItemHandle()));
    SetProperty(query, kNextExpressionNumber, static_cast<long>(statement.NextDefaultColumnNumber()));
}

void KvlSerializeSelect::SaveSelectItems(IDOMElement* query, IDOMElement* section, DulSelectStatement& statement,
                                         long labelHeight, long fieldHeight)
{
    IDOMElement* members = nullptr;
    IDOMElement* projections = nullptr;
    IDOMElement* reference = nullptr;
    CreateCollection(query, members, kMembers);
    CreateCollection(query, projections, kProjections);
    CreateObjectReference(projections, reference, section->GetTagName(), GetStringID(section));
    IDOMElement* sectionProjections = nullptr;
    IDOMElement* header = nullptr;
    IDOMElement* layout = nullptr;
    CreateCollection(section, sectionProjections, kProjections);
    CreateObject(sectionProjections, header, kSectionHeader);
    CreateCollection(header, layout, kProjections);
    m_columnIds.SetSize(statement.NumberOfSelectItems());
    CatalogLock lock(statement);
    long x = 0;
    for (int i = 0; i < statement.NumberOfSelectItems(); ++i) {
        const DulResultColumn* result = statement.SelectClause(0).GetColumnAt(i);
        const SqlDataType type = result != nullptr ? const_cast<DulResultColumn*>(result)->GetResultType() : SqlVarChar;
        IDOMElement* column = nullptr;
        AddColumn(members, column, i, statement.SelectItemAt(i), type);
        WriteLayout(layout, column, statement.SelectItemAt(i), x, labelHeight, fieldHeight);
    }
}

// The label and field of one item, placed after the items before it.
void KvlSerializeSelect::WriteLayout(IDOMElement* layout, IDOMElement* column, KvlSelectItem& item, long& x,
                                     long labelHeight, long fieldHeight)
{
    const DulFormatInfo& format = item->FormatInfo();
    const KvlDisplayMetrics display = MeasureDisplay(format.DataFont());
    const long width = CalculateWidth(display, format.Width());
    auto points = [&](IDOMElement* object, long height) {
        IDOMElement* collection = nullptr;
        IDOMElement* point = nullptr;
        CreateCollection(object, collection, kPoints);
        CreateObject(collection, point, kPoint);
        SetProperty(point, kX, x);
        SetProperty(point, kY, 0);
        CreateObject(collection, point, kPoint);
        SetProperty(point, kX, width);
        SetProperty(point, kY, CalculateHeight(display, height));
    };
    IDOMElement* label = nullptr;
    IDOMElement* field = nullptr;
    IDOMElement* collection = nullptr;
    CreateObject(layout, label, kFieldLabel);
    SetProperty(label, kCaption, format.HeadingText());
    SetProperty(label, kIsAutoCaption, format.IsGeneratedHeading() ? 1 : 0);
    points(label, labelHeight);
    CreateObject(layout, field, kQueryField);
    points(field, fieldHeight);
    x += width;
    if (DulEditMask* mask = format.EditMask()) {
        CreateCollection(field, collection, kEditMasks);
        AddEditMask(m_objectContainer, collection, mask);
        if (DulEditMask* listed = DulEditMaskManager().FindEditMask(mask->InternalEditMask(), mask->GetType(), "NULL", 0,
                                                                     CString(), CString()))
            listed->SetUserDefined(1);
    }
    CreateCollection(label, collection, kFonts);
    AddFont(m_objectContainer, collection, format.HeadingFont(), format.HeadingColor(), format.HeadingAlignment());
    CreateCollection(field, collection, kFonts);
    AddFont(m_objectContainer, collection, format.DataFont(), format.DataColor(), format.DataAlignment());
    IDOMElement* projections = nullptr;
    IDOMElement* reference = nullptr;
    CreateCollection(column, projections, kProjections);
    CreateObjectReference(projections, reference, kQueryField, GetStringID(field));
    CreateObjectReference(projections, reference, kFieldLabel, GetStringID(label));
}

void KvlSerializeSelect::AddColumn(IDOMElement* members, IDOMElement*& column, int position, KvlSelectItem& item,
                                   SqlDataType resultType)
{
    CreateObject(members, column, kColumn);
    SetName(column, item->Name());
    SetProperty(column, kShortDescription, item->Description());
    SetProperty(column, kSystemName, item->SystemName());
    SetProperty(column, kHandle, item->SelectItemHandle());
    SetProperty(column, kOrdinal, position + 1);
    m_columnIds.SetAtGrow(position, GetStringID(column));
    if (auto* rolap = static_cast<KvlRolapProperty*>(item->GetProperty(KvlRolapProperty::kRolapProperty, 0))) {
        SetProperty(column, kRolapType, rolap->ColumnType());
        SetProperty(column, kRolapAlias, rolap->Alias());
        if (rolap->ColumnType() == 1) {
            IDOMElement* lookups = nullptr;
            IDOMElement* lookup = nullptr;
            CString first;
            CreateCollection(column, lookups, kLookups);
            CreateObject(lookups, lookup, kLookup);
            SetName(lookup, rolap->LookUpName(first));
        }
    }
    IDOMElement* types = nullptr;
    CreateCollection(column, types, kType);
    AddColumnType(types, resultType, 0, 0, 0, 0);
}

void KvlSerializeSelect::AddConnection(IDOMElement* container, IDOMElement*& connection, IDOMElement* dependencies,
                                       DulDataSourceReference& reference)
{
    const CString key = reference->Name();
    auto known = m_connections.find(std::string(key));
    if (known == m_connections.end()) {
        DulDataSource* source = reference->DataSource();
        CreateObject(container, connection, kConnection);
        SetProperty(connection, kLanguageID, reference->UserLanguageID());
        SetProperty(connection, kSpecialEnvironment, source != nullptr && source->IsErpDataSource() ? kJDE : kQuery);
        IDOMElement* collection = nullptr;
        IDOMElement* object = nullptr;
        CreateCollection(connection, collection, kDataSource);
        CreateObject(collection, object, kDataSource);
        SetName(object, key);
        SetProperty(object, kServer, reference->DataSourceInfo().ServerName());
        CString database;
        if (source != nullptr)
            source->CurrentDatabaseName(database);
        SetProperty(object, kDatabaseName, database);
        SetProperty(object, kUseDefault, reference->IsDefaultReference() ? 1 : 0);
        CreateCollection(connection, collection, kProvider);
        CreateObject(collection, object, kProvider);
        SetName(object, reference->GetOdbcDriverName());
        CreateCollection(connection, collection, kSourceDependencies);
        known = m_connections.emplace(std::string(key), collection).first;
    }
    IDOMElement* uses = nullptr;
    IDOMElement* back = nullptr;
    CreateObject(known->second, uses, kUsesConnection);
    CreateObjectReference(dependencies, back, kUsesConnection, GetStringID(uses));
    AddReference(uses, GetStringID(back));
}
