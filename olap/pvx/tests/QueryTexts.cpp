/*
 * Installs a string loader that turns resource ids into UTF-8 text, then loads the language
 * module, both once, on the first LoadQueryTexts call.
 */
#include "QueryTexts.h"

#include <KvResourceModule.h>
#include <KvTranslation.h>
#include <mfc/KvHooks.h>

namespace pvxtest {

namespace {

BOOL LoadText(UINT id, CString& text)
{
    QString found;
    if (!KvResources::FindString(id, found))
        return FALSE;
    text = found.toUtf8().constData();
    return TRUE;
}

} // namespace

bool LoadQueryTexts()
{
    static const bool loaded = (KvSetStringLoader(LoadText), KvTranslation::SetResourceHandle("Q") == 0);
    return loaded;
}

} // namespace pvxtest
