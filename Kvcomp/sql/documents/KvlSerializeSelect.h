// KvlSerializeSelect: the XML form of one query (a query document): a select
// statement with its SQL texts, data source, tables and aliases, select
// items with their display formats, and its variables. The owner of a
// document makes the root, "Queries", the layout section and the two
// containers, then writes with AddQuery; RestoreXml reads a document back
// into a statement, relinking or replacing its data source on the way.
#pragma once

#include "KvlSerializeXml.h"
#include "KvsqlExport.h"

#include <DulEditMask.h>
#include <DulFormatInfo.h>
#include <KvWinTypes.h>
#include <SqlDataType.h>
#include <mfc/Arrays.h>
#include <mfc/Maps.h>

#include <map>
#include <string>

class CWnd;
class DulDataSource;
class DulDataSourceManager;
class DulDataSourceReference;
class DulEditMaskManager;
class DulPromptPcListVariable;
class DulPromptSqlListVariable;
class DulPromptUserListVariable;
class DulPromptVariable;
class DulSelectStatement;
class DulSqlError;
class DulTableAlias;
class DulTableAliasCore;
class DulTableReference;
class DulVariable;
class DulVariableManager;
class KvlDialogAttributes;
class KvlSelectItem;

// The display's resolution and a font's average character width, in
// pixels: what the width and height conversions measure with.
struct KvlDisplayMetrics {
    int dpiX = 96;
    int dpiY = 96;
    int averageCharWidth = 7;
};

class KVSQL_EXPORT KvlSerializeSelect : public KvlSerializeXml {
public:
    KvlSerializeSelect();
    // Shares the parent's document, id counter, type table and type container.
    explicit KvlSerializeSelect(KvlSerializeSelect* parent);
    ~KvlSerializeSelect() override;

    // Reads the document and restores the statement. dataSourceChanged tells
    // whether another data source took the stored one's place; runInBatch
    // receives the root's "RunInBatch" (absent: true). Throws an archive
    // exception for what is not a query document (cause 1 for an OLAP
    // document read by the FERRANT application, else 5) and a user exception
    // when the user cancels or the query cannot be made usable.
    void RestoreXml(CArchive& ar, DulSelectStatement& statement, bool& dataSourceChanged, bool& runInBatch,
                    KvlDialogAttributes& attributes, DulDataSourceManager* dataSources, DulVariableManager* globals,
                    DulVariableManager* locals, CWnd* parent);

    // The apply callbacks of the Data Source sheet and the expression dialog
    // opened while a document is read.
    static int ChangeDataSourceCallback(DulSelectStatement& statement, unsigned long param, CWnd* parent);
    static int ValidateSelectStatement(DulSelectStatement& statement, unsigned long param, CWnd* parent);

    // Widths in characters to twips and back, heights in pixels to twips.
    static long CalculateWidth(const KvlDisplayMetrics& display, double characters);
    static double CalculateCharacters(const KvlDisplayMetrics& display, long twips);
    static long CalculateHeight(const KvlDisplayMetrics& display, long pixels);
    // The display's resolution and the font's average width (96 dpi when
    // there is no screen).
    static KvlDisplayMetrics MeasureDisplay(const LOGFONT& font);

