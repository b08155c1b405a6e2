// Text the bridge reads and writes without the VM: connection strings, the
// installer's attribute lists, the completed connection string, the program
// name given to the URL, odbc.ini checks and the message formatter.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kvojdbc {

// Keys in lower case with their values; the first occurrence of a key wins.
using ConnPairs = std::map<std::string, std::string>;

// Reads "key=value;..." with values in braces holding ";" and "}}" for "}".
// An unterminated brace or a key without "=" gives nothing and the reason.
std::optional<ConnPairs> parseConnectionString(std::string_view text, std::string* why = nullptr);
std::string pairValue(const ConnPairs& pairs, std::string_view key);

// A value in braces with every "}" doubled, so it never ends early.
std::string braced(std::string_view value);

struct ConnValues {
    std::string dsn, driver, jdbcDriver, url, user, password;
};
std::string completedString(const ConnValues& v);

// The installer's list: texts ended by NUL, the list by an empty text.
std::vector<std::string_view> attributeTexts(std::string_view list);
std::optional<std::string> dsnFromAttributes(std::string_view list);

// The base name of a program path without its extension, keeping only
// letters, digits, "_", "-" and ".".
std::string programName(std::string_view path);

// Values odbc.ini can hold without adding a line of its own.
bool iniSafeValue(std::string_view value);
bool iniSafeSectionName(std::string_view name);

// "%d" and "%s" from args in turn ("<NULL C POINTER>" for a null text),
// "%%" as "%"; anything else as written.
using MessageArg = std::variant<long long, const char*>;
std::string formatMessage(std::string_view format, const std::vector<MessageArg>& args);

} // namespace kvojdbc
