// DulConditionClause: the WHERE or HAVING clause of one SELECT. Its only
// content is the syntax tree of its search condition; predicates are
// numbered 0..n-1 in text order and edited by number. A WHERE clause also
// holds joins written as comparisons between two tables, which move into the
// join lists of the SELECT.
#pragma once

#include "DulPredicate.h"

#include <mfc/Arrays.h>

#include <memory>
#include <vector>

class DulColumnReference;
class DulJoin;
class DulResultColumn;
class DulSelectClause;
class KvlSubQuery;

class KVSQL_EXPORT DulConditionClause : public DulSqlObject {
    DECLARE_SERIAL(DulConditionClause)

public:
    DulConditionClause(const DulAbstractSyntaxTree* tree = nullptr, DulVariableManager* local = nullptr,
                       DulVariableManager* global = nullptr, DulDataSourceManager* sources = nullptr,
                       const DulFromClause* from = nullptr, const DulSelectClause* select = nullptr,
                       const KvlSubQuery* subQuery = nullptr);
    DulConditionClause(const CString& text, DulVariableManager* local, DulVariableManager* global,
                       DulDataSourceManager* sources, const DulFromClause* from, const DulSelectClause* select,
                       const KvlSubQuery* subQuery);
    DulConditionClause(const DulConditionClause& other);
    // Keeps its own join-list reference.
    DulConditionClause& operator=(const DulConditionClause& other);
    // Through the base: the tree taken counts as edited.
    DulSqlObject& operator=(const DulSqlObject& other) override;
    ~DulConditionClause() override;

    using DulSqlObject::Initialize;
    virtual void Initialize(const DulFromClause* from, const DulSelectClause* select, const KvlSubQuery* subQuery);
    int IsInitialized() const override;
    // The condition as a sub-query's parse holds it.
    void SetParsedTree(const DulAbstractSyntaxTree* tree);
    // Any other tree counts as edited.
    void SetParse(const DulAbstractSyntaxTree* tree, int deep);
    // The join lists of the WHERE clause (null on a HAVING clause).
    void SetJoinList(const CObArray* lists) { m_joinLists = lists; }
    void ClearJoinList() { m_joinLists = nullptr; }
    void ResetAll();
    using DulSqlObject::operator==;
    // Equal texts, letter case counting.
    int operator==(const DulConditionClause& other) const;
    int operator!=(const DulConditionClause& other) const { return !(*this == other); }

    // Text in: an empty text empties the clause.
    DulSqlError* SetText(const CString& text) override;
    DulSqlError* Validate() override;
    void Serialize(CArchive& ar) override;

    // Reading predicates.
    using DulSqlObject::GetNumberOfPredicates;
    int GetNumberOfPredicates() const { return DulSqlObject::GetNumberOfPredicates(nullptr); }
    // 0 when there is no predicate i.
    int GetPredicateAt(int i, DulPredicate& out) const;
    Conjunction GetConjunctionAt(int i) const;
    int FindGroupContainingNthPredicate(int i) const;

    // Editing the list; positions out of range change nothing.
    DulSqlError* AddPredicate(DulPredicate* predicate, int position);
    DulSqlError* AddPredicate(const CString& text, Conjunction conjunction, int negate, int position);
    DulSqlError* ReplacePredicateAt(int i, DulPredicate* predicate);
    DulSqlError* ReplacePredicateAt(int i, const CString& text, Conjunction conjunction, int negate);
    // A new predicate owned by the caller, or null when there is no predicate i.
    DulPredicate* RemovePredicateAt(int i);
    int DeletePredicateAt(int i);
    void RemoveReferencesToTable(const DulTableAlias* table);

    // Grouping, negation and conjunctions.
    int PredicatesAreGroupable(int first, int last) const;
    int PredicatesAreGrouped(int first, int last, int* group) const;
    int GroupPredicates(int first, int last);
    int UngroupPredicates(int first, int last);
    int SetConjunctionAt(int i, Conjunction conjunction);
    int NegateAt(int i);
    int NegateGroup(int first, int last);

    // Joins written in WHERE. Whether predicate i (a copy in predicate) is
    // one: a join condition of the FROM clause, neither negated, grouped nor
    // joined by OR to its neighbours.
    int IsJoin(const DulPredicate& predicate, int i) const;
    // The same test on predicate i's node read where it stands.
    int IsJoin(DulAbstractSyntaxTree* predicate, int negated, int i) const;
    int GetNumberOfJoins() const;
    // The predicate index of join n; -1 (out untouched) when there are fewer joins.
    int GetJoinAt(int n, DulPredicate& out) const;
    int GetJoinAt(int n, DulJoin& out) const;
    int RemoveJoinAt(int n, DulPredicate& out);
    int DeleteJoinAt(int n);
    // Moves every join into the list of its right table (lists missing up to
    // that position are made first); returns the number moved.
    int ExtractJoins(CObArray& joinLists);
    // The owning SELECT's answer; without one, every operator is allowed.
    int ValidateOperatorInJoin(DulJoin join) const;

