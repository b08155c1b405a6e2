// Splits a parameter text of name/value pairs (dsn = Sales ; note='a;b') into
// a map from upper-cased names to unquoted values, once, when it is built.
#pragma once

#include <mfc/CString.h>

#include <map>
#include <string>

class KvlParameterParser {
public:
    KvlParameterParser(const char* text, char pairSeparator, char assign, char quote);
    virtual ~KvlParameterParser();

    // The value of name (blanks around it and case ignored), owned by the
    // parser; null when the name is absent.
    const char* GetParameter(const char* name) const;

private:
    std::map<std::string, CString> fValues;
    char fPairSeparator;
    char fAssign;
    char fQuote;
};
