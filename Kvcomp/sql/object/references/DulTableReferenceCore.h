// DulTableReferenceCore: the shared body of a table reference: the name
// elements as given and as the catalog spells them, the host system names,
// the catalog list of the table's columns while it is held, and the links
// to the column bodies that point into the table.
#pragma once

#include "DulDataSourceReference.h"
#include "DulSqlReference.h"

#include <DulStatementTypes.h>
#include <DulString.h>

#include <vector>

class DulAbstractSyntaxTree;
class DulCatalogInfo;
class DulColumnReference;
class DulColumnReferenceCore;
class DulTableAlias;
class DulTableAliasCore;
class DulVariableManager;

class KVSQL_EXPORT DulTableReferenceCore : public DulSqlReference {
    DECLARE_SERIAL(DulTableReferenceCore)

public:
    enum TableNameFormat { SqlNameFormat = 1, SystemNameFormat = 2 };
    enum NameSpellingConvention { UserSpelling = 0, SqlSpelling = 1 };

    ~DulTableReferenceCore() override;
    void Serialize(CArchive& ar) override;

    // Name checks, the catalog and (host) the member: Valid and linked to
    // the data source, or NotValid.
    ValidationState Validate(DulSqlError& error, int force) override;
    // Checks the table and its columns again; a failure restores the body.
    ValidationState ValidateLinks(DulSqlError& error) override;
    void LinkReference(CObject* columnBody) override;
    void Invalidate() override;
    void VirtualDeleteLinks() override;
    // Moves the reference to another table; a failure restores the body.
    virtual ValidationState ChangeLink(const DulString& qualifier, const DulString& owner, const DulString& table,
                                       const DulString& member, const DulString& description, DulSqlError& error);
    virtual int ReferencesMember() const { return !m_member.IsEmpty(); }
    virtual const DulString* GetQualifier() const { return &m_qualifier; }
    virtual const DulString* GetOwner() const { return &m_owner; }
    virtual const DulString* GetTableName() const { return &m_table; }
    virtual const DulString* GetMember() const { return &m_member; }
    virtual const DulString* GetDescription() const { return &Description(); }
    virtual void GetQuotedQualifier(CString& out) const;
    virtual void GetQuotedOwner(CString& out) const;
    virtual void GetQuotedTableName(CString& out) const;
    virtual void GetQuotedMember(CString& out) const;
    // The name as the data source reads it in SQL text.
    virtual void GetRunTimeText(CString& out, DulSqlError& error) const;

    const DulString& Qualifier() const { return m_qualifier; }
    const DulString& Owner() const { return m_owner; }
    const DulString& TableName() const { return m_table; }
    const DulString& Member() const { return m_member; }
    const DulString& Description() const { return m_description.IsEmpty() ? m_table : m_description; }
    const DulString& DataSourceName() const { return m_dataSourceName; }
    const DulString& TableSystemName() const { return m_tableSystemName; }
    const DulString& OwnerSystemName() const { return m_ownerSystemName; }
    void SetTableSystemName(const DulString& name) { m_tableSystemName = name; }
    int OwnerQuotedInSourceCatalog() const { return m_ownerQuoted; }
    int TableNameQuotedInSourceCatalog() const { return m_tableQuoted; }
    int HasNoCopies() const { return m_copies == 1; }
    int Copies() const { return m_copies; }
    const DulDataSourceReference& DataSourceReference() const { return m_source; }
    void Initialize(const DulDataSourceReference& source) { m_source = source; }
    DulDataSource* DataSource() const { return m_source->DataSource(); }
    DulCatalogInfo* CatalogInfo() const { return m_catalog; }
    CString DataSourceIdentifierQuoteCharacter() const;
    CString DataSourceQualifierSeparator() const;
    short DataSourceMaxQualifierLength() const;
    short DataSourceMaxOwnerLength() const;
    int DataSourceIsKestrovaSource() const;
    int DataSourceIsPcSource() const;
    void GetStringBuildingCharacters(CString& quote, CString& separator, int fromSource) const;

    // Links to the column bodies of the table.
    int UnlinkReference(const DulColumnReferenceCore* column);
    int LinkedColumnCoreCount() const;
    int NumberOfLinks() const { return Links().GetSize(); }
    int PurgeUnusedLinks();
    // The links to column bodies that only the link holds and that belong
    // to the alias; the purge deletes them.
    int CountLinksOnlyFor(const DulTableAliasCore* alias) const;
    // True when, without `outside` of its holders, only the reference graph
    // would hold the body: the data source's link and aliases that only
    // the columns linked here hold.
    int HeldOnlyByTheGraph(int outside) const;
    int PurgeLinksOnlyFor(const DulTableAliasCore* alias);
    int ColumnReferences(CObArray& out, int onlyValid) const;
    // Among the bodies ColumnReferences hands out handles on: the first that
    // names `column` of `table` under a table of `from`, uncounted (null for
    // none); false when one of them is held by its link alone (letting go of
    // a handle on it would unlink it).
    bool FindColumnBody(const DulString& table, const DulString& column, const DulFromClause* from,
                        DulColumnReferenceCore*& found) const;
    // Adds the aliases of the linked columns not yet in `out`: the aliases
    // themselves, not copies, good while their columns stay linked.
    int TableAliases(CObArray& out) const;
    int FindColumn(const DulColumnReference& wanted, DulColumnReference& found) const;
    void UpdateColumnQualifiers(const CObArray& tables, int recompute);
    void InitializeColumnReferences(const DulTableAlias* alias);
    // Lets go of the held catalog list unless it or the data source is
    // auto-locked (always with `force`).
    void UnlockCatalogInfo(int force);

