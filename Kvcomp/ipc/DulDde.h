// DulDde: the process's one exchange instance. It registers service names, keeps
// every open conversation and turns each callback of the exchange layer into a
// call on a conversation object or on itself.
#pragma once

#include "KvIpcExport.h"

#include <kvdde/Ddeml.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>

class CPtrList;
class DulDdeConversation;

class KVIPC_API DulDde : public CObject {
public:
    // Client only, with connections filtered to registered names.
    DulDde();
    explicit DulDde(DWORD afCmd);
    ~DulDde() override;

    // May a client connect to this topic? By default only "System".
    virtual BOOL OnConnect(const CString& service, const CString& topic);
    // The server side of a connection just made, or none.
    virtual DulDdeConversation* OnConnectConfirm(const CString& service, const CString& topic);
    virtual void OnError(WORD code);
    virtual void OnRegister(const CString& baseName, const CString& instanceName);
    virtual void OnUnregister(const CString& baseName, const CString& instanceName);

    BOOL RegisterService(const char* name);
    BOOL UnregisterService(const char* name);
    // Nested: the first disable holds every conversation back, the last enable lets them go.
    BOOL DisableService();
    BOOL EnableService();

    static HSZ CreateStringHandle(const char* text, int codePage = CP_WINANSI);
    static BOOL FreeStringHandle(HSZ hsz);
    static BOOL KeepStringHandle(HSZ hsz);
    static CString QueryString(HSZ hsz, int codePage = CP_WINANSI);

    static DulDde* Instance() { return fMyself; }
    static DWORD IdInstance() { return fIdInstance; }
    static DulDdeConversation* FromHandle(HCONV conversation);
    static HCONV DdeReconnect(HCONV conversation);

    // In place of the window message loop: a descriptor that turns readable when
    // there is traffic (for a QSocketNotifier), and the call that serves it.
    static int EventDescriptor();
    static BOOL Dispatch(int timeoutMs);

    // The process list of open conversations.
    static void AddConversation(DulDdeConversation* conversation);
    static void RemoveConversation(DulDdeConversation* conversation);

private:
    static HDDEDATA Callback(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2,
                             HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);
    static HDDEDATA Confirm(HCONV handle, const CString& service, const CString& topic);
    static HDDEDATA OnTransaction(DulDdeConversation* conversation, UINT type, UINT format,
                                  const CString& topic, const CString& item, HDDEDATA data,
                                  ULONG_PTR data1, ULONG_PTR data2);
    static void Disconnected(DulDdeConversation* conversation);

    static DulDde* fMyself;
    static DWORD fIdInstance;
    static CPtrList* fConversationList;
    static WORD fBlockCount;
    static PFNCALLBACK fCallback;
};
