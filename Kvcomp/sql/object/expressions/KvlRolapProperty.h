// Select-item properties: the ROLAP property (how a column of a model is
// used in a cube: role, alias, look-up names, display in the cube and
// constraint texts) on a body shared copy-on-write, and the look-up property.
#pragma once

#include "KvsqlExport.h"

#include <KvlProperty.h>

#include <mfc/Arrays.h>
#include <mfc/CString.h>

class KVSQL_EXPORT KvlRolapRep : public CObject {
    DECLARE_SERIAL(KvlRolapRep)

public:
    KvlRolapRep() = default;
    KvlRolapRep(const CString& alias, int columnType, const CString& lookUpFirst, const CString& lookUpSecond);
    // Neither the display-in-cube flag nor the constraints are stored.
    void Serialize(CArchive& ar) override;

private:
    friend class KvlRolapProperty;
    CString m_alias;
    int m_columnType = 0;
    CString m_lookUpFirst;
    CString m_lookUpSecond;
    int m_displayInCube = 1;
    CStringArray m_constraints;
    unsigned long m_copies = 1;
    bool m_loadFailed = false;
};

class KVSQL_EXPORT KvlRolapProperty : public KvlProperty {
    DECLARE_SERIAL(KvlRolapProperty)

public:
    static constexpr PropertyType kRolapProperty = 2;

    KvlRolapProperty();
    KvlRolapProperty(const CString& alias, int columnType, const CString& lookUpFirst, const CString& lookUpSecond);
    KvlRolapProperty(const KvlRolapProperty& other);
    KvlRolapProperty& operator=(const KvlRolapProperty& other);
    ~KvlRolapProperty() override;
    void Serialize(CArchive& ar) override;

    KvlProperty* Copy() const override { return new KvlRolapProperty(*this); }
    KvlProperty* DeepCopy() const override;

    int ColumnType() const { return m_body->m_columnType; }
    const CString& Alias() const { return m_body->m_alias; }
    int IsDisplayInCube() const { return m_body->m_displayInCube; }
    int NumberOfConstraints() const { return m_body->m_constraints.GetSize(); }
    // An index outside the constraints gives an empty text.
    CString ConstraintAt(int index) const;
    CString LookUpName(CString& first) const;

    // Writers make the body private first.
    void SetColumnType(int type);
    void SetAlias(const CString& alias);
    void SetDisplayInCube(int flag);
    void AddConstraint(const CString& text);
    void AddConstraints(const CStringArray& texts);
    // Indexes outside the constraints change nothing.
    void RemoveConstraintAt(int index);
    void ReplaceConstraintAt(int index, const CString& text);
    void RemoveAllConstraints();
    void SetLookUpName(const CString& first, const CString& second);

    int operator==(const KvlRolapProperty& other) const;
    int HasSameConstraints(const KvlRolapProperty& other) const;
    const KvlRolapRep* Body() const { return m_body; }

private:
    void CloneRep();
    void Release();

    KvlRolapRep* m_body;
};

class KVSQL_EXPORT KvlLookupProperty : public KvlProperty {
    DECLARE_SERIAL(KvlLookupProperty)

public:
    static constexpr PropertyType kLookupProperty = 5;

    explicit KvlLookupProperty(int columnType = 0);
    KvlLookupProperty(const KvlLookupProperty& other) = default;
    KvlLookupProperty& operator=(const KvlLookupProperty& other);
    void Serialize(CArchive& ar) override;
    KvlProperty* Copy() const override { return new KvlLookupProperty(*this); }
    KvlProperty* DeepCopy() const override { return Copy(); }

    int ColumnType() const { return m_columnType; }
    int operator==(const KvlLookupProperty& other) const { return m_columnType == other.m_columnType; }
    int operator!=(const KvlLookupProperty& other) const { return m_columnType != other.m_columnType; }

private:
    int m_columnType;
};
