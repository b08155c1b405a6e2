// DulVariable: the four typed columns, their attributes and what is read
// from them. A variable without columns (default-constructed, or loaded
// from an archive that stored none) answers as one with no values.
#include "DulVariable.h"

#include "DulApproximateData.h"
#include "DulCharacterData.h"
#include "DulData.h"
#include "DulDateTimeData.h"
#include "DulDecimalData.h"
#include "DulIntegerData.h"
#include "VariableConvert.h"

namespace {

// Chooses the column class for an SQL type and passes on only the attributes that class takes:
// length for text, scale and precision for decimal, numeric and timestamp, and just nullability
// for the rest. The caller owns the result.
DulData* NewColumn(SqlDataType type, unsigned long length, unsigned long precision, unsigned short scale,
                   int nullable)
{
    switch (type) {
    case SqlBigInt: return new DulBigIntData(nullable, 1);
    case SqlBit: return new DulBitData(nullable, 1);
    // Wide and narrow text types share one column class, here and in the next two cases.
    case SqlChar: case SqlWChar: return new DulCharData(length, nullable, 1);
    case SqlVarChar: case SqlWVarChar: return new DulVarCharData(length, nullable, 1);
    case SqlLongVarChar: case SqlWLongVarChar: return new DulLongVarCharData(length, nullable, 1);
    case SqlDate: return new DulDateData(nullable, 1);
    // Scale goes before precision, the reverse of this function's own parameters. Both are
    // integers, so a swap would still compile: precision 10 with scale 2 is passed as 2, 10.
    case SqlDecimal: return new DulDecimalData(scale, precision, nullable, 1);
    case SqlNumeric: return new DulNumericData(scale, precision, nullable, 1);
    case SqlDouble: return new DulDoubleData(nullable, 1);
    case SqlFloat: return new DulFloatData(nullable, 1);
    case SqlInteger: return new DulIntegerData(nullable, 1);
    case SqlReal: return new DulRealData(nullable, 1);
    case SqlSmallInt: return new DulSmallIntData(nullable, 1);
    case SqlTime: return new DulTimeData(nullable, 1);
    case SqlTimeStamp: return new DulTimeStampData(scale, precision, nullable, 1);
    case SqlTinyInt: return new DulTinyIntData(nullable, 1);
    // A type not listed above gets a varying-length text column, so the result is never null.
    default: return new DulVarCharData(length, nullable, 1);
    }
}

} // namespace

using variable_convert::Converted;

// Virtual, so a subclass can supply other columns to SetVariableAttributes; during this class's
// constructor its own version runs.
DulData* DulVariable::CreateDulDataObject(SqlDataType type, unsigned long length, unsigned long precision,
                                          unsigned short scale, int nullable) const
{
    return NewColumn(type, length, precision, scale, nullable);
}

void DulVariable::SetVariableAttributes(SqlDataType type, unsigned long length, unsigned long precision,
                                        unsigned short scale, int nullable)
{
    // Builds a fresh, owned column for each of the four, so all share the same attributes. The old
    // column, null on a variable that has none yet, goes to Converted along with the new one.
    auto make = [&] { return std::unique_ptr<DulData>(CreateDulDataObject(type, length, precision, scale, nullable)); };
    m_values = Converted(make(), m_values.get());
    m_upperValues = Converted(make(), m_upperValues.get());
    m_minimum = Converted(make(), m_minimum.get());
    m_maximum = Converted(make(), m_maximum.get());
}

// Reads m_values on behalf of all four columns, as do the getters below; this holds because
// SetVariableAttributes builds them alike.
SqlDataType DulVariable::DataType() const
{
    return m_values ? m_values->GetSqlDataType() : SqlAllTypes;
}

unsigned long DulVariable::Length() const
{
    return m_values ? m_values->GetLength() : 0;
}

unsigned long DulVariable::Precision() const
{
    return m_values ? m_values->GetPrecision() : 0;
}

unsigned short DulVariable::Scale() const
{
    return m_values ? m_values->GetScale() : 0;
}

int DulVariable::IsNullable() const
{
    return m_values && m_values->IsNullCapable() ? 1 : 0;
}

long DulVariable::GetNumberOfValues() const
{
    return m_values ? m_values->GetRowCount() : 0;
}

// Without columns this gives 0, so 0 does not prove that the row holds a value. The row number is
// passed on unchecked.
int DulVariable::IsValueNull(long row) const
{
    return m_values && m_values->IsNull(row) ? 1 : 0;
}

int DulVariable::IsValue2Null(long row) const
{
    return m_upperValues && m_upperValues->IsNull(row) ? 1 : 0;
}

// Counts rows, not contents, so a row holding null is a value too. A range needs both ends: one
// lower row and no upper row gives 0, while a single value or a list needs only a row in m_values.
int DulVariable::VariableHasValue() const
{
    if (!m_values || m_values->GetRowCount() == 0)
        return 0;
    return m_valueType != RangeOfValues || (m_upperValues && m_upperValues->GetRowCount() > 0) ? 1 : 0;
}
