/*
 * Carries texts over the boundary to callers that pass bare pointers; a pointer tells no size, so
 * both directions rely on the two fixed sizes, which the caller's buffer must really have.
 */
#include "CallerBuffers.h"

#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <mfc/KvHooks.h>

#include <cstring>
#include <string>

namespace mdlr {

namespace {

const unsigned kTextTooLong = 2119;

} // namespace

void CopyCheckOut(char* buffer, const CString& check)
{
    // strncpy fills up with zeros, so even a short text writes all 21 bytes.
    if (buffer != nullptr)
        std::strncpy(buffer, check, kCheckBytes);
}

CString CheckIn(const char* buffer)
{
    return buffer != nullptr ? CString(buffer, static_cast<int>(strnlen(buffer, kCheckBytes))) : CString();
}

bool CopyTextOut(char* buffer, const CString& text)
{
    if (buffer == nullptr)
        return true;
    // Emptied first, so a refusal leaves no old text.
    buffer[0] = '\0';
    // The terminator counts: 16,383 characters fit, 16,384 do not.
    if (static_cast<std::size_t>(text.GetLength()) + 1 > kTextBufferBytes) {
        MessageBox(FormatText(kTextTooLong, std::to_string(kTextBufferBytes).c_str()), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::memcpy(buffer, static_cast<const char*>(text), static_cast<std::size_t>(text.GetLength()) + 1);
    return true;
}

CString TextIn(const char* buffer)
{
    return buffer != nullptr ? CString(buffer, static_cast<int>(strnlen(buffer, kTextBufferBytes))) : CString();
}

} // namespace mdlr
