// Sending one command record of a connection and decoding its reply, with
// the status record's messages shown in message boxes.
#pragma once

#include "CommandRecord.h"
#include "ReplyDecoder.h"

namespace kvpvx {

// 0 or the non-zero result of the client library or the decoder; -1 for a
// refused record or an instance of 0.
int RunCommand(int32_t instance, const CommandRecord& record, const ReplyPlaces& places);

} // namespace kvpvx
