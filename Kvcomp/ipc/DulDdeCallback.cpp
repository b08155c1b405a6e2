// The callback of the process's exchange instance: every notice and transaction of
// the layer becomes a call on DulDde or on the conversation it concerns.
#include "DulDde.h"

#include "DulDdeConversation.h"

namespace {

// Translates the layer's callbacks into virtual calls. Callback passes connection requests, errors
// and name registrations to the current DulDde, and finds the conversation by its handle for
// everything that concerns one. Confirm creates and lists the server side of a new connection, and
// Disconnected ends a conversation and deletes it if it is owned. Transactions pass the check for
// disabled requests before OnTransaction opens their data, calls the handler and turns its result
// into the layer's answer.
HDDEDATA Flag(BOOL accepted)
{
    return reinterpret_cast<HDDEDATA>(static_cast<std::uintptr_t>(accepted ? DDE_FACK : 0));
}

// Transactions held back while a conversation's requests are disabled.
bool IsHeldWhileDisabled(UINT type)
{
    // XTYP_ADVREQ is not among these, so it reaches OnRequest even while requests are disabled.
    switch (type) {
    case XTYP_ADVSTART: case XTYP_ADVDATA: case XTYP_EXECUTE: case XTYP_POKE:
    case XTYP_REQUEST: case XTYP_ADVSTOP: case XTYP_XACT_COMPLETE:
        return true;
    default:
        return false;
    }
}

}  // namespace

HDDEDATA DulDde::Callback(UINT type, UINT format, HCONV handle, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                          ULONG_PTR data1, ULONG_PTR data2)
{
    switch (type) {
    case XTYP_CONNECT:  // topic, then service
        return reinterpret_cast<HDDEDATA>(static_cast<std::uintptr_t>(
            fMyself && fMyself->OnConnect(QueryString(hsz2), QueryString(hsz1)) ? 1 : 0));
    case XTYP_CONNECT_CONFIRM:
        return Confirm(handle, QueryString(hsz2), QueryString(hsz1));
    case XTYP_DISCONNECT:
        // A connection for which OnConnectConfirm gave no object has no entry in the list, and its
        // end needs no work.
        if (DulDdeConversation* conversation = FromHandle(handle))
            Disconnected(conversation);
        return nullptr;
    case XTYP_ERROR:
        if (fMyself)
            fMyself->OnError(static_cast<WORD>(data1));
        return nullptr;
    case XTYP_REGISTER:
    case XTYP_UNREGISTER:
        if (fMyself && type == XTYP_REGISTER)
            fMyself->OnRegister(QueryString(hsz1), QueryString(hsz2));
        else if (fMyself)
            fMyself->OnUnregister(QueryString(hsz1), QueryString(hsz2));
        return nullptr;
    default:
        break;
    }
    DulDdeConversation* conversation = FromHandle(handle);
    if (!conversation)
        return nullptr;
    // CBR_BLOCK makes the layer keep the transaction and deliver it again once EnableRequests has
    // brought the count back to zero.
    if (!conversation->AreRequestsEnabled() && IsHeldWhileDisabled(type))
        return CBR_BLOCK;
    return OnTransaction(conversation, type, format, QueryString(hsz1), QueryString(hsz2), data,
                         data1, data2);
}

HDDEDATA DulDde::Confirm(HCONV handle, const CString& service, const CString& topic)
{
    if (!fMyself)
        return nullptr;
    DulDdeConversation* conversation = fMyself->OnConnectConfirm(service, topic);
    if (!conversation)
        return nullptr;
    conversation->SetOwnedByDde();
    // OnConnected stores the handle that FromHandle compares. An override that leaves out the base
    // call makes the conversation impossible to find, and its transactions go unanswered.
    conversation->OnConnected(handle, service, topic);
    AddConversation(conversation);
    return nullptr;
}

HDDEDATA DulDde::OnTransaction(DulDdeConversation* conversation, UINT type, UINT format,
                               const CString& topic, const CString& item, HDDEDATA data,
                               ULONG_PTR data1, ULONG_PTR data2)
{
    DWORD size = 0;
    // The pointer is valid only until the data is released below, so a handler must copy what it
    // wants to keep.
    BYTE* bytes = data ? ::DdeAccessData(data, &size) : nullptr;
    HDDEDATA answer = nullptr;
    switch (type) {
    case XTYP_ADVSTART:
        answer = Flag(conversation->OnAdviseStart(topic, item, format));
        break;
    case XTYP_ADVDATA:
        answer = Flag(conversation->OnAdviseData(topic, item, format, bytes));
        break;
    case XTYP_EXECUTE:
        // A handler can rely on a non-null command, even when the transaction carries no data.
        answer = Flag(conversation->OnExecute(
            topic, bytes ? reinterpret_cast<const char*>(bytes) : ""));
        break;
    case XTYP_POKE:
        answer = Flag(conversation->OnPoke(topic, item, format, bytes, size));
        break;
    // A change announced with DdePostAdvise comes back as XTYP_ADVREQ, so one handler renders the
    // data for both cases.
    case XTYP_REQUEST:
    case XTYP_ADVREQ:
        answer = conversation->OnRequest(topic, item, format);
        break;
    case XTYP_ADVSTOP:
        conversation->OnAdviseStop(topic, item, format);
        break;
    case XTYP_XACT_COMPLETE:
        // Here data1 carries the transaction's id and data2 its status.
        conversation->OnXactComplete(topic, item, bytes, static_cast<DWORD>(data1),
                                     static_cast<DWORD>(data2));
        break;
    default:
        break;
    }
    if (bytes)
        ::DdeUnaccessData(data);
    return answer;
}

void DulDde::Disconnected(DulDdeConversation* conversation)
{
    bool owned = conversation->OwnedByDde();
    // By default this clears the handle, so the destructor does not disconnect a second time. A
    // client conversation survives and can connect again.
    conversation->OnDisconnect();
    if (owned)
        delete conversation;
}
