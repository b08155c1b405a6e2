// SQLSetConnectOption and SQLGetConnectOption on a connection: the ODBC
// options, the statement defaults it keeps and the driver's own options.
#include "connectoptions.h"

#include "commtext.h"
#include "kvo_texts.h"
#include "languagelibrary.h"
#include "userfolders.h"
#include "ycomm.h"
#include "yconnect.h"
#include "yenv.h"
#include "ystmt.h"

#include <cstdlib>
#include <fcntl.h>
#include <sqlext.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Text options arrive as a pointer carried in the integer argument. Nothing is copied here, and a
// null stays null for the caller to test.
const char* TextOf(uintptr_t value)
{
    return reinterpret_cast<const char*>(value);
}

// Keeps the low 16 bits as a signed number: 0xFFFF becomes -1.
int16_t Low16(uintptr_t value)
{
    return static_cast<int16_t>(value & 0xFFFF);
}

// Higher bits are dropped, so 256 becomes 0.
uint8_t LowByte(uintptr_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

// Changes the given bit and leaves the rest of the word alone.
void SetBit(uint32_t& word, uint32_t bit, bool on)
{
    word = on ? (word | bit) : (word & ~bit);
}

// Like the other group functions, returns whether the option belongs to its group; success or
// failure goes to *result. An accepted default is kept for the connection and then passed to its
// present statements.
bool SetStatementDefault(YConnect& c, uint16_t option, uintptr_t value, int* result)
{
    YConnectSettings& s = c.settings;
    *result = 0;
    switch (option) {
    case SQL_QUERY_TIMEOUT:
        // Stored before the reply timeout is applied again, since that call is not handed the new
        // value.
        s.queryTimeout = static_cast<uint32_t>(value);
        c.ApplyReplyTimeout(false);
        break;
    case SQL_MAX_ROWS: s.maxRows = static_cast<uint32_t>(value); break;
    case SQL_MAX_LENGTH: s.maxLength = static_cast<uint32_t>(value); break;
    // The connection keeps no copy of the bind type; it just goes on to the statements below.
    case SQL_BIND_TYPE: break;
    // Turning scanning off is refused, and other values succeed without effect. Either way the
    // statements are not told.
    case SQL_NOSCAN:
        *result = value == SQL_NOSCAN_ON ? RefuseOption(c, 2152, 1) : 0;
        return true;
    case SQL_ASYNC_ENABLE:
        // With asyncPermitted 0 the option is refused. With a value other than 0 and 1 it succeeds
        // but changes nothing. Only 1 lets it reach the default bit and the statements.
        if (s.asyncPermitted == 0)
            *result = RefuseOption(c, 2152, 99);
        if (s.asyncPermitted != 1)
            return true;
        SetBit(s.defaultBits, YStmt::kAsync, value != 0);
        break;
    default: return false;
    }
    c.ApplyStatementOption(option, value);
    return true;
}

// Takes the two ODBC modes; another value succeeds and changes nothing.
int SetAccessMode(YConnect& c, uintptr_t value)
{
    YConnectSettings& s = c.settings;
    // Read before the flag changes, because the flush at the end depends on the transition.
    const bool wasReadOnly = (s.flags & YConnect::kReadOnly) != 0;
    if (value == SQL_MODE_READ_ONLY) {
        s.flags |= YConnect::kReadOnly;
        // On an open transport the mode is also noted in the sign-on word, which
        // SQL_DATA_SOURCE_READ_ONLY consults. The read-write branch leaves that note in place.
        if (c.TransportOpen())
            c.readOnlyAtSignOn |= YConnect::kReadOnly;
    } else if (value == SQL_MODE_READ_WRITE) {
        // Read-write needs the connection's permission for updates; a refusal leaves the current
        // mode as it was.
        if (!(s.flags & YConnect::kUpdatesPermitted)) {
            c.Env()->PostErrorWithText(2094, LoadDriverText(930).c_str(), c.GetLog());
            return -1;
        }
        s.flags &= ~YConnect::kReadOnly;
    } else {
        return 0;
    }
    s.marks1 |= 0x0004;
    // Statements prepared for writing must not be reused read-only; those
    // prepared read-only stay (callers set read-only again after each use).
    if (value == SQL_MODE_READ_ONLY && !wasReadOnly)
        c.statementCache.Flush(c.Env(), c.Conversation(), c.Translator(), c.GetLog());
    return 0;
}

// The ODBC options that concern the connection itself. They are not passed on to statements.
bool SetConnectionOption(YConnect& c, uint16_t option, uintptr_t value, int* result)
{
    YConnectSettings& s = c.settings;
    *result = 0;
    switch (option) {
    case SQL_ACCESS_MODE: *result = SetAccessMode(c, value); break;
    case SQL_LOGIN_TIMEOUT: s.loginTimeout = static_cast<uint32_t>(value); break;
    case SQL_ATTR_CONNECTION_TIMEOUT:
        s.connectionTimeout = static_cast<uint32_t>(value);
        c.ApplyReplyTimeout(false);
        break;
    case SQL_TRANSLATE_DLL: *result = c.LoadTranslationLibrary(TextOf(value)); break;
    case SQL_TRANSLATE_OPTION:
        // The new value must be in the settings before PassTranslationSettings, which takes no
        // argument, is called.
        s.translationOption = static_cast<uint32_t>(value);
        s.marks1 |= 0x0008;
        c.PassTranslationSettings();
        break;
    case SQL_CURRENT_QUALIFIER:
        // A null name is ignored and counts as success.
        if (TextOf(value))
            *result = c.SetCurrentQualifier(TextOf(value));
        break;
    case SQL_QUIET_MODE: s.quietWindow = static_cast<uint32_t>(value); break;
    // A known option that is not supported: it gets message 2152, not the 2118 of an unknown
    // option.
    case SQL_PACKET_SIZE: *result = RefuseOption(c, 2152, 101); break;
    default: return false;
    }
    return true;
}

// Option 1145: a file that cannot be read must at least be creatable; a file
// made only to try that is removed again. A folder passes the read check but
// would swallow every record, so it is refused.
int SetLogFile(YConnect& c, const char* name)
{
    // A null name selects the driver's own text 2 as the log name.
    std::string text = name ? name : LoadDriverText(2);
    std::string path = YLogPathFor(text.c_str());
    struct stat info {};
    if (!path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return RefuseOption(c, 2204, 1);
    if (path.empty() || access(path.c_str(), R_OK) != 0) {
        // O_EXCL makes the open fail if the file already exists. An existing but unreadable file
        // is therefore refused, and the unlink below can remove only a file created here.
        int fd = path.empty() ? -1 : open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return RefuseOption(c, 2204, 1);
        close(fd);
        unlink(path.c_str());
    }
    // The name is kept as given, not the path derived from it, and it is stored before OpenOwnLog
    // so that the log opens under the new setting.
    c.settings.logFile.Assign(text.c_str());
    c.settings.marks1 |= 0x0400;
    c.OpenOwnLog();
    return 0;
}

// The driver's options from 1140 to 1149. In several cases a bit in marks1 records that the option
// was set, separately from its value.
bool SetSessionOption(YConnect& c, uint16_t option, uintptr_t value, int* result)
{
    YConnectSettings& s = c.settings;
    *result = 0;
    switch (option) {
    case 1140: break;
    // The detour through a signed number loses nothing: 65535 becomes -1 and then 65535 again.
    case 1141: s.blockFetchKb = static_cast<uint16_t>(Low16(value)); s.marks1 |= 0x0002; break;
    case 1142:
        s.translationMode = Low16(value);
        s.marks1 |= 0x0010;
        c.PassTranslationSettings();
        break;
    case 1143:
        // A value above 2 is ignored without an error, and the earlier mode stays.
        if (value <= 2)
            s.commitMode = static_cast<uint8_t>(value);
        break;
    case 1144: s.logLevel = LowByte(value); s.marks1 |= 0x0200; c.OpenOwnLog(); break;
    case 1145: *result = SetLogFile(c, TextOf(value)); break;
    case 1146: s.parkedLimit = Low16(value); s.marks1 |= 0x0100; break;
    case 1147: s.asyncPermitted = LowByte(value); s.marks1 |= 0x1000; break;
    case 1148: SetBit(s.flags, YConnect::kRequiresCollection, value != 0); break;
    case 1149: SetBit(s.flags, YConnect::kCommitmentControl, value != 0); s.marks1 |= 0x0800; break;
    default: return false;
    }
    return true;
}

// The driver's options from 1600 on that are kept on this side; 1602, 1606 and 1610 have already
// been taken by SetServerOption.
bool SetStatementSwitch(YConnect& c, uint16_t option, uintptr_t value, int* result)
{
    YConnectSettings& s = c.settings;
    *result = 0;
    switch (option) {
    case 1600: s.queryCacheLimit = static_cast<uint16_t>(Low16(value)); s.marks1 |= 0x0040; break;
    case 1601: s.updateCacheLimit = static_cast<uint16_t>(Low16(value)); s.marks1 |= 0x0080; break;
    case 1603: s.option1603 = static_cast<int32_t>(value); s.marks2 |= 0x0002; break;
    case 1604: s.option1604 = LowByte(value); s.marks2 |= 0x0001; break;
    case 1605: s.option1605 = LowByte(value); s.marks2 |= 0x0004; break;
    case 1607:
        if (TextOf(value))
            *result = c.SetDefaultCollection(TextOf(value));
        break;
    case 1608: c.SetConversationTag(static_cast<uint32_t>(value)); break;
    case 1609: s.libraryPrompt = value == 1; break;
    // For 1611 to 1613 the bit in marks2 is the option's value itself, which SessionNumber reads
    // back; for 1603 to 1605 it only records that the option was set.
    case 1611: SetBit(s.marks2, 0x1000, Low16(value) != 0); break;
    case 1612: SetBit(s.marks2, 0x4000, Low16(value) != 0); break;
    case 1613: SetBit(s.marks2, 0x8000, Low16(value) != 0); break;
    // Reduced to two digits without a sign: 1940 gives 40 and -130 gives 30.
    case 1614: s.yearWindow = static_cast<int16_t>(std::abs(Low16(value)) % 100); break;
    case 1615: SetBit(s.flags, YConnect::kRebuildCatalogCache, Low16(value) != 0); break;
    // Takes effect only when serverSwitch235 is set; otherwise the bit is cleared and the call
    // still succeeds.
    case 1616: SetBit(s.flags, YConnect::kNoNameResolution, c.serverSwitch235 && Low16(value) != 0); break;
    case 1617: c.catalogRefresh = Low16(value); break;
    default: return false;
    }
    return true;
}

} // namespace

// The conversation must exist, since its reason is read without a check; AdmitOptionCall tests for
// that before calling.
int RefuseOnLostLink(YConnect& c)
{
    const std::string& reason = c.Conversation()->LostReason();
    // The reason is inserted into text 16566; when none was recorded, text 16560 takes its place.
    std::string text = FormatCommText(16566, {reason.empty() ? FormatCommText(16560, {}) : reason});
    c.Env()->PostErrorWithText(kvotext::MsgLinkFailure, text.c_str(), c.GetLog());
    return -1;
}

// The constant -1 lets callers queue the message and return in one statement.
int RefuseOption(YConnect& c, int32_t message, uint8_t place)
{
    c.Env()->PostError(message, place, false, 0, c.GetLog(), 0);
    return -1;
}

// Runs before the option is even looked up, so a busy connection is reported ahead of an unknown
// option.
bool AdmitOptionCall(YConnect& c, uint16_t option)
{
    c.MakeCurrent();
    // TakeBusyFailure is asked only when no statement is active and a conversation exists.
    if (c.HasActiveStatement() || (c.Conversation() && c.Conversation()->TakeBusyFailure())) {
        RefuseOption(c, 2108, 99);
        return false;
    }
    // Option 1610 is not listed: setting it checks the transport in ExchangeServerValue, and
    // reading it uses the stored copy.
    bool needsServer = option == SQL_AUTOCOMMIT || option == SQL_TXN_ISOLATION || option == 1602 || option == 1606;
    if (needsServer && !c.TransportOpen()) {
        // A link made and lost since is a link failure, not a connection never made.
        if (c.Conversation())
            RefuseOnLostLink(c);
        else
            RefuseOption(c, 2020, 1);
        return false;
    }
    // An autocommit value still owed goes out before the option's own exchange, so it cannot
    // overwrite an autocommit setting made by this call.
    c.SendOwedAutoCommitValue();
    return true;
}

// Offers the option to the five groups in turn.
int YConnect::SetConnectOption(uint16_t option, uintptr_t value)
{
    if (!AdmitOptionCall(*this, option))
        return -1;
    int result = 0;
    // The first group that recognizes the option ends the chain, even when it failed, and its
    // result is returned. Each group resets the result or sets it itself.
    if (SetServerOption(*this, option, value, &result) || SetStatementDefault(*this, option, value, &result) ||
        SetConnectionOption(*this, option, value, &result) || SetSessionOption(*this, option, value, &result) ||
        SetStatementSwitch(*this, option, value, &result))
        return result;
    return RefuseOption(*this, 2118, 1);
}

// Brings existing statements in line with a new default. Their individual results are not
// collected.
void YConnect::ApplyStatementOption(uint16_t option, uintptr_t value)
{
    // Indexes run from the collection's own lower bound, which need not be 0; without statements
    // the loop does not run.
    for (int16_t i = statements_.LowerBound(); i < statements_.LowerBound() + statements_.Count(); ++i)
        static_cast<YStmt*>(statements_.At(i))->SetStmtOption(option, value);
    // A statement's own call may have made itself current.
    env_->SetCurrentHandle(this);
}
