// The host's SQL errors for what SQLite reports: SQLCODE, SQLSTATE, the
// host message id and the host's own message text, never SQLite's words.
#pragma once

#include <cstdint>
#include <string>

namespace kvhost {

struct HostSqlError {
    int32_t sqlcode;
    std::string state;
    std::string text;  // the host's message text, names filled in
};

// The errors of the host's own SQL functions, raised with the text as
// SQLite's error message and told apart by it.
struct FunctionError {
    int32_t sqlcode;
    const char* state;
    const char* text;
};
inline constexpr FunctionError kNotANumber{-420, "22018", "Character in CAST argument not valid."};
inline constexpr FunctionError kOutOfRange{-406, "22003", "Conversion error on assignment."};
inline constexpr FunctionError kDivisionByZero{-802, "22012", "Division by zero."};
inline constexpr FunctionError kSumOverflow{-802, "22003", "Overflow occurred during numeric data type conversion."};
inline constexpr FunctionError kNotAMoment{-181, "22007", "Value in date, time, or timestamp string not valid."};
inline constexpr FunctionError kArgumentNotValid{-171, "42815", "Argument of function not valid."};

// The host error for an SQLite error message; `collection` names the
// library that unqualified names resolve to.
HostSqlError hostSqlError(const std::string& sqliteMessage, const std::string& collection);

// "SQL0204" for SQLCODE -204; empty for 0.
std::string sqlMessageId(int32_t sqlcode);

} // namespace kvhost