    // Columns the last validation resolved.
    int GetNumberOfColumns() const { return m_columns.GetSize(); }
    const DulColumnReference* GetColumnAt(int i) const;
    // The resolved column of a column-name node of the tree, else null.
    const DulColumnReference* FindColumn(const DulAbstractSyntaxTree* name) const;
    // The first column from `start` on equal to `column`, else -1.
    int FindColumnReference(const DulColumnReference& column, int start) const;

    // Text forms.
    int GetSqlText(const KvlSqlFormat& format, CString& out, DulSqlError& error) const override;
    using DulSqlObject::GetRunTimeText;
    int GetRunTimeText(CString& out, DulSqlError& error) const;
    int GetRunTimeText(CString& out, const CObArray& joinLists, DulSqlError& error) const;
    // Literals in the user's regional form, or in their escape form, which
    // reads the same under any regional settings.
    void GetSystemText(CString& out) const;
    void GetSystemText(CString& out, LiteralFormat literals) const;
    void GetFormattedText(CString& out) override;
    // The joins of an all-inner FROM clause first, then the condition.
    void GetSystemText(CString& out, const CObArray& joinLists) const;
    void GetSystemText(CString& out, const CObArray& joinLists, LiteralFormat literals) const;
    void GetFormattedText(CString& out, const CObArray& joinLists);
    int GetPredicateAt(int i, CString& out, LiteralFormat format, int formatCase) const;
    int GetDisplayElementAt(int i, CString& out, int keepLayout, int formatCase) const;
    int GetDescriptedElementAt(int i, CString& out, int formatCase) const;
    // Predicate i with column descriptions in place of names; 0 when there
    // is none.
    int GetDescriptedPredicateAt(int i, CString& out, int formatCase) const;
    // Some operand of a predicate uses `column` outside a set function.
    int RequiresGroupReference(const DulResultColumn& column, int propertyType) const;

protected:
    int GetElementAt(int i, CString& out, int described, int formatCase) const;
    void ElementText(DulAbstractSyntaxTree* node, CString& out, int described, int formatCase) const;
    static void Flatten(CString& out);
    void PredicateText(DulAbstractSyntaxTree* node, CString& out, LiteralFormat format, int formatCase) const;
    void DisplayText(DulAbstractSyntaxTree* tree, int nested, CString& out) const;
    virtual int ValidatePredicate(DulPredicate* predicate, DulSqlError& error);
    // Each sub-select of the tree validated and written in the run-time form
    // (format 0) or the display form (format 2), or in the text format's SQL.
    int ResolveSubQueries(DulAbstractSyntaxTree* tree, DulSqlError& error, ColumnNameFormat format) const;
    int ResolveSubQueries(DulAbstractSyntaxTree* tree, const KvlSqlFormat& format, DulSqlError& error) const;

private:
    DulSqlError* DoValidate();
    int ResolveColumn(DulAbstractSyntaxTree* name, std::vector<DulAbstractSyntaxTree*>& renamed, int& literals);
    int ValidatePredicates(std::vector<DulAbstractSyntaxTree*>& rewritten);
    DulSqlError* Reparse();
    DulSqlError* ParseCondition(const CString& text);
    DulSqlError* ParseRewritten(const std::vector<DulAbstractSyntaxTree*>& rewritten, int entry, bool collapsed);
    DulAbstractSyntaxTree* FactorOf(int i) const;
    int ConjunctionsAllowJoin(int i) const;
    int BuildJoins(const CObArray& joinLists, const KvlSqlFormat* format, CString& out, DulSqlError& error) const;
    int ConditionRunTimeText(CString& out, DulSqlError& error, const KvlSqlFormat* format) const;
    int OwnRunTimeText(CString& out, DulSqlError& error, const KvlSqlFormat* format, int nested) const;
    int ParseRunTimeCondition(std::unique_ptr<DulAbstractSyntaxTree>& copy, const CString& text,
                              std::unique_ptr<DulAbstractSyntaxTree>& parsed, DulSqlError& error) const;
    void AppendRolapConstraints(CString& condition, DulSqlError& error) const;
    int DataSourceIsKestrova() const;
    int ApplyColumnEditRoutines(DulAbstractSyntaxTree* tree, DulSqlError& error) const;
    void CopyColumns(const DulConditionClause& other);
    void DeleteColumns();
    void InsertFactor(DulAbstractSyntaxTree* factor, DulAbstractSyntaxTree* token, int position);

    CObArray m_columns;
    const DulFromClause* m_from = nullptr;
    const DulSelectClause* m_select = nullptr;
    const CObArray* m_joinLists = nullptr;
    const KvlSubQuery* m_subQuery = nullptr;
    // The tree is what a parse of its text gives, not edited since: a part of
    // it rewritten as text can be parsed again on its own.
    int m_parsed = 0;
};
