// The server-message section of a reply: four fields (severity, the code it
// answers, a number, the text) turned into the text and kind shown.
#pragma once

#include "ReplyBody.h"

#include <optional>
#include <string>

namespace pvapi {

struct ServerMessage {
    std::string text;
    int kind; // PVAPI_MSG_*
};

// Takes the section at index from fields. With an expected code, a section
// answering another code is shown without its text. Nothing, and nothing
// removed, when the four fields are not there.
std::optional<ServerMessage> TakeServerMessage(ReplyFields& fields, int index, const std::string* expectedCode);

extern const char* const kUnreadableMessage;

} // namespace pvapi
