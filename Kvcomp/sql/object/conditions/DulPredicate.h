// DulPredicate: one predicate of a condition with the conjunction that joins
// it to the one before and its negation; it classifies itself, gives its
// elements and tells whether it joins two tables of a FROM clause.
#pragma once

#include "DulSqlObject.h"

#include <memory>

class DulColumnReference;
class DulFromClause;
class DulSelectStatement;
class DulTableAlias;
class KvlSubQuery;

enum Conjunction : int { ConjunctionNone = 0, ConjunctionAnd = 1, ConjunctionOr = 2 };

enum PredicateType : int {
    NoPredicate = 0,
    ComparisonPredicate = 1,
    BetweenPredicate = 2,
    LikePredicate = 3,
    NullPredicate = 4,
    InPredicate = 5,
    QuantifiedPredicate = 6,
    ExistsPredicate = 7
};

class KVSQL_EXPORT DulPredicate : public DulSqlObject {
    DECLARE_DYNCREATE(DulPredicate)

public:
    // A node standing in a condition tree gives its own conjunction and NOT.
    DulPredicate(DulAbstractSyntaxTree* node = nullptr, Conjunction conjunction = ConjunctionAnd, int negate = 0);
    DulPredicate(const CString& text, Conjunction conjunction, int negate);
    DulPredicate(const CString& left, const CString& op, const CString& right, const CString& right2,
                 Conjunction conjunction, int negate);
    // Names the node whose subtree a predicate is lent.
    struct LentFrom {
        DulAbstractSyntaxTree* node;
    };
    // As the node constructor, but an IN predicate holding nothing but names
    // and literals (no call, CASE or sub-query) is lent the node's own subtree
    // under a root of its own rather than given a copy: the subtree goes back
    // to the node before any step writes to it (the step then writes to a
    // copy), and at the latest when the predicate ends. Meant for a predicate
    // validated where it stands and dropped after.
    explicit DulPredicate(LentFrom lent);
    DulPredicate(const DulPredicate& other);
    DulPredicate& operator=(const DulPredicate& other);
    ~DulPredicate() override;
    // The tree is still the lent one: nothing has written to it.
    bool TreeIsLent() const { return m_lender != nullptr; }

    DulSqlError* SetText(const CString& text) override;
    // The conjunction word, NOT when negated, then the predicate.
    void GetText(CString& out) override;
    void GetPredicateText(CString& out) const;
    // A predicate has no SQL text of its own: the condition writes it.
    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;

    PredicateType GetPredicateType() const;
    PredicateType GetElements(DulAbstractSyntaxTree*& left, DulAbstractSyntaxTree*& op,
                              DulAbstractSyntaxTree*& right, DulAbstractSyntaxTree*& right2,
                              Conjunction& conjunction, int& negation) const;
    PredicateType GetElements(CString& left, CString& op, CString& right, CString& right2,
                              Conjunction& conjunction, int& negation) const;
    // A comparison of expressions over two different tables.
    int IsJoin(const DulFromClause* from) const;
    int PossibleJoinCondition(const DulFromClause* from) const;
    // The same test on a predicate's tree read where it stands, without a copy.
    static int PossibleJoinCondition(DulAbstractSyntaxTree* predicate, const DulFromClause* from);
    static PredicateType PredicateTypeOf(const DulAbstractSyntaxTree* predicate);
    // The elements of a predicate's tree read where it stands.
    static PredicateType ElementsOf(DulAbstractSyntaxTree* predicate, DulAbstractSyntaxTree*& left,
                                    DulAbstractSyntaxTree*& op, DulAbstractSyntaxTree*& right,
                                    DulAbstractSyntaxTree*& right2);
    int HasSetFunction() const;
    void Negate() { m_negation = m_negation ? 0 : 1; }
    int IsNegation() const { return m_negation; }
    Conjunction GetConjunction() const { return m_conjunction; }
    void SetConjunction(Conjunction conjunction) { m_conjunction = conjunction; }

