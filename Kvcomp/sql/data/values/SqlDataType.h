// The system's numbering of SQL types, stored in archives and XML and mapped
// to ODBC type codes by the data engine.
#pragma once

enum SqlDataType {
    SqlAllTypes,
    SqlBigInt,
    SqlBinary,
    SqlBit,
    SqlChar,
    SqlDate,
    SqlDecimal,
    SqlDouble,
    SqlFloat,
    SqlInteger,
    SqlLongVarBinary,
    SqlLongVarChar,
    SqlNumeric,
    SqlReal,
    SqlSmallInt,
    SqlTime,
    SqlTimeStamp,
    SqlTinyInt,
    SqlVarBinary,
    SqlVarChar,
    SqlWLongVarChar,
    SqlWVarChar,
    SqlWChar,
    SqlNull
};

inline bool IsCharacterType(SqlDataType type)
{
    return type == SqlChar || type == SqlLongVarChar || type == SqlVarChar || type == SqlWLongVarChar ||
           type == SqlWVarChar || type == SqlWChar;
}

inline bool IsTimeType(SqlDataType type)
{
    return type == SqlDate || type == SqlTime || type == SqlTimeStamp;
}
