// The server-message section of a reply: four fields (severity, the code it
// answers, a number, the text), taken out of the fields as what is shown.
#pragma once

#include "ReplyBody.h"

#include <optional>
#include <string>

namespace pvapi {

struct ServerMessage {
    enum Form { Unreadable, NotUnderstood, Information, Warning, Error };
    Form form = Unreadable;
    std::string text; // the server's text (Information, Warning and Error)
    int kind;         // PVAPI_MSG_* it is shown as
};

// Takes the section at index from fields. With an expected code, a section
// answering another code is shown without its text. Nothing, and nothing
// removed, when the four fields are not there.
std::optional<ServerMessage> TakeServerMessage(ReplyFields& fields, int index, const std::string* expectedCode);

} // namespace pvapi
