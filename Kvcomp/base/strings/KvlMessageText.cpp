/*
 * Loads resource texts and shows message boxes, or records their text in silent mode. The owner
 * and caption for boxes are process-wide values that KvlMessageBoxPlace sets and restores.
 */
#include "KvlMessageText.h"

#include "KvlSilentModeMgr.h"

#include <mfc/KvHooks.h>

CString KvlLoadResourceString(UINT id)
{
    CString text;
    if (!KvLoadStringResource(id, text))
        text.Empty();
    return text;
}

int KvlMessageBox(const char* text, UINT type, UINT helpId)
{
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    if (silent->IsSilentMode()) {
        silent->AddMessage(text);
        return KvDefaultMessageBoxButton(type);
    }
    return AfxMessageBox(text, type, helpId);
}

namespace {

void* g_boxOwner = nullptr;
const char* g_boxCaption = nullptr;

} // namespace

// Places nest, so they must be destroyed in reverse order of creation. The caption is kept as a
// pointer and must outlive the object.
KvlMessageBoxPlace::KvlMessageBoxPlace(void* owner, const char* caption)
    : m_previousOwner(g_boxOwner), m_previousCaption(g_boxCaption)
{
    g_boxOwner = owner;
    g_boxCaption = caption;
}

KvlMessageBoxPlace::~KvlMessageBoxPlace()
{
    g_boxOwner = m_previousOwner;
    g_boxCaption = m_previousCaption;
}

void* KvlMessageBoxPlace::Owner()
{
    return g_boxOwner;
}

const char* KvlMessageBoxPlace::Caption()
{
    return g_boxCaption;
}
