// An OLAP model definition: a query whose select items carry OLAP roles
// (dimensions, dimensions with a lookup, measures), read from its stored
// form, checked, restricted column by column to member values, and run.
#pragma once

#include <SqlDataType.h>
#include <mfc/Arrays.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>

class DulResultSet;
class DulSelectStatement;
class DulVariableManager;
class KvlRolapProperty;

class KvlModelDefn : public CObject {
    DECLARE_SERIAL(KvlModelDefn)

public:
    enum State { New = 0, ReadBinary = 1, ReadXml = 2 };

    // Takes the statement (a new empty one when null).
    explicit KvlModelDefn(const char* name = "", DulSelectStatement* select = nullptr);
    ~KvlModelDefn() override;
    KvlModelDefn(const KvlModelDefn&) = delete;
    KvlModelDefn& operator=(const KvlModelDefn&) = delete;

    // Loading only: the XML form, else the older binary form (version word
    // 1, then the statement), whose exceptions reach the caller.
    void Serialize(CArchive& ar) override;
    // A model needs a dimension and a measure; one read from the older form
    // must also run where it is read (the user may pick another source).
    bool Validate();

    const CString& Name() const { return m_name; }
    int GetState() const { return m_state; }
    DulSelectStatement& Select() const { return *m_select; }
    int NumberOfColumns() const;
    // Column j's name, role, SQL type and lookup name (role 1 only); false
    // for a column out of range.
    bool GetColumnInfo(int j, CString& name, int& role, SqlDataType& type, CString& lookup) const;
    // Replaces column j's constraints by one predicate per value (none: no
    // restriction); false, the constraints as they were, for a column out
    // of range or a refused value.
    bool SetColumnInfo(int j, int valueType, const CStringArray& values);
    // The statement's text for the OLAP engine; false (empty text) with a
    // message unless the user cancelled.
    bool GetSqlText(CString& text);
    // Runs the text on the model's data source under a status window; null
    // after a message, or silently when cancelled.
    DulResultSet* Run();

private:
    void ReadOlderForm(CArchive& ar);
    KvlRolapProperty* RolapPropertyAt(int j) const;
    SqlDataType ResultTypeAt(int j) const;
    bool HasDimensionAndMeasure() const;

    DulSelectStatement* m_select;
    CString m_name;
    DulVariableManager* m_locals;
    int m_state = New;
};
