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
