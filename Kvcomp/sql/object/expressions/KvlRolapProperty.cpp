// The ROLAP and look-up properties of select items, and their archive forms.
// A ROLAP body shared by several properties is stored once; its stored count
// is written but the properties that read it count it.
#include "KvlRolapProperty.h"

#include <mfc/CArchive.h>
#include <mfc/CException.h>

// Keeps ROLAP settings in a counted body that several properties may point to, and gives a
// property a body of its own just before a change. Copying or assigning a property raises the
// count of the body; Release lowers it and deletes the body at zero. The setters go through
// CloneRep first, so a change made through one property does not show in the others. On load the
// body starts at zero and each property that reads it adds one. The look-up property has no such
// body and holds just a column type.
IMPLEMENT_SERIAL(KvlRolapRep, CObject, 1)
IMPLEMENT_SERIAL(KvlRolapProperty, KvlProperty, 1)
IMPLEMENT_SERIAL(KvlLookupProperty, KvlProperty, 1)

KvlRolapRep::KvlRolapRep(const CString& alias, int columnType, const CString& lookUpFirst,
                         const CString& lookUpSecond)
    : m_alias(alias), m_columnType(columnType), m_lookUpFirst(lookUpFirst), m_lookUpSecond(lookUpSecond)
{
}

void KvlRolapRep::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The load below must read these in the same order and widths. The leading zero is a
        // schema word that the load takes in but does not test.
        ar << static_cast<WORD>(0) << m_alias << static_cast<WORD>(m_columnType) << m_lookUpFirst
           << m_lookUpSecond << static_cast<DWORD>(m_copies);
        return;
    }
    m_displayInCube = 1;
    m_constraints.RemoveAll();
    // A new body starts at 1, but here KvlRolapProperty::Serialize adds one for each property that
    // gets the body, so the count has to begin at zero. The count from the archive goes into
    // storedCopies and is dropped.
    m_copies = 0;
    try {
        WORD schema, type;
        DWORD storedCopies;
        ar >> schema >> m_alias >> type >> m_lookUpFirst >> m_lookUpSecond >> storedCopies;
        // The type is stored as 16 bits, and the cast through short brings back its sign: -1 is
        // written as 65535 and read as -1 again.
        m_columnType = static_cast<short>(type);
    } catch (CException* e) {
        // The error becomes a flag instead of leaving this method, so that ReadObject can still
        // return the body and the property can count it, and later free it, before throwing.
        e->Delete();
        m_loadFailed = true;
    }
}

KvlRolapProperty::KvlRolapProperty() : KvlProperty(kRolapProperty), m_body(new KvlRolapRep) {}

KvlRolapProperty::KvlRolapProperty(const CString& alias, int columnType, const CString& lookUpFirst,
                                   const CString& lookUpSecond)
    : KvlProperty(kRolapProperty), m_body(new KvlRolapRep(alias, columnType, lookUpFirst, lookUpSecond))
{
}

KvlRolapProperty::KvlRolapProperty(const KvlRolapProperty& other) : KvlProperty(other), m_body(other.m_body)
{
    ++m_body->m_copies;
}

KvlRolapProperty& KvlRolapProperty::operator=(const KvlRolapProperty& other)
{
    if (this != &other && m_body != other.m_body) {
        ++other.m_body->m_copies;
        Release();
        m_body = other.m_body;
    }
    return *this;
}

KvlRolapProperty::~KvlRolapProperty()
{
    Release();
}

// The last property to let go deletes the body. The pointer is null afterwards, so code that goes
// on using the property must set it again, as operator= and Serialize do.
void KvlRolapProperty::Release()
{
    if (m_body != nullptr && --m_body->m_copies == 0)
        delete m_body;
    m_body = nullptr;
}

KvlProperty* KvlRolapProperty::DeepCopy() const
{
    auto* copy = new KvlRolapProperty(*this);
    // The copy constructor has just raised the count to 2 or more, so CloneRep does split: a body
    // at 1 goes to 2 and back to 1, and the copy gets a new one.
    copy->CloneRep();
    return copy;
}

// After this no other property points to m_body, so the caller may write to it. With three
// properties on one body, the old count drops to 2 and the new body starts at 1.
void KvlRolapProperty::CloneRep()
{
    if (m_body->m_copies == 1)
        return;
    --m_body->m_copies;
    auto* body = new KvlRolapRep(m_body->m_alias, m_body->m_columnType, m_body->m_lookUpFirst,
                                 m_body->m_lookUpSecond);
    // The constructor takes only four of the fields, so these two are carried over by hand. A
    // field added to the body needs the same, or a split would reset it.
    body->m_displayInCube = m_body->m_displayInCube;
    body->m_constraints.Append(m_body->m_constraints);
    m_body = body;
}

