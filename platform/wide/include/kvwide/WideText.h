// What the wide entry points of the suite's ODBC drivers share: a UTF-16
// argument as the UTF-8 text the narrow entry point takes, and UTF-8 text
// handed out into a wide buffer, cut between characters.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>

class NarrowArg {
public:
    // length in characters (UTF-16 units), or SQL_NTS.
    NarrowArg(const SQLWCHAR* text, SQLINTEGER length);
    // Null when the argument was null, so that the narrow call sees none.
    SQLCHAR* Text() { return null_ ? nullptr : reinterpret_cast<SQLCHAR*>(text_.data()); }
    // The byte length of the UTF-8 text; SQL_NTS and bad lengths pass as given.
    SQLINTEGER Length() const { return length_; }
    SQLSMALLINT Short() const { return SQLSMALLINT(length_); }

private:
    std::string text_;
    bool null_;
    SQLINTEGER length_;
};

// Room for a narrow answer: as large as the narrow calls' own limits, so that
// only the caller's wide buffer ever cuts it.
constexpr SQLSMALLINT kNarrowRoom = 32767;

// Copies UTF-8 text into a wide buffer of `units` units (with its zero unit);
// *total gets the whole text's units. A cut never splits a surrogate pair.
// True when the text was cut.
bool CopyWide(std::string_view text, SQLWCHAR* out, SQLINTEGER units, SQLINTEGER* total);
