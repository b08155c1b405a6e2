// Message ids of the language library that the statement object queues.
#pragma once

namespace stmtmsg {
constexpr int Truncated = 2004;           // 01004
constexpr int HostFailed = 2026;          // 08007
constexpr int CursorState = 2046;         // 24000
constexpr int NoOpenCursor = 2052;        // 34000
constexpr int SyntaxError = 2054;         // 37000, with the parser's text
constexpr int Cancelled = 2058;           // S1008
constexpr int AccessViolation = 2060;     // 42000
constexpr int GeneralError = 2094;        // S1000
constexpr int OutOfMemory = 2096;         // S1001
constexpr int InvalidArgument = 2106;     // S1009
constexpr int Sequence = 2108;            // S1010
constexpr int BadLength = 2114;           // S1090
constexpr int NotCapable = 2152;          // S1C00
constexpr int OptionFixed = 2194;         // S1011
constexpr int CancelFailed = 2206;        // S1000
constexpr int SetValueFailed = 2228;      // S1000, with the value's name
constexpr int GetValueFailed = 2230;      // S1000, with the value's name
constexpr int TextTooLong = 2232;         // S1000
constexpr int NoRowChanged = 2252;        // 01S03
constexpr int SeveralRowsChanged = 2254;  // 01S04
constexpr int CannotPrepare = 2256;       // S1000
constexpr int CursorNameInUse = 2258;     // 3C000
constexpr int CancelRolledBack = 2262;    // 01000
constexpr int CursorEndedWithJob = 2264;  // 24000
constexpr int PreparedOnEndedJob = 2266;  // S1000
} // namespace stmtmsg

namespace stmttext {
constexpr int CursorPrefix = 785;
constexpr int MoreThanOneStatement = 938;
constexpr int ReadOnlyConnection = 930;
} // namespace stmttext
