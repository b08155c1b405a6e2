// The connection options whose value lives on the host: set-value and
// get-value exchanges, the current database and the default collection.
#include "connectoptions.h"

#include "languagelibrary.h"
#include "serverrequests.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "yfield.h"
#include "yrecord.h"
#include "yxlate.h"

#include <cstring>
#include <memory>
#include <sqlext.h>
#include <strings.h>

namespace {

// Values go to the host as signed 16-bit numbers, so higher bits are dropped.
int16_t Low16(uintptr_t value)
{
    return static_cast<int16_t>(value & 0xFFFF);
}

void SetBit(uint32_t& word, uint32_t bit, bool on)
{
    word = on ? (word | bit) : (word & ~bit);
}

// A failure the server gave no reason for still leaves one.
int ExplainFailure(YConnect& c, int32_t message, uint8_t place)
{
    // A reason already queued for the connection is kept as it is; the general message is added
    // only when there is none.
    if (c.Env()->ErrorCount(&c) == 0)
        c.Env()->PostError(message, place, false, 0, c.GetLog(), 0);
    return -1;
}

// Maps the ODBC level to the host's code; repeatable read gives 2. Serializable has no code here,
// so it falls to -1 and is refused.
int16_t IsolationCode(uintptr_t level)
{
    switch (level) {
    case SQL_TXN_READ_UNCOMMITTED: return 0;
    case SQL_TXN_READ_COMMITTED: return 1;
    case SQL_TXN_REPEATABLE_READ: return 2;
    default: return -1;
    }
}

int SetAutoCommit(YConnect& c, uintptr_t value)
{
    // Turning autocommit off needs commitment control; turning it on does not.
    if (value == 0 && !(c.settings.flags & YConnect::kCommitmentControl))
        return RefuseOption(c, 2152, 1);
    int result = ExchangeServerValue(c, 220, Low16(value));
    // A result of 1 is a warning, so the server took the value and the local flag must follow.
    // After -1 the flag keeps its earlier state.
    if (result >= 0)
        SetBit(c.settings.flags, YConnect::kAutoCommit, value != 0);
    return result;
}

int SetIsolation(YConnect& c, uintptr_t value)
{
    int16_t code = IsolationCode(value);
    // Both conditions are tested before anything is sent, so a refused level costs no exchange.
    if (!(c.settings.flags & YConnect::kCommitmentControl) || code < 0)
        return RefuseOption(c, 2152, 1);
    int result = ExchangeServerValue(c, 136, code);
    if (result >= 0)
        c.settings.commitmentLevel = code;
    return result;
}

// Asks the host instead of trusting the local flag, and brings that flag up to date with the
// reply.
int GetAutoCommit(YConnect& c, uint32_t* out)
{
    int16_t value = 0;
    ServerAnswer answer = AskServerShort(c, 220, &value);
    if (answer == ServerAnswer::NoRecord)
        return ExplainFailure(c, 2094, 1);
    // Without a row, neither the caller's buffer nor the flag is touched.
    if (answer == ServerAnswer::Row) {
        *out = static_cast<uint32_t>(value);
        SetBit(c.settings.flags, YConnect::kAutoCommit, value != 0);
    }
    return 0;
}

int GetIsolation(YConnect& c, uint32_t* out)
{
    int16_t code = 0;
    ServerAnswer answer = AskServerShort(c, 136, &code);
    if (answer == ServerAnswer::NoRecord)
        return ExplainFailure(c, 2094, 1);
    // The code indexes a table of three entries, so one outside 0 to 2 must not get through.
    if (answer == ServerAnswer::Row && code >= 0 && code <= 2) {
        // The reverse of IsolationCode: the position is the host's code, so 1 gives read
        // committed. The order must match that function.
        static const uint32_t kLevels[] = {SQL_TXN_READ_UNCOMMITTED, SQL_TXN_READ_COMMITTED, SQL_TXN_REPEATABLE_READ};
        *out = kLevels[code];
        c.settings.commitmentLevel = code;
    }
    return 0;
}

} // namespace

int ExchangeServerValue(YConnect& c, int32_t nameId, int16_t value)
{
    // Checked here as well, because AdmitOptionCall lets option 1610 through without a transport.
    if (!c.TransportOpen())
        return RefuseOption(c, 2020, 1);
    SetServerValueShort(c, nameId, value);
    // The reply is collected at once, so the result belongs to this value and no reply is left
    // over for a later request.
    RequestOutcome outcome = ReadDeferredReplies(c);
    if (outcome.failed())
        return ExplainFailure(c, 2094, 1);
    return outcome.warning ? 1 : 0;
}

// Needs an existing conversation and leaves *value unset unless it returns Row.
ServerAnswer AskServerShort(YConnect& c, int32_t nameId, int16_t* value)
{
    YCmdGetValue get(c.Env(), c.Conversation());
    get.name.Assign(LoadDriverText(nameId).c_str());
    // Falls back to the default translator when the connection has none of its own.
    get.SetTranslator(c.Translator() ? c.Translator() : YDefaultXlate());
    get.Execute(c.GetLog());
    // A failed exchange, a filed error and a reply without rows are treated alike: there is no
    // record to read.
    if (get.Status() & (YCmdObject::kExchangeFailed | YCmdObject::kErrorFiled) ||
        !(get.Status() & YCmdObject::kRowsInRecord))
        return ServerAnswer::NoRecord;
    // The record now belongs to this function and is freed on whichever return follows.
    std::unique_ptr<YRecord> record(get.TakeFirstRecord());
    if (!record)
        return ServerAnswer::NoRecord;
    // A row without a first field counts as no row, so the read below has a field to work on.
    if (!record->NextRow() || !record->Field(1))
        return ServerAnswer::NoRow;
    *value = record->Field(1)->GetShort();
    return ServerAnswer::Row;
}

