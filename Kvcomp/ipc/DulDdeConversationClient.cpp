// The client calls of a conversation: connect, disconnect and the synchronous
// transactions, each answered with the mapped error of the layer.
#include "DulDdeConversation.h"

#include "DulDde.h"

#include <cstring>

namespace {
// Waits until the partner answers; a partner that goes away ends the call.
constexpr DWORD kTimeout = 0x7FFFFFFF;
}

// Runs the client side of a conversation synchronously. DdeConnect stores the handle and lists the
// object, after which the transaction methods can be used; each of them only chooses a type and
// data for Transact, which sends and maps the outcome. DdeClientTransaction handles the item's
// string and blocks the caller until the answer or the end of the connection. Failures come back
// as a DdeErrorType, and a failure without an error code is reported as kOther.
DulDdeConversation::DdeErrorType DulDdeConversation::DdeConnect(const char* service,
                                                                 const char* topic)
{
    // Ends the old conversation first, which also frees its two string handles before they are
    // overwritten.
    if (fConversation)
        DdeDisconnect();
    fService = DulDde::CreateStringHandle(service);
    fTopic = DulDde::CreateStringHandle(topic);
    HCONV handle = fService && fTopic
                       ? ::DdeConnect(DulDde::IdInstance(), fService, fTopic, nullptr)
                       : nullptr;
    // Read before Forget makes further calls to the layer.
    UINT error = ::DdeGetLastError(DulDde::IdInstance());
    if (!handle) {
        Forget();
        return error == DMLERR_NO_ERROR ? kOther : MapError(error);
    }
    // The handle is set before the object is listed, since FromHandle finds conversations by it.
    fConversation = handle;
    DulDde::AddConversation(this);
    return kNone;
}

DulDdeConversation::DdeErrorType DulDdeConversation::DdeDisconnect()
{
    if (fConversation)
        ::DdeDisconnect(fConversation);
    UINT error = ::DdeGetLastError(DulDde::IdInstance());
    Forget();
    return MapError(error);
}

HDDEDATA DulDdeConversation::DdeClientTransaction(const void* data, DWORD size, const char* item,
                                                  UINT format, UINT type, DWORD* result)
{
    // Execute has no item and passes null, which gives a null string handle; freeing that is
    // harmless.
    HSZ hsz = item ? DulDde::CreateStringHandle(item) : nullptr;
    HDDEDATA answer = ::DdeClientTransaction(static_cast<const BYTE*>(data), size, fConversation,
                                             hsz, format, type, kTimeout, result);
    DulDde::FreeStringHandle(hsz);
    return answer;
}

DulDdeConversation::DdeErrorType DulDdeConversation::Transact(const void* data, DWORD size,
                                                              const char* item, UINT format,
                                                              UINT type, HDDEDATA* answer)
{
    // Without a connection nothing is sent, and the caller's answer is left untouched.
    if (!fConversation)
        return kOther;
    DWORD result = 0;
    HDDEDATA reply = DdeClientTransaction(data, size, item, format, type, &result);
    UINT error = ::DdeGetLastError(DulDde::IdInstance());
    if (answer)
        *answer = reply;
    // A reply means success whatever the error says. No reply gives the mapped error, such as
    // kBusy for DMLERR_BUSY, or kOther if the layer names none.
    if (!reply && error == DMLERR_NO_ERROR)
        return kOther;
    return reply ? kNone : MapError(error);
}

DulDdeConversation::DdeErrorType DulDdeConversation::DdeExecute(const char* command)
{
    // The terminator is sent too, because the receiving side reads the bytes as a C string:
    // "[Open]" makes 7 bytes. The command must not be null.
    DWORD size = static_cast<DWORD>(std::strlen(command) + 1);
    return Transact(command, size, nullptr, CF_TEXT, XTYP_EXECUTE, nullptr);
}

DulDdeConversation::DdeErrorType DulDdeConversation::DdePoke(const char* item, void* data,
                                                             DWORD size, UINT format)
{
    return Transact(data, size, item, format, XTYP_POKE, nullptr);
}

// On success the caller owns the result and releases it with DdeFreeDataHandle; on failure it is
// null.
DulDdeConversation::DdeErrorType DulDdeConversation::DdeRequest(HDDEDATA& result,
                                                                const char* item, UINT format)
{
    result = nullptr;
    return Transact(nullptr, 0, item, format, XTYP_REQUEST, &result);
}

DulDdeConversation::DdeErrorType DulDdeConversation::DdeAdviseStart(const char* item, UINT format)
{
    // Later changes arrive as XTYP_ADVDATA at OnAdviseData, whose default refuses them, so a
    // client that wants them overrides it.
    return Transact(nullptr, 0, item, format, XTYP_ADVSTART, nullptr);
}

DulDdeConversation::DdeErrorType DulDdeConversation::DdeAdviseStop(const char* item, UINT format)
{
    return Transact(nullptr, 0, item, format, XTYP_ADVSTOP, nullptr);
}

DulDdeConversation::DdeErrorType DulDdeConversation::DdePostAdvise(const char* item)
{
    HSZ hsz = DulDde::CreateStringHandle(item);
    // Addresses the topic, not just this conversation: the layer notifies every client advised on
    // this topic and item.
    BOOL posted = ::DdePostAdvise(DulDde::IdInstance(), fTopic, hsz);
    DulDde::FreeStringHandle(hsz);
    UINT error = ::DdeGetLastError(DulDde::IdInstance());
    return posted ? kNone : (error ? MapError(error) : kOther);
}
