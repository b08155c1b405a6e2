// The record through which a long operation tells whoever started it that it
// begins and ends and what it is doing now.
#pragma once

#include <mfc/types.h>

#include <cstdint>

class KvlWaitCallBackData {
public:
    enum Action { kEndWait = 0, kStartWait = 1, kComment = 2, kStatus = 3 };
    // The user value is as wide as a pointer, so that a caller can pass the
    // object or window to notify.
    typedef void (*CallBack)(std::intptr_t userValue, Action action, const char* text, int flag);

    KvlWaitCallBackData();

    // Each calls the call-back with the user value.
    void StartWait();
    void EndWait();
    void SetComment(const char* text, int flag);
    void SetComment(UINT id, int flag);
    void SetStatus(const char* text, int flag);
    void SetStatus(UINT id, int flag);
    void Notify(Action action, const char* text, int flag);
    void Notify(Action action, UINT id, int flag);

    CallBack fCallBack;
    std::intptr_t fUserValue;
};
