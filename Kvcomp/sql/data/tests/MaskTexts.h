// The host texts the SQL components ask for (the predefined masks, the
// Japanese era names, the regional settings messages), read from the English
// language module's own table.
#pragma once

#include <mfc/KvHooks.h>

BOOL MaskTexts(UINT id, CString& text);

// Installs MaskTexts as the string loader for the life of the object.
class MaskTextLoader {
public:
    MaskTextLoader() : fPrevious(KvSetStringLoader(MaskTexts)) {}
    ~MaskTextLoader() { KvSetStringLoader(fPrevious); }

private:
    KvStringLoader fPrevious;
};
