// A conversation's server-side defaults, its life in the process list and the
// wrappers of the layer's calls on its handle.
#include "DulDdeConversation.h"

#include "DulDde.h"

// Keeps the handle, the two name strings and the request count of one conversation, and provides
// handlers that refuse everything until a derived class overrides them. OnConnected fills this
// state on the server side and DdeConnect on the client side. Both ends of the life cycle, a
// disconnect and the destructor, meet in Forget, which returns the object to its unconnected
// state. The remaining methods pass the stored handle or the instance id on to the layer.
DulDdeConversation::DulDdeConversation() = default;

DulDdeConversation::~DulDdeConversation()
{
    // An object that goes away connected must not stay reachable from the process list.
    if (fConversation)
        ::DdeDisconnect(fConversation);
    // Also runs for an object that never connected, or that has already forgotten its connection;
    // each step of it accepts that.
    Forget();
}

BOOL DulDdeConversation::OnAdviseData(const CString&, const CString&, UINT, void*) { return 0; }
BOOL DulDdeConversation::OnAdviseStart(const CString&, const CString&, UINT) { return 0; }
void DulDdeConversation::OnAdviseStop(const CString&, const CString&, UINT) {}
BOOL DulDdeConversation::OnExecute(const CString&, const char*) { return 0; }
BOOL DulDdeConversation::OnPoke(const CString&, const CString&, UINT, const void*, DWORD)
{
    return 0;
}
// Null tells the layer that there is no data for the item.
HDDEDATA DulDdeConversation::OnRequest(const CString&, const CString&, UINT) { return nullptr; }
void DulDdeConversation::OnXactComplete(const CString&, const CString&, void*, DWORD, DWORD) {}

void DulDdeConversation::OnConnected(HCONV conversation, const char* service, const char* topic)
{
    fConversation = conversation;
    // The conversation owns both string handles until Forget frees them; DdePostAdvise needs the
    // topic's.
    fService = DulDde::CreateStringHandle(service);
    fTopic = DulDde::CreateStringHandle(topic);
}

void DulDdeConversation::OnDisconnect()
{
    Forget();
}

void DulDdeConversation::Forget()
{
    DulDde::RemoveConversation(this);
    DulDde::FreeStringHandle(fService);
    DulDde::FreeStringHandle(fTopic);
    // Cleared after freeing, so that a second Forget cannot free them again.
    fService = fTopic = nullptr;
    fConversation = nullptr;
    // Disables still outstanding end with the connection, and the next one starts enabled.
    fRequestBlocks = 0;
}

// Five timeouts become one and two memory errors become one. A caller that knows its call failed
// must check for DMLERR_NO_ERROR itself, because that maps to kNone.
DulDdeConversation::DdeErrorType DulDdeConversation::MapError(UINT error)
{
    switch (error) {
    case DMLERR_NO_ERROR:
        return kNone;
    case DMLERR_BUSY:
        return kBusy;
    case DMLERR_ADVACKTIMEOUT: case DMLERR_DATAACKTIMEOUT: case DMLERR_EXECACKTIMEOUT:
    case DMLERR_POKEACKTIMEOUT: case DMLERR_UNADVACKTIMEOUT:
        return kTimeOut;
    case DMLERR_LOW_MEMORY: case DMLERR_MEMORY_ERROR:
        return kMemory;
    default:
        return kOther;
    }
}

HDDEDATA DulDdeConversation::DdeCreateDataHandle(const void* data, DWORD size, DWORD offset,
                                                 const char* item, UINT format, UINT flags)
{
    // The item's handle is needed only for this call, so it is freed whether or not the data
    // handle was made.
    HSZ hsz = DulDde::CreateStringHandle(item);
    HDDEDATA handle = ::DdeCreateDataHandle(DulDde::IdInstance(), static_cast<const BYTE*>(data),
                                            size, offset, hsz, format, flags);
    DulDde::FreeStringHandle(hsz);
    return handle;
}

BYTE* DulDdeConversation::DdeAccessData(HDDEDATA data, DWORD* size)
{
    return ::DdeAccessData(data, size);
}

BOOL DulDdeConversation::DdeUnaccessData(HDDEDATA data)
{
    return ::DdeUnaccessData(data);
}

BOOL DulDdeConversation::DdeFreeDataHandle(HDDEDATA data)
{
    return ::DdeFreeDataHandle(data);
}

void DulDdeConversation::DisableRequests()
{
    // Only counts; it is the callback that sees the count and holds the transactions back.
    ++fRequestBlocks;
}

// After two disables the first enable leaves 1 and the second reaches 0 and releases. The handle
// is checked because a null one would address every conversation of the instance.
void DulDdeConversation::EnableRequests()
{
    // The last enable lets the transactions held back meanwhile through.
    if (fRequestBlocks > 0 && --fRequestBlocks == 0 && fConversation)
        ::DdeEnableCallback(DulDde::IdInstance(), fConversation, EC_ENABLEALL);
}

BOOL DulDdeConversation::DdeAbandonTransaction(DWORD transaction)
{
    return ::DdeAbandonTransaction(DulDde::IdInstance(), fConversation, transaction);
}

UINT DulDdeConversation::DdeQueryConvInfo(DWORD transaction, CONVINFO* info)
{
    return ::DdeQueryConvInfo(fConversation, transaction, info);
}

BOOL DulDdeConversation::DdeSetUserHandle(DWORD transaction, ULONG_PTR user)
{
    return ::DdeSetUserHandle(fConversation, transaction, user);
}

// Needs a connection for the same reason as EnableRequests, and leaves the request count
// unchanged.
BOOL DulDdeConversation::DdeEnableCallback(UINT command)
{
    return ::DdeEnableCallback(DulDde::IdInstance(), fConversation, command);
}
