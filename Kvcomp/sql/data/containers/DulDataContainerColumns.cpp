// Adding a column to a container: the column class of its SQL type, or a
// placeholder once rows exist, so that the row layout never changes.
#include "DulDataContainer.h"

#include "DulApproximateData.h"
#include "DulCharacterData.h"
#include "DulDataNotAvailable.h"
#include "DulDateTimeData.h"
#include "DulDecimalData.h"
#include "DulIntegerData.h"

namespace {

// Adds a column to a container as a pair: a description, then the data object for its cells.
// NewColumn picks the class from the SQL type, asking NewNumericColumn first and falling back to a
// variable character column for a type that neither switch names. While there are no rows, the new
// column takes the end of the row in the shared buffers; later ones become placeholders. The
// description and column lists must stay equally long, since loading an archive refuses a
// container where they differ.
constexpr int kShared = 0;

DulData* NewNumericColumn(SqlDataType type, long precision, short scale, int nullable)
{
    switch (type) {
    case SqlBigInt: return new DulBigIntData(nullable, kShared);
    case SqlBit: return new DulBitData(nullable, kShared);
    // The decimal, numeric and timestamp classes take scale before precision, the reverse of this
    // function's own parameters.
    case SqlDecimal: return new DulDecimalData(scale, precision, nullable, kShared);
    case SqlDouble: return new DulDoubleData(nullable, kShared);
    case SqlFloat: return new DulFloatData(nullable, kShared);
    case SqlInteger: return new DulIntegerData(nullable, kShared);
    case SqlNumeric: return new DulNumericData(scale, precision, nullable, kShared);
    case SqlReal: return new DulRealData(nullable, kShared);
    case SqlSmallInt: return new DulSmallIntData(nullable, kShared);
    case SqlTinyInt: return new DulTinyIntData(nullable, kShared);
    default: return nullptr;
    }
}

DulData* NewColumn(SqlDataType type, long length, long precision, short scale, int nullable)
{
    // Null here means only that the type is not numeric.
    if (DulData* numeric = NewNumericColumn(type, precision, scale, nullable))
        return numeric;
    switch (type) {
    case SqlChar: case SqlWChar: return new DulCharData(length, nullable, kShared);
    case SqlDate: return new DulDateData(nullable, kShared);
    case SqlLongVarChar: case SqlWLongVarChar: return new DulLongVarCharData(length, nullable, kShared);
    case SqlTime: return new DulTimeData(nullable, kShared);
    case SqlTimeStamp: return new DulTimeStampData(scale, precision, nullable, kShared);
    default: return new DulVarCharData(length, nullable, kShared);
    }
}

// The placeholder keeps precision and scale for the types that have them,
// the length for the others.
DulData* NewPlaceholder(SqlDataType type, long length, long precision, short scale)
{
    // The two ranges depend on the order of the SqlDataType values: a type added inside one of
    // them would be given precision and scale instead of a length.
    bool numbered = type == SqlBigInt || type == SqlBit || (type >= SqlDate && type <= SqlInteger) ||
                    (type >= SqlNumeric && type <= SqlTinyInt);
    return numbered ? new DulDataNotAvailable(type, precision, scale) : new DulDataNotAvailable(type, length, 0);
}

} // namespace

void DulDataContainer::AddColumn(SqlDataType type, OdbcCDataType bindType, const CString& name,
                                 const CString& remarks, const CString& heading, long displaySize, long length,
                                 long precision, short scale, int nullable, int isUnsigned, int isMoney,
                                 const CString& typeName, UpdateAttribute updatable, int autoIncrement,
                                 int caseSensitive, SearchCapability searchable)
{
    AddDataContainerColumn(new DulColumnInformation(bindType, name, remarks, heading, isUnsigned, isMoney, typeName,
                                                    updatable, autoIncrement, caseSensitive, searchable));
    // Stored rows were laid out with the old width, so the placeholder gets no offset and leaves
    // fRowWidth alone.
    if (fRowCount > 0) {
        fColumns.emplace_back(NewPlaceholder(type, length, precision, scale));
        return;
    }
    std::unique_ptr<DulData> column(NewColumn(type, length, precision, scale, nullable));
    // The width so far is the new column's offset, so it is passed before it grows: columns of 4
    // and 8 bytes start at 0 and 4, and the row becomes 12 wide.
    column->SetBufferInfo(fRowWidth, &fRowWidth, &fData, &fVariable);
    fRowWidth += column->GetDataValueLength();
    fColumns.push_back(std::move(column));
}
