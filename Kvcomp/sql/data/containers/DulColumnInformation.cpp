/*
 * Holds the description of one column as plain values, copies it field by field and archives it in
 * a fixed order. A new field has to be added to the assignment, to both halves of Serialize and to
 * the long constructor, through which DulDataContainer duplicates descriptions.
 */
#include "DulColumnInformation.h"

#include <mfc/CArchive.h>

// Loading through CArchive creates the object with the default constructor, then fills it by
// Serialize.
IMPLEMENT_SERIAL(DulColumnInformation, CObject, 1)

DulColumnInformation::DulColumnInformation() = default;

DulColumnInformation::DulColumnInformation(OdbcCDataType bindType, const CString& name,
                                           const CString& remarks, const CString& heading,
                                           int isUnsigned, int isMoney, const CString& typeName,
                                           UpdateAttribute updatable, int autoIncrement,
                                           int caseSensitive, SearchCapability searchable)
    : fBindType(bindType), fName(name), fRemarks(remarks), fHeading(heading), fTypeName(typeName),
      fUnsigned(isUnsigned), fMoney(isMoney), fUpdatable(updatable), fAutoIncrement(autoIncrement),
      fCaseSensitive(caseSensitive), fSearchable(searchable)
{
}

// The members first take their defaults from the class, then the assignment overwrites them, so
// the list of fields to copy stays in one place.
DulColumnInformation::DulColumnInformation(const DulColumnInformation& source) : CObject()
{
    *this = source;
}

DulColumnInformation& DulColumnInformation::operator=(const DulColumnInformation& source)
{
    if (this == &source)
        return *this;
    fBindType = source.fBindType;
    fName = source.fName;
    fRemarks = source.fRemarks;
    fHeading = source.fHeading;
    fTypeName = source.fTypeName;
    fUnsigned = source.fUnsigned;
    fMoney = source.fMoney;
    fUpdatable = source.fUpdatable;
    fAutoIncrement = source.fAutoIncrement;
    fCaseSensitive = source.fCaseSensitive;
    fSearchable = source.fSearchable;
    return *this;
}

void DulColumnInformation::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Order and widths must match the reads below. The flags go as single bytes, so 0 to 255
        // come back unchanged.
        ar << fName << fRemarks << fHeading << fTypeName << static_cast<WORD>(fBindType)
           << static_cast<WORD>(fUpdatable) << static_cast<WORD>(fSearchable)
           << static_cast<BYTE>(fUnsigned) << static_cast<BYTE>(fMoney)
           << static_cast<BYTE>(fAutoIncrement) << static_cast<BYTE>(fCaseSensitive);
        return;
    }
    // Read into plain integers first, so that the enumerations are set only from checked values.
    WORD bindType, updatable, searchable;
    BYTE isUnsigned, isMoney, autoIncrement, caseSensitive;
    ar >> fName >> fRemarks >> fHeading >> fTypeName >> bindType >> updatable >> searchable
       >> isUnsigned >> isMoney >> autoIncrement >> caseSensitive;
    // The values are unsigned, so testing the upper end is enough: an updatable of 2 passes, 3 is
    // refused. The four texts have been replaced by then, the other fields not yet.
    if (bindType > OdbcCNoType || updatable > UpdateUnknown || searchable > SearchSearchable)
        AfxThrowArchiveException(CArchiveException::badSchema);
    fBindType = static_cast<OdbcCDataType>(bindType);
    fUpdatable = static_cast<UpdateAttribute>(updatable);
    fSearchable = static_cast<SearchCapability>(searchable);
    fUnsigned = isUnsigned;
    fMoney = isMoney;
    fAutoIncrement = autoIncrement;
    fCaseSensitive = caseSensitive;
}
