// KvlSerializeSelect: the type objects of a query document, one per
// distinct type description, named by the type table.
#include "KvlSerializeSelect.h"

#include <cstring>
#include <string>

namespace {

// One row of the table that turns a written name back into a type.
struct TypeName {
    SqlDataType type;
    const char* name;
};

// Written names by type; several types share a name and read back as one.
const char* const kWrittenNames[] = {
    "ALLTYPES", "QuadInt", "Binary", "Bit", "Char", "Date", "Decimal", "Double", "Real", "LongInt", "Blob", "Clob",
    "Numeric", "Real", "SmallInt", "Time", "TimeStamp", "TinyInt", "VarBinary", "VarChar", "Clob", "VarChar", "Char",
    "NULL",
};

// Each name appears once here, which decides the type a shared name returns to: "Clob" becomes
// SqlLongVarChar and "Real" becomes SqlReal. "ALLTYPES" has no row and ends at the fallback of
// LookupSqlType.
const TypeName kReadNames[] = {
    {SqlChar, "Char"}, {SqlVarChar, "VarChar"}, {SqlDecimal, "Decimal"}, {SqlNumeric, "Numeric"},
    {SqlInteger, "LongInt"}, {SqlTimeStamp, "TimeStamp"}, {SqlTime, "Time"}, {SqlDate, "Date"},
    {SqlBigInt, "QuadInt"}, {SqlSmallInt, "SmallInt"}, {SqlTinyInt, "TinyInt"}, {SqlDouble, "Double"},
    {SqlReal, "Real"}, {SqlLongVarBinary, "Blob"}, {SqlVarBinary, "VarBinary"}, {SqlBinary, "Binary"},
    {SqlBit, "Bit"}, {SqlLongVarChar, "Clob"}, {SqlNull, "NULL"},
};

// The set of properties a type is stored with. WriteTypeProperties and RestoreType both switch on
// it, so a change to one shape has to be made in both.
enum class Shape { None, Exact, Characters, Bit, Date, Floating, Time };

// Types without a case, such as SqlAllTypes and SqlNull, have the shape None: they are written
// without properties, and only their type is restored.
Shape ShapeOf(SqlDataType type)
{
    switch (type) {
    case SqlBigInt: case SqlDecimal: case SqlInteger: case SqlNumeric: case SqlSmallInt: case SqlTinyInt:
        return Shape::Exact;
    case SqlBinary: case SqlChar: case SqlLongVarBinary: case SqlLongVarChar: case SqlVarBinary: case SqlVarChar:
    case SqlWLongVarChar: case SqlWVarChar: case SqlWChar:
        return Shape::Characters;
    case SqlBit: return Shape::Bit;
    case SqlDate: return Shape::Date;
    case SqlDouble: case SqlFloat: case SqlReal: return Shape::Floating;
    case SqlTime: case SqlTimeStamp: return Shape::Time;
    default: return Shape::None;
    }
}

// Tells the varying types from the fixed ones within the Characters shape, where SqlBinary,
// SqlChar and SqlWChar are the fixed ones.
bool IsVariable(SqlDataType type)
{
    return type == SqlLongVarBinary || type == SqlLongVarChar || type == SqlVarBinary || type == SqlVarChar ||
           type == SqlWLongVarChar || type == SqlWVarChar;
}

} // namespace

// The enum value is the index into kWrittenNames, so the order of that array must follow the enum.
// A type outside the range leaves name as the caller passed it.
void KvlSerializeSelect::LookupTypeName(SqlDataType type, CString& name)
{
    if (type >= SqlAllTypes && type <= SqlNull)
        name = kWrittenNames[type];
}

// The comparison is case-sensitive. A null or unknown name gives SqlAllTypes, which RestoreType
// treats as a type without properties.
SqlDataType KvlSerializeSelect::LookupSqlType(const char* name)
{
    for (const TypeName& entry : kReadNames)
        if (name != nullptr && std::strcmp(entry.name, name) == 0)
            return entry.type;
    return SqlAllTypes;
}

// Builds the text by which equal type descriptions are recognised. Type value 4 with length 10,
// precision 10, scale 0 and nullable 1 gives "4 10 10 0 1". The spaces keep 1 and 23 apart from 12
// and 3.
CString KvlSerializeSelect::TypeKey(SqlDataType type, unsigned long length, unsigned long precision,
                                   unsigned short scale, int nullable)
{
    CString key;
    key.Format("%d %lu %lu %d %d", static_cast<int>(type), length, precision, static_cast<int>(scale), nullable);
    return key;
}

