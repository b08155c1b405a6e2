#pragma once
// The checks of a resource setting against the server's catalog, and the
// message lines the editor and the wizard list.
#include <mfc/CString.h>

class KvlDatasource;

// A text of the console's language library.
CString AdmResText(unsigned id);
// The text without its trailing blanks (host names come padded).
CString AdmResTrimmed(const CString& text);
// The image of a profile row with pending changes, by the profile's own image.
unsigned AdmResChangedImage(unsigned image);
// True for an empty library; else when the catalog lists it, name then the
// catalog's form of it.
bool AdmResLibraryExists(KvlDatasource& datasource, const CString& library, CString& name);
// True for an empty job description or *USRPRF; else when the catalog lists
// it in the library.
bool AdmResJobDescriptionExists(KvlDatasource& datasource, const CString& jobDescription, const CString& library);
// "E - " (error) or "I - ", text messageId with the value as %1 and the
// profile (when given) as %2, a line feed and text detailId. Inserted texts
// are never read as inserts themselves.
CString AdmResFormatMessage(bool error, unsigned messageId, unsigned detailId, const CString& value,
                            const char* profile);
