// DulFromClause: the FROM clause of one SELECT: its tables in order, each a
// DulTableAlias owned by the clause, the tables removed and not yet expunged,
// the join lists built from its parse, and the links to its statement and
// its SELECT (which holds the live join lists).
#pragma once

#include "DulSqlObject.h"

#include <mfc/Arrays.h>

#include <utility>
#include <vector>

class DulTableReferenceCore;
class DulString;

class DulColumnReference;
class DulJoin;
class DulJoinList;
class DulDataSourceReference;
class DulSelectStatement;
class DulTableAlias;
class DulTableReference;
class KvlSubQuery;

class KVSQL_EXPORT DulFromClause : public DulSqlObject {
    DECLARE_SERIAL(DulFromClause)

public:
    DulFromClause();
    // Copies hold aliases of their own (on the same tables) owned by the
    // copy, the pending deletes and parsed join lists, and the same links.
    DulFromClause(const DulFromClause& other);
    DulFromClause& operator=(const DulFromClause& other);
    using DulSqlObject::operator==;
    // The same tables in the same order (joins are not compared).
    int operator==(const DulFromClause& other) const;
    int operator!=(const DulFromClause& other) const { return !(*this == other); }
    ~DulFromClause() override;

    using DulSqlObject::Initialize;
    // Links the clause to its statement and SELECT, takes the statement's
    // managers and points every alias at this clause.
    virtual void Initialize(DulSelectStatement* statement, const KvlSubQuery* subQuery, int requalify);
    int IsInitialized() const override { return m_statement != nullptr && m_subQuery != nullptr; }
    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;

    virtual int GetNumberOfTables() const { return m_tables.GetSize(); }
    virtual const DulTableAlias* GetTableAt(int index) const;
    // The first alias of the table, or null.
    virtual const DulTableAlias* GetAliasAtTableReference(const DulTableReference* table) const;
    // The position of the first table equal to the alias, or -1.
    virtual int FindTable(const DulTableAlias* alias) const;
    virtual int FindTable(DulColumnReference& column) const;
    virtual DulSelectStatement* GetSelectStatement() const { return m_statement; }
    const KvlSubQuery* SubQuery() const { return m_subQuery; }
    // The statement's first data source (null without a statement).
    DulDataSourceReference* DataSourceReference() const;
    // Puts a copy of the alias at `position` (-1 appends), owned by the clause.
    void InsertAlias(const DulTableAlias& alias, int position);

    // Tables and joins (queries).
    int GetJoinTypeAt(int index) const;
    const DulTableAlias* GetTableAtAlias(const CString& name) const;
    int MatchAlias(const CString& name) const;
    int ReferencesMember() const;
    int TableReferences(CObArray& out) const;
    int GetNumberOfJoinConditions() const;
    int AllInnerJoins() const;
    int GetNumberOfPendingDeletes() const { return m_pending.GetSize(); }
    const DulTableAlias* GetPendingDeleteAt(int index) const;
    int MatchRemovedTable(const CString& name, const DulTableReference* table) const;
    int GetNumberOfParsedJoinLists() const { return m_parsedJoins.GetSize(); }
    const DulJoinList* GetParsedJoinListAt(int index) const;

    // Editing.
    DulSqlError* AddTable(const CString& dataSourceName, const DulString& qualifier, const DulString& owner,
                          const DulString& table, const DulString& member, const DulString& description,
                          const CString& alias, CString& aliasOut, int position);
    void RemoveTableAt(int index);
    int MoveTable(int from, int to);
    void Undelete(int pending, int position);
    void InsertJoinType(int type, int position);
    void SetJoinType(int type, int position);
    DulSqlError* AddJoinCondition(int position, const DulJoin& join);
    int ExtractJoins(CObArray& out);
    void ExpungeTables();
    void UpdateColumnQualifiers(const CObArray& aliases, int all);
    void ResetAll();

    // Aliases, and tables and joins built from the parse.
    void MakeAlias(const CString& table, const CString& member, CString& alias, int generate) const;
    void RegenerateAliases();
    int ValidateDataSourceName(const CString& name, DulDataSourceReference& out, DulSqlError& error) const;
    // The statement's data source of that name (any for an empty name), in
    // place; null with `error` set when there is none.
    const DulDataSourceReference* DataSourceNamed(const CString& name, DulSqlError& error) const;
    int FindTableAlias(const DulString& qualifier, const DulString& owner, const DulString& table,
                       const DulString& member, const CString& alias, const DulTableAlias*& found) const;
    // Parses the text at the FROM clause's entry (no tables built yet).
    DulSqlError* SetText(const CString& text) override;
    DulSqlError* Validate() override;
    DulSqlError* CreateJoinsFromParse();
    DulSqlError* MatchAliasesToParse(CObArray& newReferences);
    void ResetText() override;

    // Text forms.
    using DulSqlObject::GetFormattedText;
    using DulSqlObject::GetRunTimeText;
    void GetFormattedText(CString& text, DulSqlError& error) const;
    void GetRunTimeText(CString& text, DulSqlError& error) const;
    void GetSystemText(CString& text, DulSqlError& error) const;
    void GetFolianServicesText(CString& text, DulSqlError& error) const;

    void Serialize(CArchive& ar) override;

protected:
    enum StringFormat { Formatted = 0, RunTime = 1, System = 2, Folian = 3 };
    int DoAddTable(const DulTableReference& reference, const CString& wantedAlias, CString& aliasOut,
                   DulSqlError& error, int position, int generate);
    DulSqlError* CreateJoin(DulAbstractSyntaxTree* previous, int index);
    static int CleanString(const CString& source, CString& out, int maxLength, char replacement);
    void BuildTableList(CString& text, DulSqlError& error, StringFormat format) const;
    void BuildOuterJoins(CString& text, DulSqlError& error, StringFormat format) const;

private:
    KvlSubQuery* Query() const { return const_cast<KvlSubQuery*>(m_subQuery); }
    DulTableAlias* TableAt(int index) const;
    void ClearControlArrays();
    void CopyContents(const DulFromClause& other);
    void InsertOwnedAlias(DulTableAlias* alias, int position);
    void TakeBackPending(int pending, int position);
    void RestoreTables(const std::vector<std::pair<DulTableAlias*, CString>>& original);
    void DeletePendingDeletes();
    int CheckJoinable(DulTableReferenceCore& table, DulSqlError& error) const;
    int InnerOnly() const;
    int JoinTypeForText(int index) const;
    void TableText(int index, CString& out, DulSqlError& error, StringFormat format) const;
    void JoinText(const DulJoin& join, CString& out, DulSqlError& error, StringFormat format) const;
    void AppendOnClause(int index, CString& text, DulSqlError& error, StringFormat format) const;
    int ParsedTableCount() const;
    DulAbstractSyntaxTree* ParsedTable(int index) const;
    struct ArchiveLists;
    void SerializeLoadOld(CArchive& ar);
    void TakeLists(ArchiveLists& read);

    CObArray m_tables;
    CObArray m_pending;
    CObArray m_auxiliary;
    CObArray m_parsedJoins;
    CObArray m_olderForm;
    CObArray m_added;
    DulSelectStatement* m_statement = nullptr;
    const KvlSubQuery* m_subQuery = nullptr;
};