// Puts a reference to the type into the collection. The type object itself goes into
// m_typeContainer the first time its key is seen, and later columns or variables with the same
// description refer to that object by its id.
void KvlSerializeSelect::AddColumnType(IDOMElement* collection, SqlDataType type, unsigned long length,
                                       unsigned long precision, unsigned short scale, int nullable)
{
    CString name;
    LookupTypeName(type, name);
    const std::string key(TypeKey(type, length, precision, scale, nullable));
    auto known = m_types->find(key);
    if (known == m_types->end()) {
        IDOMElement* object = nullptr;
        CreateObject(m_typeContainer, object, name);
        known = m_types->emplace(key, GetLongID(object)).first;
        // With length, precision and scale all zero, the object stays a bare element that carries
        // only its name.
        if (length != 0 || precision != 0 || scale != 0)
            WriteTypeProperties(object, type, length, precision, scale, nullable);
    }
    IDOMElement* reference = nullptr;
    CreateObjectReference(collection, reference, name, known->second);
}

void KvlSerializeSelect::WriteTypeProperties(IDOMElement* object, SqlDataType type, unsigned long length,
                                             unsigned long precision, unsigned short scale, int nullable)
{
    switch (ShapeOf(type)) {
    case Shape::Exact:
        SetProperty(object, kOctetLength, length);
        SetProperty(object, kNumericPrecision, precision);
        SetProperty(object, kNumericScale, static_cast<int>(scale));
        SetProperty(object, kIsNullable, nullable);
        SetProperty(object, kIsSigned, 1);
        return;
    case Shape::Characters:
        SetProperty(object, kIsVariable, IsVariable(type) ? 1 : 0);
        // Both branches store the same two values; only the order of the calls differs.
        if (type == SqlLongVarBinary || type == SqlVarBinary) {
            SetProperty(object, kOctetLength, length);
            SetProperty(object, kLength, precision);
        } else {
            SetProperty(object, kLength, precision);
            SetProperty(object, kOctetLength, length);
        }
        SetProperty(object, kIsNullable, nullable);
        return;
    case Shape::Bit:
        SetProperty(object, kIsVariable, 0);
        // The length of a bit is fixed, so the arguments are ignored here, and RestoreType sets 1
        // without reading the property.
        SetProperty(object, kLength, 1ul);
        SetProperty(object, kIsNullable, nullable);
        return;
    case Shape::Date:
        // Only the precision is stored for a date; on reading it serves as both length and
        // precision.
        SetProperty(object, kColumnSize, precision);
        SetProperty(object, kIsNullable, nullable);
        return;
    case Shape::Floating:
        SetProperty(object, kOctetLength, length);
        SetProperty(object, kFloatPrecision, precision);
        SetProperty(object, kIsNullable, nullable);
        return;
    case Shape::Time:
        // The scale is stored with 5 added: scale 6 is written as 11, and RestoreType subtracts 5
        // to get 6 again. The two places must use the same offset.
        SetProperty(object, kTimePrecision, static_cast<int>(scale) + 5);
        SetProperty(object, kColumnSize, precision);
        SetProperty(object, kIsNullable, nullable);
        return;
    case Shape::None:
        return;
    }
}

// The reverse of WriteTypeProperties, with the type taken from the tag name of the object.
void KvlSerializeSelect::RestoreType(IDOMElement* object, SqlDataType& type, unsigned long& length,
                                     unsigned long& precision, unsigned short& scale, int& nullable)
{
    type = LookupSqlType(object->GetTagName());
    const Shape shape = ShapeOf(type);
    // The other outputs are not touched here, so callers must give them initial values.
    if (shape == Shape::None)
        return;
    nullable = GetIntegerProperty(object, kIsNullable, 0);
    scale = 0;
    switch (shape) {
    case Shape::Exact:
        length = GetULongProperty(object, kOctetLength, 0);
        precision = GetULongProperty(object, kNumericPrecision, 0);
        scale = static_cast<unsigned short>(GetIntegerProperty(object, kNumericScale, 0));
        break;
    case Shape::Characters:
        // Mirrors the writer: the octet length is the length, and the Length property holds the
        // precision.
        length = GetULongProperty(object, kOctetLength, 0);
        precision = GetULongProperty(object, kLength, 0);
        break;
    case Shape::Bit:
        length = precision = 1;
        break;
    case Shape::Date:
        length = precision = GetULongProperty(object, kColumnSize, 0);
        break;
    case Shape::Floating:
        length = GetULongProperty(object, kOctetLength, 0);
        precision = GetULongProperty(object, kFloatPrecision, 0);
        break;
    case Shape::Time:
        length = precision = GetULongProperty(object, kColumnSize, 0);
        // A missing property counts as 5, which yields scale 0.
        scale = static_cast<unsigned short>(GetIntegerProperty(object, kTimePrecision, 5) - 5);
        break;
    case Shape::None:
        break;
    }
}
