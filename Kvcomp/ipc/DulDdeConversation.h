// DulDdeConversation: one conversation of the exchange layer. As a client it connects
// to a service and topic and sends execute, poke, request and advise transactions,
// each answered with a DdeErrorType; as a server it receives them through its handlers.
#pragma once

#include "KvIpcExport.h"

#include <kvdde/Ddeml.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>

class KVIPC_API DulDdeConversation : public CObject {
public:
    enum DdeErrorType { kNone = 0, kBusy = 1, kTimeOut = 2, kMemory = 3, kOther = 4 };

    DulDdeConversation();
    ~DulDdeConversation() override;

    // Server-side handlers; the defaults refuse.
    virtual BOOL OnAdviseData(const CString& topic, const CString& item, UINT format, void* data);
    virtual BOOL OnAdviseStart(const CString& topic, const CString& item, UINT format);
    virtual void OnAdviseStop(const CString& topic, const CString& item, UINT format);
    virtual BOOL OnExecute(const CString& topic, const char* command);
    virtual BOOL OnPoke(const CString& topic, const CString& item, UINT format, const void* data,
                        DWORD size);
    virtual HDDEDATA OnRequest(const CString& topic, const CString& item, UINT format);
    virtual void OnXactComplete(const CString& topic, const CString& item, void* data,
                                DWORD transactionId, DWORD data2);
    virtual void OnConnected(HCONV conversation, const char* service, const char* topic);
    virtual void OnDisconnect();

    // Client calls; none throws.
    DdeErrorType DdeConnect(const char* service, const char* topic);
    DdeErrorType DdeDisconnect();
    DdeErrorType DdeExecute(const char* command);
    DdeErrorType DdePoke(const char* item, void* data, DWORD size, UINT format);
    DdeErrorType DdeRequest(HDDEDATA& result, const char* item, UINT format);
    DdeErrorType DdeAdviseStart(const char* item, UINT format);
    DdeErrorType DdeAdviseStop(const char* item, UINT format);
    // Server side: the item of this conversation's topic changed.
    DdeErrorType DdePostAdvise(const char* item);

    BOOL DdeIsConnected() const { return fConversation != nullptr; }
    HCONV Handle() const { return fConversation; }
    HDDEDATA DdeCreateDataHandle(const void* data, DWORD size, DWORD offset, const char* item,
                                 UINT format, UINT flags);
    static BYTE* DdeAccessData(HDDEDATA data, DWORD* size);
    static BOOL DdeUnaccessData(HDDEDATA data);
    static BOOL DdeFreeDataHandle(HDDEDATA data);

    // Nested like DulDde's service calls, on this conversation only.
    void DisableRequests();
    void EnableRequests();
    BOOL AreRequestsEnabled() const { return fRequestBlocks == 0; }

    // Server conversations made by DulDde are its own and deleted when they end;
    // a client conversation belongs to whoever made it.
    bool OwnedByDde() const { return fOwnedByDde; }
    void SetOwnedByDde() { fOwnedByDde = true; }

    static DdeErrorType MapError(UINT error);

protected:
    BOOL DdeAbandonTransaction(DWORD transaction);
    UINT DdeQueryConvInfo(DWORD transaction, CONVINFO* info);
    BOOL DdeSetUserHandle(DWORD transaction, ULONG_PTR user);
    BOOL DdeEnableCallback(UINT command);
    HDDEDATA DdeClientTransaction(const void* data, DWORD size, const char* item, UINT format,
                                  UINT type, DWORD* result);

private:
    DdeErrorType Transact(const void* data, DWORD size, const char* item, UINT format, UINT type,
                          HDDEDATA* answer);
    void Forget();

    HCONV fConversation = nullptr;
    HSZ fTopic = nullptr;
    HSZ fService = nullptr;
    WORD fRequestBlocks = 0;
    bool fOwnedByDde = false;
};
