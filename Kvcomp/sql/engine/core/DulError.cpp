// DulError: message and error-code texts, by id or held as text.
#include "DulError.h"

#include <mfc/KvHooks.h>

namespace {

// Keeps the message and the error code of an error record, each as a string id plus an optional
// text. The setters for an id empty the text and those for a text reset the id to the unknown one,
// so the two never contradict each other. The getters prefer the text and load the string of the
// id only when the text is empty, at the time of the call.
CString LoadText(unsigned id)
{
    CString text;
    KvLoadStringResource(id, text);
    return text;
}

} // namespace

DulError::DulError(Status status, unsigned messageId, unsigned errorCodeId, unsigned errorSourceId)
    : m_status(status), m_messageId(messageId), m_errorCodeId(errorCodeId), m_errorSourceId(errorSourceId)
{
}

DulError::~DulError() = default;

DulError& DulError::operator=(const DulError& other)
{
    if (this == &other)
        return *this;
    m_status = other.m_status;
    m_messageId = other.m_messageId;
    m_errorCodeId = other.m_errorCodeId;
    m_errorSourceId = other.m_errorSourceId;
    m_messageText = other.m_messageText;
    m_errorCodeText = other.m_errorCodeText;
    return *this;
}

void DulError::SetMessage(unsigned id)
{
    m_messageId = id;
    // A text left here would hide the new id, since Message looks at the text first.
    m_messageText.Empty();
}

void DulError::SetMessage(const char* text)
{
    m_messageId = kMessageUnknown;
    m_messageText = text ? text : "";
}

void DulError::SetMessage(const char* argument, unsigned id)
{
    SetMessage(argument, nullptr, id);
}

void DulError::SetMessage(const char* argument1, const char* argument2, unsigned id)
{
    // Both placeholders are found in the string as loaded, so an argument
    // that itself holds "%2" is never substituted again.
    CString format = LoadText(id);
    // One pass over the loaded string: "%1 in %2" with "a%2" and "b" gives "a%2 in b". A marker
    // whose argument is null is copied as it stands.
    CString text;
    for (int i = 0; i < format.GetLength(); ++i) {
        const char c = format[i];
        // The zero stands in after the last character, so a closing "%" is copied unchanged.
        const char next = i + 1 < format.GetLength() ? format[i + 1] : '\0';
        if (c == '%' && next == '1' && argument1) {
            text += argument1;
            ++i;
        } else if (c == '%' && next == '2' && argument2) {
            text += argument2;
            ++i;
        } else {
            text += c;
        }
    }
    // The id is kept beside the finished text, so callers can still test which message it is.
    m_messageId = id;
    m_messageText = text;
}

void DulError::Message(CString& out) const
{
    out = m_messageText.IsEmpty() ? LoadText(m_messageId) : m_messageText;
}

void DulError::SetErrorCode(unsigned id)
{
    m_errorCodeId = id;
    m_errorCodeText.Empty();
}

void DulError::SetErrorCode(const char* text)
{
    m_errorCodeId = kErrorCodeUnknown;
    m_errorCodeText = text ? text : "";
}

void DulError::ErrorCode(CString& out) const
{
    out = m_errorCodeText.IsEmpty() ? LoadText(m_errorCodeId) : m_errorCodeText;
}

void DulError::ErrorSource(CString& out) const
{
    out = LoadText(m_errorSourceId);
}