    // The type names of the document and back (0 for any other name).
    static void LookupTypeName(SqlDataType type, CString& name);
    static SqlDataType LookupSqlType(const char* name);

protected:
    // Writing. The owner sets the containers first.
    void SetTypeContainer(IDOMElement* container) { m_typeContainer = container; }
    void SetObjectContainer(IDOMElement* container) { m_objectContainer = container; }
    void SetVersion(const CString& version) { m_version = version; }
    void AddQuery(IDOMElement* parent, IDOMElement*& query, IDOMElement* section, DulSelectStatement& statement,
                  const CString& body, long labelHeight, long fieldHeight);
    void SaveSelectItems(IDOMElement* query, IDOMElement* section, DulSelectStatement& statement, long labelHeight,
                         long fieldHeight);
    void AddColumn(IDOMElement* members, IDOMElement*& column, int position, KvlSelectItem& item,
                   SqlDataType resultType);
    void AddConnection(IDOMElement* container, IDOMElement*& connection, IDOMElement* dependencies,
                       DulDataSourceReference& reference);
    void AddTable(IDOMElement* container, IDOMElement* dependencies, const DulTableReference& table,
                  DulSelectStatement& statement);
    bool FindOrAddSchema(IDOMElement* container, IDOMElement*& schemaElements, const DulTableReference& table);
    long AddAliasToTable(IDOMElement* aliases, DulTableAliasCore* alias, int unionMember);
    void AddMissingTableAliases(IDOMElement* container, DulSelectStatement& statement);
    void AddColumnType(IDOMElement* collection, SqlDataType type, unsigned long length, unsigned long precision,
                       unsigned short scale, int nullable);
    void AddFont(IDOMElement* container, IDOMElement* collection, const LOGFONT& font, unsigned long colour,
                 DulFormatInfo::Alignment alignment);
    void AddEditMask(IDOMElement* container, IDOMElement* collection, DulEditMask* mask);
    void AddLabel(IDOMElement* parent, IDOMElement*& label, const char* caption, const LOGFONT& font,
                  unsigned long colour, DulFormatInfo::Alignment alignment);
    void AddVariable(IDOMElement* container, IDOMElement* references, DulVariable* variable, DulDataSource* source);
    void SetVariableProperties(IDOMElement* element, DulVariable* variable);
    void SetPredefinedVariableProperties(IDOMElement* element, DulVariable* variable, DulDataSource* source);
    // Name, type and case of a variable; returns its new members collection.
    IDOMElement* AddVariableHeader(IDOMElement* element, DulVariable* variable);
    void SetPromptVariableProperties(IDOMElement* element, DulPromptVariable* variable);
    // The prompt properties alone (question, answer rules, default answers),
    // without name, types or current values: the form report prompts keep.
    void SetPromptOnlyProperties(IDOMElement* element, DulPromptVariable* variable);
    void SetUserVariableProperties(IDOMElement* element, DulPromptUserListVariable* variable);
    void SetSqlVariableProperties(IDOMElement* element, DulPromptSqlListVariable* variable, DulDataSource* source);
    void SetPcVariableProperties(IDOMElement* element, DulPromptPcListVariable* variable);
    void AddDataContainer(IDOMElement* parent, const char* name, const CStringArray& values, const DulVariable& type,
                          bool always);

    // Reading.
    void RestoreQuery(IDOMElement* query, DulSelectStatement& statement, CString& body, bool& dataSourceChanged,
                      KvlDialogAttributes& attributes, CDWordArray& positions, DulDataSourceManager* dataSources,
                      DulVariableManager* globals, DulVariableManager* locals, CWnd* parent);
    void RestoreConnection(IDOMElement* query, DulSelectStatement& statement, bool& dataSourceChanged,
                           KvlDialogAttributes& attributes, CWnd* parent);
    void RestoreTable(IDOMElement* table, DulDataSourceReference& source, DulSelectStatement& statement,
                      CObArray& created);
    void RestoreSelectItems(IDOMElement* query, DulSelectStatement& statement, bool& dataSourceChanged,
                            CDWordArray& positions);
    void RestoreColumn(IDOMElement* column, KvlSelectItem*& item, int& position);
    void RestoreVariable(IDOMElement* element, DulVariableManager& manager);
    void RestoreVariable(IDOMElement* element, DulVariable* variable);
    void RestorePromptVariable(IDOMElement* element, DulPromptVariable* variable);
    // Reads what SetPromptOnlyProperties writes; the variable keeps its name and types.
    void RestorePromptOnlyProperties(IDOMElement* element, DulPromptVariable* variable);
    void RestoreUserList(IDOMElement* variable, IDOMElement* list, DulPromptUserListVariable* target);
    void RestoreSqlList(IDOMElement* variable, IDOMElement* list, DulPromptSqlListVariable* target);
    void RestorePcList(IDOMElement* variable, IDOMElement* list, DulPromptPcListVariable* target);
    bool RestoreDataContainer(IDOMElement* owner, CStringArray& values, const char* name);
    void RestoreType(IDOMElement* typeObject, SqlDataType& type, unsigned long& length, unsigned long& precision,
                     unsigned short& scale, int& nullable);
    void RestoreFont(IDOMElement* element, LOGFONT& font, unsigned long& colour, DulFormatInfo::Alignment& alignment);
    void RestoreEditMask(IDOMElement* element, DulEditMask*& mask, DulEditMaskManager& manager);