CString KvlRolapProperty::ConstraintAt(int index) const
{
    return index >= 0 && index < NumberOfConstraints() ? m_body->m_constraints[index] : CString();
}

CString KvlRolapProperty::LookUpName(CString& first) const
{
    first = m_body->m_lookUpFirst;
    return m_body->m_lookUpSecond;
}

void KvlRolapProperty::SetColumnType(int type)
{
    CloneRep();
    m_body->m_columnType = type;
}

void KvlRolapProperty::SetAlias(const CString& alias)
{
    CloneRep();
    m_body->m_alias = alias;
}

void KvlRolapProperty::SetDisplayInCube(int flag)
{
    CloneRep();
    m_body->m_displayInCube = flag;
}

void KvlRolapProperty::AddConstraint(const CString& text)
{
    CloneRep();
    m_body->m_constraints.Add(text);
}

void KvlRolapProperty::AddConstraints(const CStringArray& texts)
{
    CloneRep();
    m_body->m_constraints.Append(texts);
}

void KvlRolapProperty::RemoveConstraintAt(int index)
{
    // Tested before CloneRep, so an index out of range does not split a shared body. With two
    // constraints, index 2 already returns here.
    if (index < 0 || index >= NumberOfConstraints())
        return;
    CloneRep();
    m_body->m_constraints.RemoveAt(index);
}

void KvlRolapProperty::ReplaceConstraintAt(int index, const CString& text)
{
    if (index < 0 || index >= NumberOfConstraints())
        return;
    CloneRep();
    m_body->m_constraints[index] = text;
}

void KvlRolapProperty::RemoveAllConstraints()
{
    CloneRep();
    m_body->m_constraints.RemoveAll();
}

void KvlRolapProperty::SetLookUpName(const CString& first, const CString& second)
{
    CloneRep();
    m_body->m_lookUpFirst = first;
    m_body->m_lookUpSecond = second;
    // A second name that is not empty also sets the column type to 1, over an earlier
    // SetColumnType; an empty one leaves the type alone.
    if (!second.IsEmpty())
        m_body->m_columnType = 1;
}

// Order counts: the texts A, B and B, A are not the same. The sizes are compared first, so the
// loop index fits both lists.
int KvlRolapProperty::HasSameConstraints(const KvlRolapProperty& other) const
{
    if (NumberOfConstraints() != other.NumberOfConstraints())
        return 0;
    for (int i = 0; i < NumberOfConstraints(); ++i)
        if (m_body->m_constraints[i] != other.m_body->m_constraints[i])
            return 0;
    return 1;
}

int KvlRolapProperty::operator==(const KvlRolapProperty& other) const
{
    if (this == &other || (Type() == other.Type() && m_body == other.m_body))
        return 1;
    const KvlRolapRep& a = *m_body;
    const KvlRolapRep& b = *other.m_body;
    return a.m_alias == b.m_alias && a.m_columnType == b.m_columnType && a.m_displayInCube == b.m_displayInCube &&
           a.m_lookUpFirst == b.m_lookUpFirst && a.m_lookUpSecond == b.m_lookUpSecond && HasSameConstraints(other);
}

void KvlRolapProperty::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(0);
        KvlProperty::Serialize(ar);
        ar.WriteObject(m_body);
        return;
    }
    WORD schema;
    ar >> schema;
    KvlProperty::Serialize(ar);
    auto* body = static_cast<KvlRolapRep*>(ar.ReadObject(RUNTIME_CLASS(KvlRolapRep)));
    if (body == nullptr)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // Counted before Release, so the body survives even if the archive hands back the one already
    // held: 1 goes to 2, then back to 1.
    ++body->m_copies;
    Release();
    m_body = body;
    // Thrown only now that the property holds the body, so that a half-read body is freed with the
    // property.
    if (body->m_loadFailed)
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
}

KvlLookupProperty::KvlLookupProperty(int columnType) : KvlProperty(kLookupProperty), m_columnType(columnType) {}

KvlLookupProperty& KvlLookupProperty::operator=(const KvlLookupProperty& other)
{
    m_columnType = other.m_columnType;
    return *this;
}

void KvlLookupProperty::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(0);
        KvlProperty::Serialize(ar);
        // Only the low 16 bits are written, so a type outside -32768 to 32767 does not come back
        // the same.
        ar << static_cast<WORD>(m_columnType);
        return;
    }
    WORD schema, type;
    ar >> schema;
    KvlProperty::Serialize(ar);
    ar >> type;
    m_columnType = static_cast<short>(type);
}
