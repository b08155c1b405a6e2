// DulString's text utilities as free functions on a plain CString. Their
// results are never null.
#pragma once

#include <mfc/CString.h>

void KvlStringAddQuotes(CString& s, char quote);

BOOL KvlStringGetNumeric(const CString& s, short& value);
BOOL KvlStringGetNumeric(const CString& s, long& value);
BOOL KvlStringGetNumeric(const CString& s, double& value);
// The parsed value, whether or not the text was exactly that number.
short KvlStringGetAsShort(const CString& s);
long KvlStringGetAsLong(const CString& s);
double KvlStringGetAsDouble(const CString& s);

void KvlStringSetNumeric(CString& s, short value);
void KvlStringSetNumeric(CString& s, long value);
void KvlStringSetNumeric(CString& s, double value);

CString KvlStringGetColumn(const CString& s, int n, char sep);
int KvlStringFind(const CString& s, char c, int start, int n);

void KvlAddKeyAndValue(CString& list, const char* key, const char* value, char assign, char sep);
// As DulString::GetKeyValue, with the value upper-cased.
BOOL KvlGetKeyValue(CString& value, const char* list, const char* key, char assign, char sep);