    // Recovery of the data source while reading.
    bool ChangeDataSource(DulSelectStatement& statement, bool& dataSourceChanged, KvlDialogAttributes attributes,
                          CWnd* parent);
    static bool DisplayEditSelect(DulSelectStatement& statement, KvlDialogAttributes attributes, CWnd* parent);

    // The first element child of a collection that resolves, or null.
    IDOMElement* ResolvedFirst(IDOMElement* owner, const char* collection);
    // The element children of a collection, in order.
    std::vector<IDOMElement*> Children(IDOMElement* owner, const char* collection);

private:
    struct StoredConnection {
        CString name;
        CString provider;
        bool useDefault = false;
        bool found = false;
    };
    void RestoreConnectionWorker(IDOMElement* query, DulSelectStatement& statement, bool& dataSourceChanged,
                                 KvlDialogAttributes& attributes, CObArray& created, CWnd* parent);
    StoredConnection FindConnection(IDOMElement* query);
    void RecoverDataSource(DulSelectStatement& statement, const StoredConnection& stored, bool& dataSourceChanged,
                           KvlDialogAttributes& attributes, CWnd* parent);
    void RecoverMissingTables(DulSelectStatement& statement, const StoredConnection& stored, const DulSqlError& error,
                              bool& dataSourceChanged, KvlDialogAttributes& attributes, CWnd* parent);
    void ReplaceOrRefuse(DulSelectStatement& statement, bool& dataSourceChanged, KvlDialogAttributes& attributes,
                         CWnd* parent);
    void RecheckVariables(DulSelectStatement& statement, const CString& storedName);
    void WritePromptFields(IDOMElement* element, IDOMElement* members, DulPromptVariable* variable);
    void WriteTypeProperties(IDOMElement* object, SqlDataType type, unsigned long length, unsigned long precision,
                             unsigned short scale, int nullable);
    void WriteTexts(IDOMElement* query, DulSelectStatement& statement, const CString& body);
    void WriteLayout(IDOMElement* projections, IDOMElement* column, KvlSelectItem& item, long& x,
                     long labelHeight, long fieldHeight);
    void RestoreTexts(IDOMElement* query, DulSelectStatement& statement, CString& body);
    void RestoreCounters(IDOMElement* query, DulSelectStatement& statement);
    void RestoreFormats(IDOMElement* column, DulFormatInfo& format);
    void PlaceRestoredItems(DulSelectStatement& statement, std::vector<KvlSelectItem*>& items,
                            bool dataSourceChanged, CDWordArray& positions);
    void RestoreVariables(IDOMElement* query, DulVariableManager* globals, DulVariableManager* locals,
                          DulDataSourceManager* dataSources);
    static CString TypeKey(SqlDataType type, unsigned long length, unsigned long precision, unsigned short scale,
                           int nullable);
    IDOMElement* TableElement(IDOMElement* container, const DulTableReference& table);
    void WriteTableColumns(IDOMElement* members, IDOMElement* aliases, const DulTableReference& table,
                           DulSelectStatement& statement);
    void RestoreTableColumns(IDOMElement* table, DulTableReference& reference,
                             const std::map<CString, DulTableAlias*>& aliases, CObArray& created);

    // Writer tables: key to object id.
    std::map<std::string, long> m_editMasks;
    std::map<std::string, long>* m_types;
    std::map<std::string, long> m_fonts;
    std::map<std::string, long> m_catalogs;
    std::map<std::string, long> m_schemas;
    std::map<const DulTableAliasCore*, long> m_aliases;
    CStringArray m_columnIds;
    std::map<std::string, IDOMElement*> m_connections;
    IDOMElement* m_typeContainer = nullptr;
    IDOMElement* m_objectContainer = nullptr;
    CString m_version;
    bool m_ownsTypes;
};
