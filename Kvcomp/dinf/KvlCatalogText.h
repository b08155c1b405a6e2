// Texts shared by the catalog kinds: fields of a catalog list name, the
// parameters it carries, literals put into catalog SQL, and the error dialog.
#pragma once

#include "KvdinfExport.h"

#include <mfc/Arrays.h>
#include <mfc/CString.h>

// Field n (0 = the first) of text split at separator; empty fields count.
KVDINF_EXPORT CString KveGetStringField(const char* text, int n, char separator);
// A parameter as it stands in a list name: 'text' (nothing doubled) or NULL.
KVDINF_EXPORT CString KveGetParameterValue(const char* parameter);
// Appends a backslash and the parameter's list-name form to name.
KVDINF_EXPORT void KveAppendParameter(CString& name, const char* parameter);
// Parameter n (from 1) of a list name without its quotes; 0 when it is NULL or absent.
KVDINF_EXPORT int KveGetListParameter(const char* listName, int n, CString& value);
// An SQL character literal: the text in single quotes, quotes inside doubled.
KVDINF_EXPORT CString KveQuoteSqlText(const char* text);
// String resource id, or the fallback when the resource table has none.
KVDINF_EXPORT CString KveLoadText(UINT id, const char* fallback);
// Shows the texts in the message-list dialog; nothing when there are none.
KVDINF_EXPORT void KvlDisplayErrors(const CStringArray& errors, const char* caption);
