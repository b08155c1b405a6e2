// DulJoin: one join condition, a comparison between an expression over one
// table and an expression over another, held as a one-pointer handle on a
// shared, counted DulJoinRepresentation.
#pragma once

#include "DulColumnReference.h"
#include "DulResultColumn.h"

#include <optional>

class DulFromClause;
class DulTableAlias;
class KvlSqlFormat;

class KVSQL_EXPORT DulJoinRepresentation : public CObject {
    DECLARE_SERIAL(DulJoinRepresentation)

public:
    ~DulJoinRepresentation() override;
    void Serialize(CArchive& ar) override;
    // The older product's form: texts and the count only.
    void SerializeLoadOld(CArchive& ar);
    int Copies() const { return m_copies; }
    bool LoadFailed() const { return m_loadFailed; }

private:
    friend class DulJoin;
    DulJoinRepresentation();
    DulJoinRepresentation(const CString& leftText, const CString& leftDescription, const CString& op,
                          const CString& rightText, const CString& rightDescription);
    // The sides of a comparison node, built in place.
    DulJoinRepresentation(DulAbstractSyntaxTree* comparison, const DulFromClause* from);
    void Store(CArchive& ar);
    void Load(CArchive& ar);
    // The column of a side as validation last took it; until then an empty
    // reference, made only when something reads it.
    static DulColumnReference& Column(std::optional<DulColumnReference>& column);

    CString m_leftText;
    CString m_leftDescription;
    std::optional<DulColumnReference> m_leftColumn;
    DulResultColumn m_left;
    CString m_operator;
    CString m_rightText;
    CString m_rightDescription;
    std::optional<DulColumnReference> m_rightColumn;
    DulResultColumn m_right;
    // The text each side was built from when the join was made, until the
    // first validation: a side built from its system text needs no rebuild.
    CString m_leftSource;
    CString m_rightSource;
    DulSqlError* m_error;
    int m_copies = 1;
    bool m_loadFailed = false;
};

class KVSQL_EXPORT DulJoin : public CObject {
    DECLARE_SERIAL(DulJoin)

public:
    DulJoin();
    DulJoin(const CString& leftText, const CString& leftDescription, const CString& op, const CString& rightText,
            const CString& rightDescription);
    // From a comparison predicate node of a parse.
    DulJoin(const DulAbstractSyntaxTree* predicate, const DulFromClause* from);
    DulJoin(const DulJoin& other);
    ~DulJoin() override;

    void Serialize(CArchive& ar) override;
    void SerializeLoadOld(CArchive& ar);
    // Shares the other's body; the same body changes nothing.
    virtual DulJoin& operator=(const DulJoin& other);
    // The same body, else equal texts and operators ignoring case.
    virtual int operator==(const DulJoin& other) const;
    virtual int operator!=(const DulJoin& other) const { return !(*this == other); }

    void Initialize(const DulFromClause* from);
    DulSqlError* Validate(const DulFromClause* from);
    DulSqlError* GetSqlError() const { return m_body->m_error; }
    DulJoinRepresentation* Body() const { return m_body; }

    DulSqlError& GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const;
    int GetRunTimeText(CString& text, DulSqlError& error) const;
    void GetDisplayText(CString& text) const;
    void GetDescriptedText(CString& text) const;
    void GetPredicateText(CString& text) const;
    void GetPredicateSystemText(CString& text) const;
    void StandardOperator(CString& op) const { op = m_body->m_operator; }
    void GetElements(CString& left, CString& op, CString& right) const;
    void GetDescriptedElements(CString& left, CString& op, CString& right) const;

    int ReferencesTable(const DulTableAlias& table) const;
    int ReferencesTable(const DulTableAlias* table, DulDataSourceManager*, const DulFromClause*) const;
    int hasLeftTables() const { return m_body->m_left.MaxTableReference() != -1; }
    int hasRightTables() const { return m_body->m_right.MaxTableReference() != -1; }
    int hasLeftAndRightTables() const { return hasLeftTables() && hasRightTables(); }
    const DulTableAlias* LeftTable() const;
    const DulTableAlias* RightTable() const;
    int GetRightTableIndex() const;
    int IsSimpleJoin() const { return m_body->m_left.IsSimpleColumn() && m_body->m_right.IsSimpleColumn(); }
    int JoinsTables(const DulTableAlias& a, const DulTableAlias& b) const;
    // Rebuilds both sides from their column references (after loading).
    void FillResultColumn();
    static BOOL SetDescription(const DulResultColumn& column, CString& out);

private:
    static BOOL ValidateColumnReference(const CString& text, const DulFromClause* from, DulResultColumn& column,
                                        DulSqlError& error);
    static BOOL ValidateSide(const CString& text, const DulFromClause* from, DulResultColumn& column,
                             const CString& source, int& kept, DulSqlError& error);
    static BOOL AllowedInJoin(const DulResultColumn& side, DulSqlError& error);
    void Release();
    void Share(DulJoinRepresentation* body);

    DulJoinRepresentation* m_body;
};
