// DulTableAlias: a table of a FROM clause as the query names it: the
// correlation name, the shared table reference and the owning clause, held
// as a one-pointer handle on a shared, counted DulTableAliasCore.
#pragma once

#include "DulTableReference.h"

class DulColumnReference;
class DulFromClause;

class KVSQL_EXPORT DulTableAliasCore : public CObject {
    DECLARE_SERIAL(DulTableAliasCore)

public:
    void Serialize(CArchive& ar) override;

    virtual const CString& Alias() const { return m_alias; }
    virtual void SetAlias(const CString& alias) { m_alias = alias; }
    virtual const CString* GetAlias() const { return &m_alias; }
    // The table's run-time text, a blank and the alias name.
    virtual void GetRunTimeText(CString& out, DulSqlError& error) const;

    const DulTableReference& TableReference() const { return m_table; }
    DulFromClause* FromClause() const { return m_from; }
    void Initialize(DulFromClause* from)
    {
        m_from = from;
        m_unplaced = m_unplaced && from == nullptr;
    }
    int HasFromClause() const { return m_from != nullptr; }
    int ReferencesMember() const { return m_table->ReferencesMember(); }
    // The table's description, or the alias name when it has none.
    void GetDescription(CString& out) const;
    // The alias name, or for a made-up alias TABLE_n the text TABLE(n).
    void GetListBoxFormatText(CString& out) const;
    // A column of the table by name, sharing a body already linked to it.
    int FindColumn(const DulString& name, DulColumnReference& found, DulSqlError& error, int);
    int Copies() const { return m_copies; }
    // True when reading the body failed (its handles refuse the archive).
    bool LoadFailed() const { return m_loadFailed; }
    bool Loading() const { return m_loading; }
    // True for a body read from an archive that no FROM clause holds yet: its
    // columns stay on it, since the archive may still refer back to it.
    bool Unplaced() const { return m_unplaced; }

private:
    friend class DulTableAlias;
    DulTableAliasCore() = default;
    DulTableAliasCore(const CString& alias, const DulTableReference& table, DulFromClause* from)
        : m_alias(alias), m_table(table), m_from(from)
    {
    }

    CString m_alias;
    DulTableReference m_table;
    DulFromClause* m_from = nullptr;
    int m_copies = 1;
    bool m_loadFailed = false;
    bool m_loading = false;
    bool m_purging = false;
    bool m_unplaced = false;
};

class KVSQL_EXPORT DulTableAlias : public CObject {
    DECLARE_SERIAL(DulTableAlias)

public:
    DulTableAlias();
    DulTableAlias(const CString& alias, const DulTableReference& table, DulFromClause* from);
    DulTableAlias(const DulTableAlias& other);
    ~DulTableAlias() override;

    void Serialize(CArchive& ar) override;
    virtual DulTableAlias& operator=(const DulTableAlias& other);
    // Alias names equal ignoring case, on equal table references.
    virtual int operator==(const DulTableAlias& other) const;
    virtual int operator!=(const DulTableAlias& other) const { return !(*this == other); }
    // Gives the alias another table and clause; the table's linked columns
    // under this alias follow it.
    virtual void Initialize(const DulTableReference& table, DulFromClause* from);
    // The older product's form: the alias name, then a table reference.
    void SerializeLoadOld(CArchive& ar);

    DulTableAliasCore* operator->() const { return m_body; }
    DulTableAliasCore* Body() const { return m_body; }

private:
    friend class DulTableAliasCore;
    friend class DulColumnReferenceCore;
    void Release();
    void Share(DulTableAliasCore* body);
    // Loads the handle a body being read holds: a refused body stays on it,
    // whole until the holders of that body free it.
    void LoadMember(CArchive& ar) { Load(ar, true); }
    void Load(CArchive& ar, bool keepRefused);
    void DropRefused(DulTableAliasCore* refused);

    DulTableAliasCore* m_body;
};
