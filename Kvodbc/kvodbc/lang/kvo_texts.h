// The driver's text catalogue: every text by id. Messages carry their
// SQLSTATE at id + 1. The table has no dependency on the rest of the driver
// so that peers (the host stand-in) can share the names it holds.
#pragma once

namespace kvotext {
// Files, defaults and prefixes.
constexpr int OdbcIniFile = 1;          // "ODBC.INI"
constexpr int DefaultLogFile = 2;       // the log file of a data source without a LogFile key
constexpr int PcToHostTableFile = 5;    // default translation table files
constexpr int HostToPcTableFile = 6;
constexpr int DiagPrefixVendor = 25;    // "[Kestrova]"
constexpr int DiagPrefixDriver = 26;    // "[KVODBC]"
constexpr int DiagPrefixHost = 27;      // "[Host]"
constexpr int OdbcInstIniFile = 38;     // "ODBCINST.INI"
constexpr int DriverTitle = 47;         // "Kestrova ODBC", the title of the driver's message boxes
constexpr int LogFileKey = 512;         // "LogFile", a data source's log file
// Trace headings.
constexpr int LogHeadingHandle = 100;
constexpr int LogHeadingState = 101;
constexpr int LogHeadingClass = 102;
constexpr int LogHeadingText = 103;
// Type-map words and truth words.
constexpr int TypeWordAll = 170;
constexpr int TypeWordDefault = 171;
constexpr int WordYes = 173;
constexpr int WordNo = 174;
constexpr int WordFalse = 175;
constexpr int WordTrue = 176;
constexpr int WordOn = 645;
constexpr int WordOff = 646;
// Date and time formats and names.
constexpr int DateFormatChars = 330;    // d, j, M, y, h, m, s, f
constexpr int DateFormatFirst = 331;    // formats of kinds 0..12
constexpr int MonthShortFirst = 380;    // months, January first (380..391)
constexpr int MonthLongFirst = 381;     // long month texts: 381 + month
constexpr int WeekdayFirst = 392;       // weekdays, Sunday first (392..398)
// Server values and procedures (shared with the host stand-in).
constexpr int ValueProtocolLevel = 140;
constexpr int ValueLibraryListMode = 141;
constexpr int ValueCommitmentLevel = 136;
constexpr int ValueServerLevel = 137;
constexpr int ValueRdbName = 194;
constexpr int ValueAutoCommit = 220;
constexpr int ValueDefaultCollection = 221;
constexpr int ValueHostCcsid = 223;
constexpr int ValueCompression = 224;
constexpr int ValueDatabaseName = 226;
constexpr int ValueUserName = 227;
constexpr int ValueServerJob = 233;
constexpr int ValueLockTimeout = 231;
constexpr int ValueLibraryList = 239;
constexpr int ValueQueryOptimizeGoal = 241;
constexpr int ValueBlockInsert = 494;
constexpr int ProcLibraryList = 842;
constexpr int ProcConnect = 843;
constexpr int ProcListLibraries = 845;  // the table catalog; lists libraries when the table is empty
constexpr int ProcParamLibrary = 880;
constexpr int ProcParamPattern = 881;
constexpr int ProcParamKind = 882;
// Catalog procedures and their parameters (shared with the host stand-in).
constexpr int ProcColumnPrivileges = 831;
constexpr int ProcForeignKeys = 832;
constexpr int ProcPrimaryKeys = 833;
constexpr int ProcSpecialColumns = 834;
constexpr int ProcProcedureColumns = 835;
constexpr int ProcStatistics = 836;
constexpr int ProcProcedures = 837;
constexpr int ProcTablePrivileges = 839;
constexpr int ProcColumns = 844;
constexpr int ProcTables = 845;
constexpr int ProcParamQualifier = 880;
constexpr int ProcParamOwner = 881;
constexpr int ProcParamTable = 882;
constexpr int ProcParamTableTypes = 883;
constexpr int ProcParamColumn = 884;
constexpr int ProcParamRowIdKind = 885;
constexpr int ProcParamProcQualifier = 886;
constexpr int ProcParamProcOwner = 887;
constexpr int ProcParamProcName = 888;
constexpr int ProcParamPkQualifier = 890;
constexpr int ProcParamPkOwner = 891;
constexpr int ProcParamPkTable = 892;
constexpr int ProcParamFkQualifier = 893;
constexpr int ProcParamFkOwner = 894;
constexpr int ProcParamFkTable = 895;
constexpr int ProcParamUniqueOnly = 899;
constexpr int ProcParamScope = 900;
constexpr int ProcParamNullable = 901;
constexpr int ProcParamAccuracy = 902;
constexpr int ProcParamColumnsToken = 904;
constexpr int ProcParamTablesToken = 905;
// Messages (SQLSTATE at id + 1).
constexpr int MsgTruncated = 2004;
constexpr int MsgBadConnectKeyword = 2008;
constexpr int MsgLinkFailure = 2024;         // 08S01
constexpr int MsgOperationCancelled = 2058;  // S1008
constexpr int MsgHostError = 2094;
constexpr int MsgOutOfMemory = 2096;
constexpr int MsgTypeMapSyntax = 2158;
constexpr int MsgTypeMapRejected = 2160;
constexpr int MsgTimeoutExpired = 2188;  // S1T00
constexpr int MsgConversionFailed = 2196;
constexpr int MsgConversionOverflow = 2198;
constexpr int TextConversionOverflow = 1061;
constexpr int TextTranslationLibraryFailed = 2202;
constexpr int TextHostWarningState = 2227;
constexpr int MsgNoDbcsConverter = 2236;
// Default code tables (TRANSLATE resources, 512 bytes, table at 256).
constexpr int ResourcePcToHost = 1050;
constexpr int ResourceHostToPc = 1031;
} // namespace kvotext

// The text of an id, or null when the catalogue has none.
const char* KvoTextById(int id);

// A connect dialog's caption (controlId 0) or control text, null when the
// template has none. Template 0xF200 holds the standard buttons.
const char* KvoDialogTextById(unsigned templateId, unsigned controlId);

// A TRANSLATE resource (ids 1050 and 1031): 512 bytes whose second half is
// the table. Null for other ids.
const unsigned char* KvoTranslateResource(int id, int* size);

// The default tables themselves: Latin-1 to EBCDIC CCSID 37 and back.
extern const unsigned char kKvoLatin1ToCcsid37[256];
extern const unsigned char kKvoCcsid37ToLatin1[256];
