// DulColumnReference: a one-pointer handle on a shared, counted
// DulColumnReferenceCore; a column name resolved against a FROM clause, or a
// column of a table alias.
#pragma once

#include "DulColumnReferenceCore.h"

class KVSQL_EXPORT DulColumnReference : public CObject {
    DECLARE_SERIAL(DulColumnReference)

public:
    DulColumnReference();
    // A parsed column name resolved against the clause and the clauses
    // around it, sharing a body the data source already knows.
    DulColumnReference(DulAbstractSyntaxTree* name, const DulFromClause* from);
    DulColumnReference(const CString& text, const DulFromClause* from);
    DulColumnReference(const CString& column, const DulTableAlias& alias);
    explicit DulColumnReference(DulColumnReferenceCore* body);
    DulColumnReference(const DulColumnReference& other);
    ~DulColumnReference() override;

    void Serialize(CArchive& ar) override;
    virtual DulColumnReference& operator=(const DulColumnReference& other);
    // The same column of equal aliases (names compared without quotes).
    virtual int operator==(const DulColumnReference& other) const;
    virtual int operator!=(const DulColumnReference& other) const { return !(*this == other); }
    virtual DulColumnReference& DeepCopy(const DulColumnReference&) { return *this; }

    DulColumnReferenceCore* operator->() const { return m_body; }
    DulColumnReferenceCore* Body() const { return m_body; }
    int CoreCount() const { return m_body->Copies(); }

private:
    void InitializeFromParse(DulAbstractSyntaxTree* name, const DulFromClause* from);
    int InitializeFromDataSourceReference(const DulString& table, const DulString& column,
                                          const DulFromClause* from);
    int ShareThroughHandles(const DulString& table, const DulString& column, const DulFromClause* from,
                            const DulDataSourceReference& source);
    friend class DulTableReferenceCore;
    void Release();
    void Share(DulColumnReferenceCore* body);
    // Lets go of the body without counting it down or unlinking it.
    void Abandon() { m_body = nullptr; }
    void DropRefused(DulColumnReferenceCore* refused);

    DulColumnReferenceCore* m_body;
};
