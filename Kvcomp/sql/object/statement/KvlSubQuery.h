// KvlSubQuery: one SELECT block of a statement (the main query, a UNION
// member or a nested sub-select): its select list, FROM, WHERE, GROUP BY and
// HAVING clauses, its join list and the join-condition lists of its table
// positions. It validates itself, regenerates GROUP BY, finds Cartesian
// products and writes itself in four text forms.
#pragma once

#include "DulConditionClause.h"
#include "DulFromClause.h"
#include "DulGroupByClause.h"
#include "DulJoinList.h"
#include "DulSelectClause.h"

class DulSearchList;
class DulTableAlias;

class KVSQL_EXPORT KvlSubQuery : public DulSqlObject {
    DECLARE_SERIAL(KvlSubQuery)

public:
    // No tree, no links: loaded from an archive, then InitializeContext.
    KvlSubQuery();
    // The clauses are linked to the statement and to this SELECT.
    KvlSubQuery(DulSelectStatement* statement, const KvlSubQuery* outer);
    KvlSubQuery(const DulAbstractSyntaxTree* tree, const char* label, DulSelectStatement* statement,
                const KvlSubQuery* outer);
    KvlSubQuery(const char* text, const char* label, DulSelectStatement* statement, const KvlSubQuery* outer);
    // Copies keep join-condition lists of their own.
    KvlSubQuery(const KvlSubQuery& other);
    KvlSubQuery& operator=(const KvlSubQuery& other);
    ~KvlSubQuery() override;

    using DulSqlObject::operator==;
    int operator==(const KvlSubQuery& other) const;
    int operator!=(const KvlSubQuery& other) const { return !(*this == other); }

    // Global manager first, as the base takes them; then links the clauses.
    void Initialize(DulVariableManager* global, DulVariableManager* local, DulDataSourceManager* sources) override;
    void InitializeClauses();
    void InitializeContext(DulSelectStatement* statement, const KvlSubQuery* outer);
    void Serialize(CArchive& ar) override;

    // Text forms; any error leaves the text empty.
    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;
    using DulSqlObject::GetRunTimeText;
    int GetRunTimeText(CString& text, DulSqlError& error) const;
    void GetSystemText(CString& text) const;
    // With the conditions' literals in the form given.
    void GetSystemText(CString& text, LiteralFormat literals) const;
    // The system text the sub-query last parsed as its own; a validation
    // that parses none leaves it empty.
    const CString& ValidatedSystemText() const { return m_validatedText; }
    void GetFormattedText(CString& text) override;
    // Parses at the sub-query entry and takes the clauses from the tree; an
    // empty text clears the WHERE, GROUP BY, HAVING clauses and the joins.
    DulSqlError* SetText(const CString& text) override;
    // As SetText of the tree's text, for a tree parsed at the sub-query entry
    // (a statement's member): the tree is copied instead of parsed again.
    void SetParsedText(const DulAbstractSyntaxTree* tree);
    void ResetText() override;

    // Editing. A clause holding an error is not taken unless it is empty.
    void ReplaceFromClause(DulFromClause& from);
    void ReinitializeFromClause();
    void ReplaceSelectClause(const DulSelectClause& select);
    void ReplaceWhereClause(const DulConditionClause& where);
    void ReplaceGroupByClause(const DulGroupByClause& groupBy);
    void ReplaceHavingClause(const DulConditionClause& having);
    // The WHERE and HAVING clauses of a search list (joins go to the lists).
    void ReplaceSearchList(const DulSearchList& list);
    void SetSelectDistinctRows() { m_distinct = 1; }
    void SetSelectAllRows() { m_distinct = 0; }
    // Drops the select columns, predicates and joins that use the table.
    void RemoveReferencesToTable(const DulTableAlias* table);
    // For the SELECT and each of its clauses.
    void AllowVariables(int allow);

    // Validation, joins and GROUP BY (KvlSubQueryValidate.cpp,
    // KvlSubQueryJoins.cpp, KvlSubQueryGroupBy.cpp).
    DulSqlError* Validate() override { return Validate(0); }
    virtual DulSqlError* Validate(int generateGroupBy);
    // As Validate right after SetText with nothing changed since: the
    // clauses already hold the trees of the parse and are not taken again.
    DulSqlError* ValidateAsSet(int generateGroupBy);
    DulSqlError* ValidateAllowedFeatures();
    // The list and join at fault (-1 when none).
    DulSqlError* ValidateJoinConditions(int& listIndex, int& joinIndex);
    DulSqlError* ValidateJoinCondition(DulJoin& join, int unused);
    int ValidateOperatorInJoin(DulJoin join) const;
    int DetectCartesianProducts(CString& message) const;
    int DetectCrossJoins(CString& message) const;
    // Rebuilt for a summary query; otherwise cleared when asked, or kept
    // only when it still covers the select list.
    void GenerateGroupBy(int clearWhenNoSummary);
    void SetSummaryGroup() { m_summaryGroup = 1; }
    // A prompt variable typed from the column the reference is compared with.
    void CreateVariable(const DulAbstractSyntaxTree* reference, DulVariable*& variable) const override;

