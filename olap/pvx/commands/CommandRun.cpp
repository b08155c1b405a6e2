/*
 * Sends a record through the client library and passes the reply to the decoder, with ShowStatus
 * as the way to show messages and ask questions. A refused record is stopped before any bytes are
 * built.
 */
#include "CommandRun.h"

#include "PvapiBinding.h"
#include "PvxTextIds.h"

#include <DulMessageBox.h>
#include <KvlMessageText.h>
#include <mfc/KvHooks.h>

namespace kvpvx {

namespace {

bool ShowStatus(const StatusMessage& message)
{
    const CString text = message.text.IsEmpty() ? KvlLoadResourceString(kTextUnknownReply) : message.text;
    if (message.question)
        return DulMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
    // Severities below 30 show as information, 30 and above as a warning.
    DulMessageBox(text, message.severity < kDecodeException ? MB_ICONINFORMATION : MB_ICONWARNING);
    return false;
}

} // namespace

int RunCommand(int32_t instance, const CommandRecord& record, const ReplyPlaces& places)
{
    if (record.Refused() || instance == 0 || !PvapiAttached())
        return kDecodeFailed;
    const std::string bytes = record.Bytes();
    void* reply = nullptr;
    int32_t length = 0;
    const int32_t sent = Pvapi().RunKestrovaCommand(instance, bytes.data(), static_cast<int32_t>(bytes.size()),
                                                    &reply, &length);
    if (sent != 0)
        return sent;
    if (reply == nullptr)
        return 0;
    const int result = DecodeReply(reply, length > 0 ? static_cast<size_t>(length) : 0, places, ShowStatus);
    // The library allocated the reply, so the library frees it, whatever the decoder returned; the
    // decoded outputs are copies.
    Pvapi().PVAPIFree(instance, reply);
    return result;
}

} // namespace kvpvx
