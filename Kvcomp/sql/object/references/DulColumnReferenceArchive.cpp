// DulColumnReferenceCore: the archive form of the body with its older
// versions, and the older product's form of the handle.
#include "DulColumnReference.h"

#include <mfc/CArchive.h>
#include <mfc/CException.h>

#include <memory>

namespace {

// Versions count downward, so a larger number is an older form: -1 lacks the two allow flags and
// the system name, -2 lacks the system name, and forms above -4 carry one more 32-bit value.
const short kVersion = -4;

BYTE Flag(int value)
{
    return value ? 1 : 0;
}

int ReadFlag(CArchive& ar)
{
    BYTE flag;
    ar >> flag;
    return flag != 0;
}

// A 16-bit value kept in the low half of a DWORD.
short ReadShort(CArchive& ar)
{
    // StoreFields widens the 16-bit fields with Word32, so a scale of -1 is stored as 0xFFFFFFFF
    // and its low half reads back as -1.
    DWORD value;
    ar >> value;
    return static_cast<short>(value & 0xFFFF);
}

long ReadLong(CArchive& ar)
{
    DWORD value;
    ar >> value;
    // The step through a signed 32-bit type keeps the sign where long is wider: 0xFFFFFFFF becomes
    // -1, not 4294967295.
    return static_cast<long>(static_cast<std::int32_t>(value));
}

DWORD Word32(long value)
{
    return static_cast<DWORD>(static_cast<std::int32_t>(value));
}

} // namespace

void DulColumnReferenceCore::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreFields(ar);
        return;
    }
    // Counted by the handles that read the body. Links read meanwhile are
    // checked once it is whole, even when its read failed, so that no link
    // to another table's column outlives the load.
    m_copies = 0;
    LoadGuarded([&] {
        bool whole = true;
        try {
            LoadFields(ar);
        } catch (CException* e) {
            // MFC throws exceptions by pointer, so the handler must delete this one. The failure
            // is kept in `whole` and thrown again below as a generic archive error.
            e->Delete();
            whole = false;
        }
        // The link check stands first in the condition because || would skip it after a failed
        // read.
        if (!DulTableReferenceCore::CheckLinksReadEarly(this) || !whole)
            AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    });
}

void DulColumnReferenceCore::StoreFields(CArchive& ar) const
{
    // The order and widths here must match LoadFields. A changed layout needs a new, lower version
    // and a branch there for the older forms.
    ar << static_cast<WORD>(kVersion);
    // Serialize serves both directions and so is not const; the casts let a const body be stored.
    const_cast<DulColumnReferenceCore*>(this)->DulSqlReference::Serialize(ar);
    const_cast<DulTableAlias&>(m_alias).Serialize(ar);
    ar << m_column << m_columnAlias << Flag(m_qualifierRequired) << Word32(m_copies) << m_description
       << Word32(m_dataType) << Word32(m_length) << Word32(m_precision) << Word32(m_scale) << Word32(m_nullable)
       << m_heading1 << m_heading2 << m_heading3 << Word32(m_displaySize) << Flag(m_displaySizeNull)
       << m_upperLimit << m_lowerLimit << m_defaultValue << Flag(m_valueList) << Flag(m_valueListNull)
       << m_editCode << m_editWord << Word32(m_hostType) << Flag(m_hostTypeNull) << Word32(m_hostLength)
       << Flag(m_hostLengthNull) << m_joinLiteral << Word32(m_displayDecimals) << Flag(m_displayDecimalsNull)
       << m_editRoutine << Word32(m_alignment) << Flag(m_alignmentNull) << Flag(m_allowUnique)
       << Flag(m_allowInJoin) << m_systemName;
}

void DulColumnReferenceCore::LoadFields(CArchive& ar)
{
    short version;
    ar >> version;
    DulSqlReference::Serialize(ar);
    m_alias.LoadMember(ar);
    DWORD storedCopies;
    ar >> m_column >> m_columnAlias;
    m_qualifierRequired = ReadFlag(ar);
    // The stored count is read to keep the position in the archive and then dropped, as Serialize
    // restarted the count at zero.
    ar >> storedCopies;
    if (version > -4)
        ReadLong(ar);
    ar >> m_description;
    m_dataType = static_cast<SqlDataType>(ReadLong(ar));
    m_length = ReadLong(ar);
    m_precision = ReadLong(ar);
    m_scale = ReadShort(ar);
    m_nullable = static_cast<NullCapability>(ReadLong(ar));
    ar >> m_heading1 >> m_heading2 >> m_heading3;
    m_displaySize = ReadLong(ar);
    m_displaySizeNull = ReadFlag(ar);
    ar >> m_upperLimit >> m_lowerLimit >> m_defaultValue;
    m_valueList = ReadFlag(ar);
    m_valueListNull = ReadFlag(ar);
    ar >> m_editCode >> m_editWord;
    m_hostType = ReadShort(ar);
    m_hostTypeNull = ReadFlag(ar);
    m_hostLength = ReadShort(ar);
    m_hostLengthNull = ReadFlag(ar);
    ar >> m_joinLiteral;
    m_displayDecimals = ReadShort(ar);
    m_displayDecimalsNull = ReadFlag(ar);
    ar >> m_editRoutine;
    m_alignment = static_cast<Alignment>(ReadLong(ar));
    m_alignmentNull = ReadFlag(ar);
    // Forms without the two flags allow both uses, the same default a new body has.
    m_allowUnique = version > -2 ? 1 : ReadFlag(ar);
    m_allowInJoin = version > -2 ? 1 : ReadFlag(ar);
    if (version > -3)
        m_systemName = m_column;
    else
        ar >> m_systemName;
}

void DulColumnReferenceCore::SerializeLoadOld(CArchive& ar)
{
    // Everything is read into locals first, so an exception during the read leaves the body's
    // fields as they were.
    DulString column;
    CString columnAlias, joinLiteral;
    ar >> column >> columnAlias >> joinLiteral;
    std::unique_ptr<CObject> alias(ar.ReadOwnedObject(RUNTIME_CLASS(DulTableAlias)));
    // The class must match exactly; an object of a derived class is refused like a missing one.
    if (!alias || alias->GetRuntimeClass() != RUNTIME_CLASS(DulTableAlias))
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    const int qualifierRequired = ReadFlag(ar);
    m_column = column;
    // This form holds no separate system name, so the column name serves as both.
    m_systemName = column;
    m_columnAlias = columnAlias;
    m_joinLiteral = joinLiteral;
    m_alias = *static_cast<DulTableAlias*>(alias.get());
    m_qualifierRequired = qualifierRequired;
}