    // Queries.
    int HasVariable() const;
    int HasOuterJoin() const;
    int HasAssociativeJoin() const;
    int GetGlobalVariables(CObArray& variables) const override;
    int GetLocalVariables(CObArray& variables) const override;
    int IsDistinctSelect() const { return m_distinct; }
    DulSelectStatement* Statement() const { return m_statement; }
    // The enclosing SELECT of a nested sub-select; null for a member.
    const KvlSubQuery* OuterQuery() const { return m_outer; }
    const CString& Label() const { return m_label; }

    // The clauses.
    DulFromClause& FromClause() { return m_from; }
    const DulFromClause* GetFromClause() const { return &m_from; }
    DulSelectClause& SelectClause() { return m_select; }
    const DulSelectClause* GetSelectClause() const { return &m_select; }
    DulConditionClause& WhereClause() { return m_where; }
    const DulConditionClause* GetWhereClause() const { return &m_where; }
    DulGroupByClause& GroupByClause() { return m_groupBy; }
    const DulGroupByClause* GetGroupByClause() const { return &m_groupBy; }
    DulConditionClause& HavingClause() { return m_having; }
    const DulConditionClause* GetHavingClause() const { return &m_having; }
    void GetFromClause(DulFromClause& out) const { out = m_from; }
    void GetSelectClause(DulSelectClause& out) const { out = m_select; }
    void GetWhereClause(DulConditionClause& out) const { out = m_where; }
    void GetGroupByClause(DulGroupByClause& out) const { out = m_groupBy; }
    void GetHavingClause(DulConditionClause& out) const { out = m_having; }
    // The list over this SELECT's WHERE and HAVING clauses.
    void GetSearchList(DulSearchList& list) const;

    // The join list, and the join-condition lists: one per table position
    // (owned), the list at 0 that of the first table, of join type 0.
    DulJoinList& JoinList() { return m_joinList; }
    const DulJoinList& JoinList() const { return m_joinList; }
    // Null for a position out of range.
    DulJoinList* JoinList(int index) const { return JoinListAt(index); }
    DulJoinList* GetJoinList(int index) const { return JoinListAt(index); }
    void GetJoinList(DulJoinList*& out, int index) const { out = JoinListAt(index); }
    DulJoinList* JoinListAt(int index) const;
    CObArray& JoinConditionList() { return m_joinLists; }
    const CObArray* GetJoinConditionList() const { return &m_joinLists; }
    void GetJoinConditionList(CObArray*& out) { out = &m_joinLists; }
    CObArray& JoinLists() { return m_joinLists; }
    const CObArray& JoinLists() const { return m_joinLists; }
    void ClearJoinLists();

private:
    void DoCopy(const KvlSubQuery& other);
    DulSqlError* DoValidate(int generateGroupBy, bool retake);
    static void LoadParts(CArchive& ar, KvlSubQuery& into);
    void Link() const;
    void ClearClauses();
    void InitializeFromParse();
    void MakeMissingJoinLists();
    void GatherJoins();
    void TakeWhereClause(const DulConditionClause& where);
    void TakeHavingClause(const DulConditionClause& having);
    void DeleteSelectItems(int first, int count);
    void PurgeUnusedTables();
    int AppendClauseText(const DulSqlObject& clause, int groupBy, const KvlSqlFormat& format, CString& text,
                         DulSqlError& error) const;
    int RunTimeClauses(CString& text, DulSqlError& error) const;
    void CheckDistinctColumns();
    void ValidateConditionClauses();
    void ExtractAndCheckJoins();
    void WriteEditsMadeInPlace();
    int IsSummaryQuery() const;
    int ExpressionsInGroupBy() const;
    void RebuildGroupBy(int expressions);
    int GroupsByAll(DulGroupByClause& clause, const DulGroupByClause& rebuilt);
    int CoversSelectColumn(const DulResultColumn& column, int expressions) const;
    int FindGroupColumn(const DulResultColumn& column, int expression) const;
    void AddToGroupBy(DulAbstractSyntaxTree* item, int expressions);
    void DoAddGroupColumn(const DulGroupColumn& column);
    int ListNeedsCondition(int index) const;
    void SetJoinError(unsigned message, unsigned source, const CString& name);

    DulSelectStatement* m_statement = nullptr;
    const KvlSubQuery* m_outer = nullptr;
    int m_distinct = 0;
    DulFromClause m_from;
    DulSelectClause m_select;
    DulConditionClause m_where;
    DulGroupByClause m_groupBy;
    DulConditionClause m_having;
    DulJoinList m_joinList;
    CObArray m_joinLists;
    CString m_label;
    CString m_validatedText;
    int m_summaryGroup = 0;
};
