#pragma once
// The rules of a set's job options without a window: which typed job name,
// job description, library and run priority are taken (each goes into a host
// command, so only a system name or a special value), and the job log
// options as stored.
#include <mfc/CString.h>

enum class JobField { Name, Library, Description, Priority };

// 0 when the text is taken; else the id of the message naming it: 170 job
// name (not empty), 171 library, 172 description (empty allowed; a special
// value such as *LIBL or *USRPRF too), 173 priority (*SAME in any case,
// empty, or one or two digits).
UINT JobFieldError(JobField field, const CString& text);

// "*ALWAYS" 0, "*ERROR" 1, "*NEVER" 2 in any case; 1 for anything else.
int LogOptionIndex(const CString& stored);
// The stored text of an index; "*ERROR" outside 0-2.
const char* LogOptionText(int index);
