// The export that carries a binary command record to the server and hands
// back the binary reply record.
#include "ExportCall.h"
#include "ExportReplies.h"

using namespace pvapi;

extern "C" {

int32_t RunKestrovaCommand(PVAPI_HANDLE handle, const void* command, int32_t length, void** reply,
                           int32_t* replyLength)
{
    // Both outputs are cleared before the first check, so a failed call leaves null and 0.
    if (reply != nullptr)
        *reply = nullptr;
    if (replyLength != nullptr)
        *replyLength = 0;
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    // Unlike most exports, a busy instance or bad arguments give PVAPI_BAD_REPLY here.
    if (call.Busy() || length < 0 || (command == nullptr && length > 0))
        return PVAPI_BAD_REPLY;
    const std::string_view bytes(static_cast<const char*>(command), command != nullptr ? static_cast<size_t>(length) : 0);
    const int result = call.Request("91", {"300"}, '?', false, 2, {bytes}, true);
    // This code alone is passed on, and it also covers an instance without a connection. Every
    // other failure is folded into PVAPI_BAD_REPLY.
    if (result == PVAPI_NO_INSTANCE)
        return result;
    if (result != PVAPI_OK || !IsCommandReply(call->Fields()))
        return PVAPI_BAD_REPLY;
    const ReplyField& item = call->Fields()[1];
    // The block stays registered with the instance after the reply fields are cleared.
    if (reply != nullptr)
        *reply = item.block;
    if (replyLength != nullptr)
        *replyLength = static_cast<int32_t>(item.bytes.size());
    return PVAPI_OK;
}

} // extern "C"
