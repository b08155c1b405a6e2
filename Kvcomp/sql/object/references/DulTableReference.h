// DulTableReference: a one-pointer handle on a shared, counted
// DulTableReferenceCore. Handles compare by the names of the table; the
// last handle outside the reference graph frees the body and its links.
#pragma once

#include "DulTableReferenceCore.h"

class KVSQL_EXPORT DulTableReference : public CObject {
    DECLARE_SERIAL(DulTableReference)

public:
    DulTableReference();
    DulTableReference(const DulDataSourceReference& source, const DulString& qualifier, const DulString& owner,
                      const DulString& table, const DulString& member, const DulString& description);
    DulTableReference(const DulString& qualifier, const DulString& owner, const DulString& table,
                      const DulString& member, const DulString& description);
    // A table-name node (a qualified name, or one name part).
    DulTableReference(DulAbstractSyntaxTree* node, const DulDataSourceReference& source);
    DulTableReference(const DulTableReference& other);
    ~DulTableReference() override;

    void Serialize(CArchive& ar) override;
    virtual DulTableReference& operator=(const DulTableReference& other);
    // The same data-source name, qualifier, owner, table and member.
    virtual int operator==(const DulTableReference& other) const;
    virtual int operator!=(const DulTableReference& other) const { return !(*this == other); }
    // Takes the other body's names, state, catalog list and flags.
    virtual DulTableReference& DeepCopy(const DulTableReference& other);
    void Initialize(const DulDataSourceReference& source, const DulString& qualifier, const DulString& owner,
                    const DulString& table, const DulString& member, const DulString& description);

    DulTableReferenceCore* operator->() const { return m_body; }
    DulTableReferenceCore* Body() const { return m_body; }

    // The table type of every catalog query that validates a table.
    static TableType ValidateTableType() { return s_ValidateTableType; }
    static void ValidateTableType(TableType type) { s_ValidateTableType = type; }
    // The global variables whose values owner variables (&LIB) stand for;
    // none until the program sets them.
    static DulVariableManager* GlobalVariables() { return s_globalVariables; }
    static void GlobalVariables(DulVariableManager* globals) { s_globalVariables = globals; }

private:
    friend class DulTableReferenceCore;
    friend class DulDataSourceReferenceCore;
    friend class DulTableAliasCore;
    explicit DulTableReference(DulTableReferenceCore* body);
    void Release();
    // Loads the handle a body being read holds: a refused body stays on it,
    // whole until the holders of that body free it.
    void LoadMember(CArchive& ar) { Load(ar, true); }
    void Load(CArchive& ar, bool keepRefused);
    void Take(DulTableReferenceCore* body);
    void DropRefused(DulTableReferenceCore* refused);
    // Lets go of a body that is being freed without counting it down.
    void Abandon() { m_body = nullptr; }

    DulTableReferenceCore* m_body;
    static TableType s_ValidateTableType;
    static DulVariableManager* s_globalVariables;
};
