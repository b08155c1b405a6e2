// The connection's SQLNativeSql: the text an application gives, as the
// driver would send it to the host (escapes and functions translated,
// qualifiers written with periods).
#pragma once

#include <string>

struct NativeSqlSettings {
    bool yearWindow = false;
    int pivot = 0;
    int zeroDateMode = 0;
    bool hostLevel402 = false;
};

struct NativeSqlResult {
    bool ok = false;
    std::string text;       // the native text when ok
    std::string errorText;  // the parser's message otherwise (SQLSTATE 37000)
};

// Longest native text handed out; a longer one is refused, never cut.
constexpr int kMaxNativeSql = 32767;

NativeSqlResult nativeSql(const char* text, int length, const NativeSqlSettings& settings);
