/*
 * Turns each kind of notice into one call of a function pointer, all passing through the two
 * Notify overloads, one for ready text and one for a resource id. The owner sets the two public
 * fields before the operation starts reporting.
 */
#include "KvlWaitCallBackData.h"

#include "KvlMessageText.h"

KvlWaitCallBackData::KvlWaitCallBackData() : fCallBack(nullptr), fUserValue(0)
{
}

void KvlWaitCallBackData::StartWait()
{
    // Start and end carry no text, so the call-back must accept a null pointer.
    Notify(kStartWait, static_cast<const char*>(nullptr), 0);
}

void KvlWaitCallBackData::EndWait()
{
    Notify(kEndWait, static_cast<const char*>(nullptr), 0);
}

void KvlWaitCallBackData::SetComment(const char* text, int flag)
{
    Notify(kComment, text, flag);
}

void KvlWaitCallBackData::SetComment(UINT id, int flag)
{
    Notify(kComment, id, flag);
}

void KvlWaitCallBackData::SetStatus(const char* text, int flag)
{
    Notify(kStatus, text, flag);
}

void KvlWaitCallBackData::SetStatus(UINT id, int flag)
{
    Notify(kStatus, id, flag);
}

// A record without a call-back has nobody to tell: the notice is dropped
// rather than called through a null pointer.
void KvlWaitCallBackData::Notify(Action action, const char* text, int flag)
{
    if (fCallBack != nullptr)
        fCallBack(fUserValue, action, text, flag);
}

void KvlWaitCallBackData::Notify(Action action, UINT id, int flag)
{
    // The resource text is loaded only when there is a call-back to receive it.
    if (fCallBack != nullptr)
        fCallBack(fUserValue, action, KvlLoadResourceString(id), flag);
}
