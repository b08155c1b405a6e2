// Connection strings: the keywords the driver reads (values in the plain or
// the ODBC brace form, "}}" for one "}"), and writing pairs back.
#pragma once

#include <string>

struct ConnectFields {
    std::string dataSource;
    std::string user;
    std::string password;
    std::string application;
    std::string version;
    std::string collection;
    std::string libraryList;
    std::string library;  // SQLBrowseConnect only
    bool namedDriver = false;
    bool strayKeyword = false;
    std::string firstStrayKeyword;
};

// Splits the text into pairs and stores the known ones, cut to their
// widths; a later pair overwrites an earlier one. `browse` also takes
// "Library" and compares keywords over 99 characters instead of 63.
void ParseConnectPairs(const std::string& text, ConnectFields& fields, bool browse);

// "KEY=value;" with the value in brace form when it needs one.
std::string ConnectPair(const char* keyword, const std::string& value);