    // Says the tree is what a parse of its text gives (a copy of a condition
    // held as parsed): the next ValidateReferences parses the text again only
    // when it turned a name into a literal. The mark lasts until that call.
    void MarkTreeAsParsed() { m_treeAsParsed = 1; }
    // Resolves every column name in the clause's tables; an unknown
    // one-part name becomes a character literal.
    DulSqlError* ValidateReferences(DulDataSourceManager* sources, const DulFromClause* from);
    int ReferencesTable(const DulTableAlias* table, DulDataSourceManager* sources, const DulFromClause* from) const;
    // Checks the literals against the columns they are compared with and
    // writes them in the literal format (= NULL becomes IS NULL).
    DulSqlError* ValidateElements(const DulFromClause* from, DulVariableManager* global, DulVariableManager* local,
                                  LiteralFormat format);
    // What ValidateElements does to a copy of `node`, an IN predicate of a
    // condition holding no CASE, call or sub-query, with the same checks in
    // the same order read on `node` itself: `copy` is made, and its literals
    // checked, only when a literal needs its check (else it is left empty).
    static void ValidateInListElements(DulAbstractSyntaxTree* node, const DulFromClause* from, LiteralFormat format,
                                       std::unique_ptr<DulPredicate>& copy);
    // Whether ValidateElements may change a copy of `node`, a comparison,
    // BETWEEN or LIKE predicate of a condition holding no CASE, call or
    // sub-query, read on `node` itself: false when each literal it would
    // check is a plain number compared with neither a character nor a time
    // column (its check passes and writes nothing), or when there is none.
    static bool LiteralCheckMayWrite(DulAbstractSyntaxTree* node, const DulFromClause* from);
    // Validates each sub-select as a SELECT nested in `parent` and writes it
    // back as its system text; the column references the sub-selects added
    // go to `columns`. 1 when `error` stays clear.
    int ValidateSubqueries(const DulSelectStatement* statement, const KvlSubQuery* parent, CObArray& columns,
                           DulSqlError& error) const;
    // Pads string literals compared with a *RAZ or *RAB column.
    int ApplyColumnEditRoutines(const DulFromClause* from, DulSqlError& error);

protected:
    int ValidateLORpredicate(DulAbstractSyntaxTree* left, DulAbstractSyntaxTree* right, const DulFromClause* from,
                             LiteralFormat format);
    int ValidateLikePredicate(DulAbstractSyntaxTree* left, DulAbstractSyntaxTree* right, const DulFromClause* from,
                              DulVariableManager* global, DulVariableManager* local, LiteralFormat format);
    int ValidateInPredicate(DulAbstractSyntaxTree* left, DulAbstractSyntaxTree* list, const DulFromClause* from,
                            LiteralFormat format);
    int CheckListLiterals(DulAbstractSyntaxTree* list, SqlDataType type, short scale, long precision,
                          LiteralFormat format);
    int ValidateBetweenPredicate(DulAbstractSyntaxTree* left, DulAbstractSyntaxTree* low,
                                 DulAbstractSyntaxTree* high, const DulFromClause* from, LiteralFormat format);
    int ApplyEditRoutineToString(const class DulColumnReference* column, CString& literal, DulSqlError& error) const;
    int ApplyEditRoutineToLORpredicate(DulAbstractSyntaxTree* left, DulAbstractSyntaxTree* right,
                                       const DulFromClause* from, DulSqlError& error);
    int ApplyEditRoutineToInPredicate(DulAbstractSyntaxTree* left, DulAbstractSyntaxTree* list,
                                      const DulFromClause* from, DulSqlError& error);

private:
    class Operand;
    int CompareWith(Operand& left, DulAbstractSyntaxTree* right, const DulFromClause* from, LiteralFormat format);
    static bool CheckMayWrite(Operand& left, DulAbstractSyntaxTree* right, const DulFromClause* from);
    void ReadConjunctionFromTree(const DulAbstractSyntaxTree* node);
    // The checks a name that names a column passes here; 0 with the error set.
    int CheckColumnName(DulColumnReference& column, PredicateType type, int possibleJoin, const DulFromClause* from);
    void ParseOrKeepText(const CString& text);
    // The two operands of a comparison without set functions, else null.
    static bool ComparisonOperands(DulAbstractSyntaxTree* predicate, DulAbstractSyntaxTree*& left,
                                   DulAbstractSyntaxTree*& right);
    // Before a write to a lent tree: the subtree goes back to its node and
    // the predicate takes a copy of it. Answers the copy's counterpart of
    // `at`, a node of the tree (`at` itself when nothing was lent).
    DulAbstractSyntaxTree* OwnTree(DulAbstractSyntaxTree* at = nullptr);
    // The lent subtree back to its node; the predicate keeps a bare root.
    void GiveBack();

    Conjunction m_conjunction = ConjunctionAnd;
    int m_negation = 0;
    int m_treeAsParsed = 0;
    // The node whose subtree the tree holds, while it is lent.
    DulAbstractSyntaxTree* m_lender = nullptr;
};
