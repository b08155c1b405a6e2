// A lookup: the members of a dimension with their descriptions, given by a
// two-column query (its one kind of source, a SQL list), read from the
// stored form and run for the data feed.
#pragma once

#include <mfc/CObject.h>
#include <mfc/CString.h>

class DulResultSet;
class DulSelectStatement;
class DulVariableManager;
class KvlLookupSourceRep;

class KvlLookup : public CObject {
    DECLARE_SERIAL(KvlLookup)

public:
    enum Kind { QuerySource = 1, NoSource = 2 };
    enum State { New = 0, ReadBinary = 1, ReadXml = 2 };

    explicit KvlLookup(const char* name = "");
    ~KvlLookup() override;
    KvlLookup(const KvlLookup&) = delete;
    KvlLookup& operator=(const KvlLookup&) = delete;

    // Loading only: the XML form, else the older binary form, whose
    // exceptions reach the caller (a source of any class but the SQL list
    // fails as a bad schema before it is made).
    void Serialize(CArchive& ar) override;
    // Takes the statement as its new SQL-list source; true.
    bool SetSqlSource(DulSelectStatement* select);

    const CString& Name() const { return m_name; }
    int GetKind() const { return m_kind; }
    int GetState() const { return m_state; }
    // Null for a lookup without a source.
    KvlLookupSourceRep* Source() const { return m_source; }

private:
    void ReadOlderForm(CArchive& ar);

    CString m_name;
    int m_kind = NoSource;
    KvlLookupSourceRep* m_source = nullptr;
    int m_state = New;
};

// The source of a lookup: its own local variables, what it runs on, its
// check and its run.
class KvlLookupSourceRep : public CObject {
    DECLARE_DYNAMIC(KvlLookupSourceRep)

public:
    explicit KvlLookupSourceRep(KvlLookup* owner = nullptr);
    ~KvlLookupSourceRep() override;
    KvlLookupSourceRep(const KvlLookupSourceRep&) = delete;
    KvlLookupSourceRep& operator=(const KvlLookupSourceRep&) = delete;

    // The form word 100, written or read and checked (badSchema).
    void Serialize(CArchive& ar) override;
    virtual CString GetDataSourceName() = 0;
    virtual bool Validate() = 0;
    // The members; null after a message, or silently when cancelled.
    virtual DulResultSet* Run(bool showStatus, int option) = 0;

    void SetOwner(KvlLookup* owner) { m_owner = owner; }
    KvlLookup* Owner() const { return m_owner; }
    DulVariableManager* Locals() const { return m_locals; }
    // Takes the manager in place of its own.
    void ReplaceLocals(DulVariableManager* locals);

private:
    KvlLookup* m_owner;
    DulVariableManager* m_locals;
};

class KvlSqlListLookup : public KvlLookupSourceRep {
    DECLARE_SERIAL(KvlSqlListLookup)

public:
    explicit KvlSqlListLookup(KvlLookup* owner = nullptr);
    ~KvlSqlListLookup() override;

    // Word 100, the base's word 100, then the statement's own form.
    void Serialize(CArchive& ar) override;
    // Takes the statement in place of its own; true.
    bool SetSelect(DulSelectStatement* select);
    DulSelectStatement& Select() const { return *m_select; }

    CString GetDataSourceName() override;
    // Runs where it is read (the user may pick another source) and gives
    // exactly two columns.
    bool Validate() override;
    DulResultSet* Run(bool showStatus, int option) override;

private:
    bool RunTimeText(CString& text);

    DulSelectStatement* m_select;
};
