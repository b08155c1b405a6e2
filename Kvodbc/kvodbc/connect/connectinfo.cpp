// SQLGetInfo on a connection: the driver's fixed answers, those that come
// from the connection, and those that depend on the server level.
#include "connectinfo.h"

#include "languagelibrary.h"
#include "yconnect.h"
#include "yenv.h"

#include <cstring>
#include <sqlext.h>

namespace {

// Types that need the conversation with the host.
bool NeedsServer(uint16_t type)
{
    // Reads as 2, 13, 16, 18, 48, 53 to 71, 86 and 165. Some of these are answered from stored
    // texts, such as 2 (SQL_DATA_SOURCE_NAME), yet GetInfo still refuses them while the transport
    // is closed.
    return type == 2 || type == 13 || type == 16 || type == 18 || type == 48 || (type >= 53 && type <= 71) ||
           type == 86 || type == 165;
}

// Compares server levels kept as a double, where a decimal such as 4.02 has no exact binary form.
bool AtLeast(double level, double wanted)
{
    // The slack absorbs rounding but stays below one step of 0.01: for a wanted 4.02, a level of
    // 4.0195 passes (4.0204), while 4.01 fails (4.0109).
    return level + 0.0009 >= wanted;
}

// Answers the connection does not hold yet are asked of the server.
bool AsksServer(const YConnect& c, uint16_t type)
{
    // The name does not depend on the server level; an empty one makes GetDatabaseName send a
    // request.
    if (type == SQL_DATABASE_NAME)
        return c.databaseName.Length() == 0;
    // A level of 0 stands for not yet known.
    bool levelUnknown = c.serverLevel == 0;
    if (type == SQL_DBMS_VER)
        return levelUnknown && c.serverLevelText.Length() == 0;
    // These are the types for which ConnectionNumber calls GetServerLevel. A new level-dependent
    // case there has to be added here too, or its request could run while another statement waits
    // for its reply.
    bool levelDependent = type == SQL_CONVERT_FUNCTIONS || type == SQL_ALTER_TABLE || type == 165 ||
                          (type >= SQL_CONVERT_BIGINT && type <= SQL_CONVERT_LONGVARBINARY);
    return levelUnknown && levelDependent;
}

// Gives the level as text for SQL_DBMS_VER, fetching it first if the connection has none.
std::string LevelText(YConnect& c)
{
    // The call is made for what it leaves in serverLevelText; the number it returns is not used
    // here.
    if (c.serverLevelText.Length() == 0)
        c.GetServerLevel();
    return c.serverLevelText.Text();
}

// Answers taken from the connection; false when the type is not one of them.
bool ConnectionText(YConnect& c, uint16_t type, std::string* text)
{
    // Without commitment control the connection reports no transaction support, here and in
    // ConnectionNumber.
    bool commitment = c.settings.flags & YConnect::kCommitmentControl;
    switch (type) {
    case SQL_DATA_SOURCE_NAME: *text = c.dataSource.Text(); return true;
    case SQL_SERVER_NAME: *text = c.systemName.Text(); return true;
    case SQL_DATABASE_NAME: *text = c.GetDatabaseName(); return true;
    case SQL_DBMS_VER: *text = LevelText(c); return true;
    // Read-only at sign-on or now is enough for "Y". Because the two words are joined, going back
    // to read-write later does not give "N" while the sign-on bit is set.
    case SQL_DATA_SOURCE_READ_ONLY:
        *text = (c.readOnlyAtSignOn | c.settings.flags) & YConnect::kReadOnly ? "Y" : "N";
        return true;
    case SQL_MULTIPLE_ACTIVE_TXN: *text = commitment ? "Y" : "N"; return true;
    case SQL_USER_NAME: *text = c.serverUser.Text(); return true;
    default: return false;
    }
}

// Numeric counterpart of ConnectionText: fills the form along with the value, so that GetInfo
// knows how many bytes to write.
bool ConnectionNumber(YConnect& c, uint16_t type, InfoAnswer* answer)
{
    bool commitment = c.settings.flags & YConnect::kCommitmentControl;
    auto u32 = [answer](uint32_t v) { *answer = {InfoForm::U32, v, nullptr, 0}; };
    switch (type) {
    case SQL_DEFAULT_TXN_ISOLATION: u32(commitment ? static_cast<uint32_t>(c.defaultIsolation) : 0); return true;
    case SQL_TXN_CAPABLE: *answer = {InfoForm::U16, commitment ? 2u : 0u, nullptr, 0}; return true;
    // 7 is 1 + 2 + 4, the bits of read uncommitted, read committed and repeatable read, the same
    // three levels that SetIsolation accepts.
    case SQL_TXN_ISOLATION_OPTION: u32(commitment ? 7 : 0); return true;
    case SQL_CONVERT_FUNCTIONS: u32(AtLeast(c.GetServerLevel(), 4.02) ? 1 : 0); return true;
    case SQL_ALTER_TABLE: u32(AtLeast(c.GetServerLevel(), 3.07) ? 720875 : 0); return true;
    case 165: u32(AtLeast(c.GetServerLevel(), 4.02) ? 15 : 0); return true;  // SQL_SQL92_VALUE_EXPRESSIONS
    default:
        if (type < SQL_CONVERT_BIGINT || type > SQL_CONVERT_LONGVARBINARY)
            return false;
        // The whole range of SQL_CONVERT types shares one answer: the same mask from level 4.02
        // on, and 0 below it.
        u32(AtLeast(c.GetServerLevel(), 4.02) ? 524287 : 0);
        return true;
    }
}

// Returns 0 when the text fits and 1 when it was cut. Ten characters into a buffer of 10 store
// nine and the terminator, report a length of 10 and return 1.
int ReturnInfoText(YConnect& c, const std::string& text, void* output, int16_t bufferLength, int16_t* outputLength)
{
    size_t length = text.size();
    // The full length is reported even when the text is cut, so the caller can size a second call;
    // it is capped at what an int16_t can hold.
    if (outputLength)
        *outputLength = static_cast<int16_t>(length > 32767 ? 32767 : length);
    // A negative or zero buffer length counts as no room.
    size_t room = bufferLength > 0 ? static_cast<size_t>(bufferLength) : 0;
    int result = 0;
    // Equality is already too long, because the terminator needs a byte of its own.
    if (length >= room) {
        c.Env()->PostError(2004, 1, false, 0, c.GetLog(), 0);
        length = room > 0 ? room - 1 : 0;
        result = 1;
    }
    // With no room nothing is written, not even the terminator, though the truncation message and
    // the length are still given.
    if (output && room > 0) {
        std::memcpy(output, text.data(), length);
        static_cast<char*>(output)[length] = '\0';
    }
    return result;
}

// Shared refusal for a numeric answer whose buffer is too small; nothing has been written at that
// point.
int TooShort(YConnect& c)
{
    c.Env()->PostError(2034, 1, false, 0, c.GetLog(), 0);
    return -1;
}

int ReturnInfoU32(YConnect& c, uint32_t value, void* output, int16_t bufferLength, int16_t* outputLength)
{
    // The size is checked before the pointer, so a short length is refused even when output is
    // null.
    if (bufferLength < 4)
        return TooShort(c);
    if (output)
        *static_cast<uint32_t*>(output) = value;
    if (outputLength)
        *outputLength = 4;
    return 0;
}

// From 4 bytes on, the value is stored sign-extended as a 32-bit number.
int ReturnInfoU16(YConnect& c, uint16_t value, void* output, int16_t bufferLength, int16_t* outputLength)
{
    if (bufferLength < 2)
        return TooShort(c);
    // 0xFFFF, for example, becomes 0xFFFFFFFF in a buffer of four bytes or more, and stays 0xFFFF
    // in one of two or three.
    if (output && bufferLength >= 4)
        *static_cast<uint32_t*>(output) = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value)));
    else if (output)
        *static_cast<uint16_t*>(output) = value;
    // The length reported is that of the 16-bit answer, also when four bytes were stored.
    if (outputLength)
        *outputLength = 2;
    return 0;
}

} // namespace

