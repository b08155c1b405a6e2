package com.kestrovacorp.ojdbc;

/** Type numbers between JDBC and ODBC. */
final class Types {
    private Types() {}

    /** The ODBC SQL type of a JDBC type. */
    static int toOdbc(int jdbc) {
        switch (jdbc) {
            case java.sql.Types.BOOLEAN: return -7;
            case java.sql.Types.BLOB: return -4;
            case java.sql.Types.CLOB: return -1;
            case java.sql.Types.NCLOB:
            case java.sql.Types.LONGNVARCHAR: return -10;
            case java.sql.Types.NCHAR: return -8;
            case java.sql.Types.NVARCHAR: return -9;
            case java.sql.Types.TIME_WITH_TIMEZONE: return 92;
            case java.sql.Types.TIMESTAMP_WITH_TIMEZONE: return 93;
            case java.sql.Types.ARRAY:
            case java.sql.Types.JAVA_OBJECT:
            case java.sql.Types.OTHER:
            case java.sql.Types.STRUCT:
            case java.sql.Types.SQLXML: return -1;
            default: return jdbc;
        }
    }

    /** The JDBC type that receives a value sent as the given ODBC SQL type. */
    static int toJdbc(int odbc) {
        switch (odbc) {
            case -7: return java.sql.Types.BOOLEAN;
            case -8: return java.sql.Types.NCHAR;
            case -9: return java.sql.Types.NVARCHAR;
            case -10: return java.sql.Types.LONGNVARCHAR;
            case 9: return java.sql.Types.DATE;
            case 10: return java.sql.Types.TIME;
            case 11: return java.sql.Types.TIMESTAMP;
            default: return odbc;
        }
    }

    /** The C type an ODBC SQL type is read as by default. */
    static short defaultC(int odbc) {
        switch (odbc) {
            case 4: return 4;
            case 5: return 5;
            case -6: return -6;
            case -5: return -25;
            case 7: return 7;
            case 6: case 8: return 8;
            case -7: return -7;
            case 91: case 9: return 91;
            case 92: case 10: return 92;
            case 93: case 11: return 93;
            case -2: case -3: case -4: return -2;
            case -8: case -9: case -10: return -8;
            default: return 1;
        }
    }
}
