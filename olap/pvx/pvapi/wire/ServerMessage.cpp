/*
 * Lifts a four-field message section out of a reply and classifies it by severity. The index is
 * the one the marker search in the reply parser reports, with -1 meaning no section.
 */
#include "ServerMessage.h"

#include "pvapi32.h"

namespace pvapi {

namespace {

ServerMessage BySeverity(const std::string& severity, const std::string& text)
{
    if (severity == "0")
        return {ServerMessage::Information, text, PVAPI_MSG_INFORMATION};
    if (severity == "1")
        return {ServerMessage::Warning, text, PVAPI_MSG_WARNING};
    if (severity == "2")
        return {ServerMessage::Error, text, PVAPI_MSG_ERROR};
    return {ServerMessage::Unreadable, {}, PVAPI_MSG_ERROR};
}

} // namespace

std::optional<ServerMessage> TakeServerMessage(ReplyFields& fields, int index, const std::string* expectedCode)
{
    // The size test must come before the subtraction, which would wrap for fewer than four fields.
    // With six fields, indexes 0 to 2 are accepted.
    if (index < 0 || fields.size() < 4 || static_cast<size_t>(index) > fields.size() - 4)
        return std::nullopt;
    const size_t i = static_cast<size_t>(index);
    ServerMessage message{ServerMessage::Unreadable, {}, PVAPI_MSG_ERROR};
    const std::string& answered = fields[i + 1].text;
    if (expectedCode != nullptr && answered != *expectedCode) {
        if (answered == "?")
            message.form = ServerMessage::NotUnderstood;
    } else {
        message = BySeverity(fields[i].text, fields[i + 3].text);
    }
    // The section is removed even when its form is Unreadable. This comes last because answered
    // refers into fields.
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(i), fields.begin() + static_cast<std::ptrdiff_t>(i + 4));
    return message;
}

} // namespace pvapi
