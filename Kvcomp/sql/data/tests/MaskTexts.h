// The host texts the mask list asks for: the predefined masks and the
// Japanese era names, as the English language module has them.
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
