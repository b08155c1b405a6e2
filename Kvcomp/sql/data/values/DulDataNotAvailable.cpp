/*
 * Stands in for a column whose values cannot be had, keeping only the SQL type, precision and
 * scale it would have had. It has no cells, so setting a value or a null throws and appending is
 * refused with a status. The readers here report null together with DataUnavailable, and the typed
 * GetData overloads pass that on by setting a null in a target that takes nulls. CopyObject is the
 * way back to a working column: it makes an empty one of the remembered type.
 */
#include "DulDataNotAvailable.h"

#include "DulApproximateData.h"
#include "DulDateTimeData.h"
#include "DulDecimalData.h"
#include "DulIntegerData.h"

#include <mfc/CException.h>

// Loading from an archive creates the object through the default constructor below.
IMPLEMENT_SERIAL(DulDataNotAvailable, DulData, 1)

using Status = DulData::DataErrorStatus;

DulDataNotAvailable::DulDataNotAvailable() : DulData(0, 0, 0, 0, TRUE, FALSE, 0) {}

// The scale and precision set here are this class's own fields; the base keeps private ones of the
// same names and is given 0 for them.
DulDataNotAvailable::DulDataNotAvailable(SqlDataType type, long precision, short scale)
    : DulData(0, 0, 0, 0, TRUE, FALSE, 0), fType(type),
      fScale(static_cast<unsigned short>(scale)), fPrecision(precision)
{
}

DulDataNotAvailable& DulDataNotAvailable::operator=(const DulDataNotAvailable& source)
{
    if (this != &source) {
        DulData::operator=(source);
        fType = source.fType;
        fScale = source.fScale;
        fPrecision = source.fPrecision;
    }
    return *this;
}

// No return follows because AfxThrowNotSupportedException does not come back.
DulDataNotAvailable& DulDataNotAvailable::operator=(const short&) { AfxThrowNotSupportedException(); }
DulDataNotAvailable& DulDataNotAvailable::operator=(const long&) { AfxThrowNotSupportedException(); }
DulDataNotAvailable& DulDataNotAvailable::operator=(const double&) { AfxThrowNotSupportedException(); }
DulDataNotAvailable& DulDataNotAvailable::operator=(const char*) { AfxThrowNotSupportedException(); }

Status DulDataNotAvailable::SetValueAt(const char*, long) { AfxThrowNotSupportedException(); }
Status DulDataNotAvailable::SetValueAt(const double&, long) { AfxThrowNotSupportedException(); }
Status DulDataNotAvailable::SetValueAt(const long&, long) { AfxThrowNotSupportedException(); }
Status DulDataNotAvailable::SetValueAt(const short&, long) { AfxThrowNotSupportedException(); }
// Throws even though the column is constructed as null capable, so IsNullCapable does not tell a
// caller that this may be called.
Status DulDataNotAvailable::SetNullValueAt(int, long) { AfxThrowNotSupportedException(); }
Status DulDataNotAvailable::SetData(const void*, unsigned long, int, long)
{
    AfxThrowNotSupportedException();
}

// Refused even for a count of 0, where the base's AppendRows would give DataOk.
Status DulDataNotAvailable::AppendData(const DulData&, long, long, long)
{
    return DataInvalid;
}

// The text is left as the caller had it, so isNull or the status must be looked at before it is
// used.
Status DulDataNotAvailable::GetCData(CString&, int& isNull, long, DulEditMask*, short) const
{
    isNull = TRUE;
    return DataUnavailable;
}

// The buffer is not even terminated, unlike GetTrimmedText, which writes an empty text for a null.
Status DulDataNotAvailable::GetCData(char*, short, int& isNull, long) const
{
    isNull = TRUE;
    return DataUnavailable;
}

Status DulDataNotAvailable::GetCData(double&, int& isNull, long) const
{
    isNull = TRUE;
    return DataUnavailable;
}

Status DulDataNotAvailable::GetCData(long&, int& isNull, long) const
{
    isNull = TRUE;
    return DataUnavailable;
}

Status DulDataNotAvailable::GetCData(short&, int& isNull, long) const
{
    isNull = TRUE;
    return DataUnavailable;
}

// A target that takes no nulls is left unchanged, and the status is the only sign. It is never
// DataOk, so a loop such as AppendRows stops at the first row. The target must not be a
// placeholder itself, whose SetNullValueAt throws; that is why the overload for one returns the
// status directly.
Status DulDataNotAvailable::MarkUnavailable(DulData& target, long row)
{
    if (target.IsNullCapable())
        target.SetNullValueAt(1, row);
    return DataUnavailable;
}

Status DulDataNotAvailable::GetData(DulFloatData& target, long row) const
{
    return MarkUnavailable(target, row);
}

Status DulDataNotAvailable::GetData(DulRealData& target, long row) const
{
    return MarkUnavailable(target, row);
}

Status DulDataNotAvailable::GetData(DulSmallIntData& target, long row) const
{
    return MarkUnavailable(target, row);
}

Status DulDataNotAvailable::GetData(DulTinyIntData& target, long row) const
{
    return MarkUnavailable(target, row);
}

// A placeholder target has no cells to mark.
Status DulDataNotAvailable::GetData(DulDataNotAvailable&, long) const
{
    return DataUnavailable;
}

DulData* DulDataNotAvailable::CopyObject() const
{
    // A negative precision becomes 0, since -1 cast to unsigned would ask for an enormous length.
    unsigned long length = static_cast<unsigned long>(fPrecision > 0 ? fPrecision : 0);
    switch (fType) {
    case SqlBigInt: return new DulBigIntData(TRUE, TRUE);
    case SqlBit: return new DulBitData(TRUE, TRUE);
    case SqlChar:
    case SqlWChar: return new DulCharData(length, TRUE, TRUE);
    case SqlDate: return new DulDateData(TRUE, TRUE);
    case SqlDecimal: return new DulDecimalData(fScale, length, TRUE, TRUE);
    case SqlDouble: return new DulDoubleData(TRUE, TRUE);
    case SqlFloat: return new DulFloatData(TRUE, TRUE);
    case SqlInteger: return new DulIntegerData(TRUE, TRUE);
    case SqlLongVarChar:
    case SqlWLongVarChar: return new DulLongVarCharData(length, TRUE, TRUE);
    case SqlNumeric: return new DulNumericData(fScale, length, TRUE, TRUE);
    case SqlReal: return new DulRealData(TRUE, TRUE);
    case SqlSmallInt: return new DulSmallIntData(TRUE, TRUE);
    case SqlTime: return new DulTimeData(TRUE, TRUE);
    case SqlTimeStamp: return new DulTimeStampData(fScale, length, TRUE, TRUE);
    case SqlTinyInt: return new DulTinyIntData(TRUE, TRUE);
    // Types not listed above become VARCHAR columns of the remembered length.
    default: return new DulVarCharData(length, TRUE, TRUE);
    }
}

void DulDataNotAvailable::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                                   DulData*& maximum, long& nullCount,
                                                   DulDoubleData*& sum) const
{
    // Every row counts as null and endRow is exclusive: rows 2 to 7 give 5.
    nullCount = endRow - firstRow;
    // Both results are new objects for the caller to delete; whatever the pointers held before is
    // overwritten, not freed.
    minimum = new DulDataNotAvailable(fType, fPrecision, static_cast<short>(fScale));
    maximum = new DulDataNotAvailable(fType, fPrecision, static_cast<short>(fScale));
    // Unlike minimum and maximum, the sum is never created here: a column passed in gets a null in
    // row 0, and a null pointer is skipped.
    if (sum)
        sum->SetNullValueAt(1, 0);
}
