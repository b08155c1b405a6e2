// Catalog search arguments: ODBC search patterns ("%", "_", an escape
// character) matched as SQL LIKE matches them, and the name helpers the
// catalog caches and the statement rewriting share.
#pragma once

#include <cstdint>
#include <string>

// True when the text holds a "%" or "_" that the escape character (0: none) does not make ordinary.
bool IsSearchPattern(const char* text, char escape);

// True when the value matches the pattern as SQL LIKE would, trying every
// way a "%" can stretch. Pattern characters compare upper-cased unless exact;
// value characters upper-cased unless the value begins with a double quote.
bool MatchSearchPattern(const char* value, const char* pattern, bool exact, char escape);

// "\NAME\" (longer than 2 characters) loses its first and last character.
void StripBackslashDelimiters(std::string& text);
// A non-empty name not beginning with a backslash becomes "\NAME\".
void AddBackslashDelimiters(std::string& text);

// A double-quoted name compares with the quoted form byte for byte, any
// other with the plain form without regard to case. comparison (when given)
// gets the result of the compare; true when equal.
bool MatchCatalogName(const char* quotedForm, const char* plainForm, const char* name, int* comparison);

// Case-insensitive byte comparison of two texts (ASCII letters fold).
int CompareNoCase(const char* a, const char* b);

// A catalog argument as the application passed it: no value for a null
// pointer, length -1 (SQL_NULL_DATA) or the bare text NULL in any case;
// length -3 (SQL_NTS) for a terminated text. A name written with backslash
// delimiters (\NULL\) is always a value, so an object named NULL can be searched for.
struct YSearchArgument {
    std::string text;
    bool noValue = true;

    void Set(const char* argument, int32_t length);
    bool Empty() const { return !noValue && text.empty(); }
    bool Present() const { return !noValue && !text.empty(); }
};

// The table-type list of an SQLTables type argument, e.g. "TABLE,VIEW" gives
// "'VIEW' 'TABLE'"; empty when it names no known type.
std::string YTableTypeList(const char* types, int32_t length);
