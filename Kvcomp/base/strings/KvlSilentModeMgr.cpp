/*
 * Collects message texts in the order they are added and joins them on request. Switching the mode
 * neither adds nor clears messages, so a caller can switch it off first and read them afterwards.
 */
#include "KvlSilentModeMgr.h"

#include <memory>

KvlSilentModeMgr* KvlSilentModeMgr::Instance()
{
    static const std::unique_ptr<KvlSilentModeMgr> instance(new KvlSilentModeMgr);
    return instance.get();
}

KvlSilentModeMgr::KvlSilentModeMgr() = default;

KvlSilentModeMgr::~KvlSilentModeMgr() = default;

void KvlSilentModeMgr::SetSilentMode(BOOL silent)
{
    fSilent = silent;
}

BOOL KvlSilentModeMgr::IsSilentMode() const
{
    return fSilent;
}

void KvlSilentModeMgr::AddMessage(const char* text)
{
    fMessages.emplace_back(text);
}

int KvlSilentModeMgr::NumberOfMessages() const
{
    return static_cast<int>(fMessages.size());
}

CString KvlSilentModeMgr::GetMessageAt(int index) const
{
    if (index < 0 || index >= NumberOfMessages())
        return CString();
    return fMessages[index];
}

const CString& KvlSilentModeMgr::GetFormattedMessages()
{
    // The joined text is rebuilt on each call, so a reference given out earlier changes with it,
    // and ClearMessages empties it.
    fFormatted.Empty();
    for (size_t i = 0; i < fMessages.size(); ++i) {
        if (i > 0)
            fFormatted += "\n\n";
        fFormatted += fMessages[i];
    }
    return fFormatted;
}

void KvlSilentModeMgr::ClearMessages()
{
    fMessages.clear();
    fFormatted.Empty();
}