// Sent only once no statement's call waits: its reply is then the next one.
void YConnect::SendOwedAutoCommitValue()
{
    // If the value cannot go out yet, it stays owed and a later call tries again.
    if (!autoCommitOwed_ || HasActiveStatement() || !TransportOpen())
        return;
    // Cleared before the exchange, so the value is sent once whatever the outcome, which is not
    // passed on.
    autoCommitOwed_ = false;
    ExchangeServerValue(*this, 220, 1);
}

// Options 1602, 1606 and 1610 share one pattern: the host is told first, and the local copy
// changes only if it accepted, with or without a warning.
bool SetServerOption(YConnect& c, uint16_t option, uintptr_t value, int* result)
{
    switch (option) {
    case SQL_AUTOCOMMIT: *result = SetAutoCommit(c, value); return true;
    case SQL_TXN_ISOLATION: *result = SetIsolation(c, value); return true;
    case 1602:
        *result = ExchangeServerValue(c, 494, Low16(value));
        if (*result >= 0)
            SetBit(c.settings.flags, YConnect::kBlockInsert, value != 0);
        return true;
    case 1606:
        *result = ExchangeServerValue(c, 231, Low16(value));
        if (*result >= 0)
            c.settings.hostValue231 = Low16(value);
        return true;
    case 1610:
        *result = ExchangeServerValue(c, 241, Low16(value));
        if (*result >= 0)
            c.hostValue241 = Low16(value);
        return true;
    default: return false;
    }
}

// Autocommit and isolation are asked of the host; the other three come from the copies kept when
// they were set. The output must not be null.
bool GetServerOption(YConnect& c, uint16_t option, void* output, int* result)
{
    auto* out = static_cast<uint32_t*>(output);
    *result = 0;
    switch (option) {
    case SQL_AUTOCOMMIT: *result = GetAutoCommit(c, out); return true;
    case SQL_TXN_ISOLATION: *result = GetIsolation(c, out); return true;
    case 1602: *out = (c.settings.flags & YConnect::kBlockInsert) ? 1 : 0; return true;
    // Widened with its sign, so a stored -1 reads back as 0xFFFFFFFF.
    case 1606: *out = static_cast<uint32_t>(static_cast<int32_t>(c.settings.hostValue231)); return true;
    case 1610: *out = static_cast<uint32_t>(static_cast<int32_t>(c.hostValue241)); return true;
    default: return false;
    }
}

int CopyOptionText(YConnect& c, const char* text, void* output, int32_t size)
{
    if (!output || size <= 0)
        return 0;
    auto* out = static_cast<char*>(output);
    size_t length = text ? std::strlen(text) : 0;
    // Strictly less, to leave a byte for the terminator: with size 256, 255 characters fit, while
    // 256 are cut to 255 and give result 1.
    if (length < static_cast<size_t>(size)) {
        // Copies the terminator too. A null text has length 0 and is handled here as an empty one,
        // so the cutting branch below has a real text.
        std::memcpy(out, text ? text : "", length + 1);
        return 0;
    }
    std::memcpy(out, text, static_cast<size_t>(size) - 1);
    out[size - 1] = '\0';
    c.Env()->PostError(2004, 1, false, 0, c.GetLog(), 0);
    return 1;
}

// Changes the current database on the host first and on this side only after that succeeded, so a
// refusal leaves the old name and the cache in place.
int YConnect::SetCurrentQualifier(const char* name)
{
    env_->SetVariableById(127, 0, true);
    if (!TransportOpen())
        return RefuseOption(*this, 2020, 1);
    YCmdConnect request(env_, comm_);
    request.database.Assign(name);
    request.SetTranslator(xlate_ ? xlate_ : YDefaultXlate());
    request.Execute(GetLog());
    if (request.Status() & (YCmdObject::kExchangeFailed | YCmdObject::kErrorFiled))
        return ExplainFailure(*this, 2026, 9);
    databaseName.Assign(name);
    // Statements prepared under the previous database must not be reused under the new one.
    statementCache.Flush(env_, comm_, xlate_, GetLog());
    return 0;
}

int YConnect::SetDefaultCollection(const char* name)
{
    // The present collection, in whatever case it is written, and the two special names succeed
    // without a request and leave the stored name unchanged. This precedes the transport test, so
    // they succeed offline as well.
    if (strcasecmp(name, defaultCollection.Text()) == 0 || strcasecmp(name, "*CURLIB") == 0 ||
        strcasecmp(name, "*LIBL") == 0)
        return 0;
    if (!TransportOpen())
        return RefuseOption(*this, 2020, 1);
    SetServerValueText(*this, 221, name, 20);
    RequestOutcome outcome = ReadDeferredReplies(*this);
    if (outcome.failed())
        return ExplainFailure(*this, 2094, 1);
    // Stored only after the host accepted the name; otherwise the comparison above would skip a
    // retry.
    defaultCollection.Assign(name);
    // An unqualified name in a cached statement may have been resolved through the old collection.
    statementCache.Flush(env_, comm_, xlate_, GetLog());
    return 0;
}
