// Cursor names: SQLGetCursorName, SQLSetCursorName and the names the driver
// makes up for a cursor that was opened without one.
#include "ystmt.h"

#include "languagelibrary.h"
#include "yconnect.h"
#include "yenv.h"
#include "ystmt_messages.h"

#include <atomic>
#include <cstring>
#include <string>

namespace {

// Numbers run from 0 to 32766: the limit itself is never handed out.
constexpr int16_t kCursorNumberLimit = 32767;
std::atomic<int16_t> nextCursorNumber{0};

// Takes a number without a lock. When another thread gets in first, the failed exchange reloads
// current and next is worked out again, so a number repeats only after the wrap: 32766 is followed
// by 0.
int16_t TakeCursorNumber()
{
    int16_t current = nextCursorNumber.load();
    int16_t next;
    do {
        next = current + 1 >= kCursorNumberLimit ? 0 : static_cast<int16_t>(current + 1);
    } while (!nextCursorNumber.compare_exchange_weak(current, next));
    return current;
}

} // namespace

void YStmt::GenerateCursorName(YString& name)
{
    std::string text = LoadDriverText(785) + std::to_string(TakeCursorNumber());
    name.Assign(text.c_str());
}

SQLRETURN YStmt::GetCursorName(char* buffer, int16_t bufferLength, int16_t* length)
{
    if (OtherCallPending(kFnGetCursorName))
        return SQL_ERROR;
    functionId = kFnGetCursorName;
    if (bufferLength < 0) {
        env_->PostError(2114, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    // The made-up name is stored in the statement, so a second call returns the same one.
    if (cursorName.Length() == 0 && (state & kCursorOpen))
        GenerateCursorName(cursorName);
    // With no cursor open, only a name already set on a statement that has not been executed can
    // be returned.
    if (!(state & kCursorOpen) && (cursorName.Length() == 0 || (state & kExecuted))) {
        env_->PostError(2112, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    // The full length is reported even when the copy below is cut short.
    if (length)
        *length = static_cast<int16_t>(cursorName.Length());
    if (buffer && bufferLength > 0) {
        size_t n = std::min<size_t>(cursorName.Length(), size_t(bufferLength) - 1);
        std::memcpy(buffer, cursorName.Text(), n);
        buffer[n] = '\0';
    }
    // Strictly greater, as the terminator needs a byte: a name of 10 characters in a buffer of 10
    // arrives as 9 and gives the warning.
    if (bufferLength > cursorName.Length())
        return SQL_SUCCESS;
    env_->PostError(2004, 1, false, 0, Log(), 0);
    return SQL_SUCCESS_WITH_INFO;
}

SQLRETURN YStmt::SetCursorName(const char* name, int16_t length)
{
    if (OtherCallPending(kFnSetCursorName))
        return SQL_ERROR;
    functionId = kFnSetCursorName;
    int32_t message = 0;
    if (state & kExecuted)
        message = 2046;
    else if (!name)
        message = 2106;
    else if (length < 0 && length != SQL_NTS)
        message = 2114;
    if (message == 0) {
        // With an explicit length exactly that many bytes are read, so the application's name
        // needs no terminator.
        std::string wanted = length == SQL_NTS ? std::string(name) : std::string(name, size_t(length));
        bool own = cursorName.Length() > 0 && wanted == cursorName.Text();
        if (own || connection_->IsCursorNameInUse(wanted.c_str())) {
            cursorName.Assign(wanted.c_str());
            return SQL_SUCCESS;
        }
        message = stmtmsg::CursorNameInUse;
    }
    env_->PostError(message, 1, false, 0, Log(), 0);
    return SQL_ERROR;
}
