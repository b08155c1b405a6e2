#pragma once
// Connect strings: key=value; attributes, where a value that holds ";",
// braces or an unpaired double quote is written in braces ({...} with "}"
// doubled), so that no value can end its attribute early and smuggle in
// another keyword; other values go as they are (kvconnect).
#include <mfc/afx.h>

// Appends key=value; quoting the value when it needs it.
void KvlAddConnectAttribute(CString& connect, const char* key, const char* value);

// DSN, UID, PWD, APP and APPVERSION for the arguments that are not null, in
// that order, then extra as it is.
void KvlBuildConnectString(CString& out, const char* dataSource, const char* application,
                           const char* applicationVersion, const char* user, const char* password, const char* extra);

// Finds key (without regard to case) among the attributes of connect and
// gives its value, unquoted and upper-cased; FALSE and empty when absent.
BOOL KvlGetConnectAttribute(const char* connect, const char* key, CString& value);

// connect without the attribute key (every occurrence).
CString KvlRemoveConnectAttribute(const char* connect, const char* key);