    // Name texts shown to and typed by the user.
    void GetUserSuppliedName(CString& out, DulSqlError& error, TableNameFormat format) const;
    void GetQuotedUserSuppliedName(CString& out, DulSqlError& error, int format) const;
    int UserSuppliedFormOfOwnerName(DulString& out, NameSpellingConvention convention) const;
    int UserSuppliedFormOfTableName(DulString& out, NameSpellingConvention convention) const;

    // The catalog row of a column, found by its name or system name (quoted
    // and unquoted forms tried); 1 when found.
    int FindColumn(const DulString& name, long& row, DulSqlError& error);
    // Whether the catalog holds a column of the name, searched as FindColumn
    // does: 1 held, 0 not (no error), -1 with `error` set when the list
    // cannot be read.
    int HoldsColumn(const DulString& name, DulSqlError& error);
    // True when some column may be used in a join.
    int IsJoinable();

    // The handles and the archive read the body through these.
    void AddCopy() { ++m_copies; }
    int DropCopy() { return --m_copies; }
    void InitializeFromParse(DulAbstractSyntaxTree* node);
    using DulSqlReference::SerializeLinks;
    void SerializeLoadOld(CArchive& ar);
    // Checks the links read while their column or its alias was still being
    // read, once both are whole; `finishing` is the column or alias body
    // whose read ends now. A link that does not lead back to its table is
    // dropped, and the answer is false.
    static bool CheckLinksReadEarly(const CObject* finishing);
    // Takes the names, state, catalog list and flags of another body.
    void TakeValuesOf(const DulTableReferenceCore& other);

protected:
    int ValidateInCatalog(DulSqlError& error);
    int ValidateNameElements(DulSqlError& error);
    int ValidateTable(DulSqlError& error);
    int LoadTable(DulSqlError& error);
    int ValidateMember(DulSqlError& error);
    int DoCatalogFind(const CString& name, long& row, DulSqlError& error) const;
    void UnquoteNameElements();
    int ResolveOwner(CString& out, DulSqlError& error) const;
    void ApplyInterfaceQuoteCharacter(CString& text) const;
    void ApplyAS400Quoting(const CString& in, CString& out) const;
    static void ConvertSpelling(DulString& name, int quotedInCatalog, NameSpellingConvention convention);

private:
    friend class DulTableReference;
    DulTableReferenceCore() = default;
    // A body on `source` from the start, never on a source of its own.
    explicit DulTableReferenceCore(const DulDataSourceReference& source) : m_source(source) {}
    // Saves and restores the names, system names, flags and state around
    // validation; the links stay as they are.
    void CopyNames(const DulTableReferenceCore& other);
    const CRuntimeClass* LinkClass() const override;
    void CheckLoadedLink(CObject* link, CArchive& ar) override;
    void LoadFields(CArchive& ar, short schema);
    void KeepLinksUnchecked();
    void ForgetLinksUnchecked();
    bool DropStrayLink(const CObject* finishing);
    void DropCatalogInfo();
    DataEngineReturnStatus QueryCatalog(const DulString& qualifier, const DulString& owner, const DulString& table,
                                        DulCatalogInfo*& result) const;
    int QueryTable(DulString& q, DulString& o, DulString& t, DulSqlError& error);
    int IsAmbiguous(const CString& table, const CString& owner, const CString& qualifier) const;
    int TakeCatalogNames(const DulString& givenTable, const DulString& givenOwner, DulSqlError& error);
    void TakeHostSystemNames(const DulString& givenTable, const DulString& givenOwner);
    void PrepareSystemNames();
    int CatalogOwner(DulString& owner, DulSqlError& error) const;
    void QuoteValidatedNames();
    void QuoteWithSystemName(DulString& name, DulString& systemName) const;
    int FindInCatalog(const CString& name, long& row) const;
    // Loads the catalog list on first use; 0 with `error` set when it cannot.
    int CatalogLoaded(DulSqlError& error);
    int HasNoRows(const DulCatalogInfo* catalog) const;
    // The table's name as the messages of a failed lookup give it (written
    // only when one fails; what the writing itself reports is dropped).
    CString MessageNameText() const;
    void BuildAS400Name(CString& out, DulSqlError& error, int runTime, int quote, int format) const;
    void BuildPcName(CString& out, int runTime, int quote) const;
    void BuildNormalName(CString& out, DulSqlError& error, int runTime, int quote) const;
    void MessageNameTextIn(CString& out, DulSqlError& error, int quote, int format) const;
    int AS400OwnerText(CString& owner, DulSqlError& error, int runTime, int format) const;
    void AppendNormalQualifier(CString& out, const CString& quote) const;
    int AppendNormalOwner(CString& out, const CString& quote, DulSqlError& error) const;
    int HasHostRules() const;
    int IsCaseSensitive() const;

    DulDataSourceReference m_source;
    DulString m_qualifier;
    DulString m_owner;
    DulString m_table;
    DulString m_member;
    DulString m_description;
    DulString m_dataSourceName;
    DulString m_tableSystemName;
    DulString m_ownerSystemName;
    int m_copies = 1;
    std::int32_t m_reserved = 0;
    DulCatalogInfo* m_catalog = nullptr;
    int m_ownerQuoted = 0;
    int m_tableQuoted = 0;
    int m_ownerSystemQuoted = 0;
    int m_tableSystemQuoted = 0;
    int m_qualifierQuoted = 0;
    int m_useOwnerSystemName = 0;
    int m_useTableSystemName = 0;
    bool m_linksUnchecked = false;
};
