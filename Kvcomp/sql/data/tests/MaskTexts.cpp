/*
 * Finds a text by its id in kvSqlTexts; an unknown id returns FALSE and leaves `text` untouched.
 */
#include "MaskTexts.h"

#include <KvResourceTable.h>

extern const KvResourcePart kvSqlTexts;

BOOL MaskTexts(UINT id, CString& text)
{
    for (int i = 0; i < kvSqlTexts.stringCount; ++i) {
        if (kvSqlTexts.strings[i].id == id) {
            text = kvSqlTexts.strings[i].text;
            return TRUE;
        }
    }
    return FALSE;
}