// Checks the link first, then looks for the answer in the connection's texts, its numbers and the
// fixed table, in that order. Returns 0, 1 for a cut text or -1.
int YConnect::GetInfo(uint16_t type, void* output, int16_t bufferLength, int16_t* outputLength)
{
    // PostError is given no handle, so the connection is made current before anything can fail.
    env_->SetCurrentHandle(this);
    if (NeedsServer(type) && !TransportOpen()) {
        env_->PostError(2020, 1, false, 0, GetLog(), 0);
        return -1;
    }
    // Another statement's call waits for its reply, which the request would read.
    if (AsksServer(*this, type) && HasActiveStatement()) {
        env_->PostError(2108, 1, false, 0, GetLog(), 0);
        return -1;
    }
    std::string text;
    if (ConnectionText(*this, type, &text))
        return ReturnInfoText(*this, text, output, bufferLength, outputLength);
    InfoAnswer answer;
    // A type that neither the connection nor the table knows ends with message 2126.
    if (!ConnectionNumber(*this, type, &answer) && !FixedInfo(type, &answer)) {
        env_->PostError(2126, 1, false, 0, GetLog(), 0);
        return -1;
    }
    if (answer.form == InfoForm::U32)
        return ReturnInfoU32(*this, answer.number, output, bufferLength, outputLength);
    if (answer.form == InfoForm::U16)
        return ReturnInfoU16(*this, static_cast<uint16_t>(answer.number), output, bufferLength, outputLength);
    // A nonzero id selects a driver text. The table's text rows have either such an id or a
    // literal, so the pointer is not null when the id is 0.
    return ReturnInfoText(*this, answer.textId ? LoadDriverText(answer.textId) : std::string(answer.text), output,
                      bufferLength, outputLength);
}

// Asks the server once and keeps the answer in databaseName, which SetCurrentQualifier later
// replaces.
const char* YConnect::GetDatabaseName()
{
    // A failed request or an empty reply falls back to the system name. That fallback is stored as
    // well, so the next call does not ask again.
    if (databaseName.Length() == 0) {
        char name[256];
        databaseName.Assign(GetServerValue(226, name, sizeof name) && name[0] ? name : systemName.Text());
    }
    return databaseName.Text();
}
