/*
 * Keeps the state of one ODBC connection and orders the calls that use it. The conversation,
 * translator, own log and statements belong to the connection and are freed with it. A new
 * statement copies the connection's settings, and server statement numbers are chosen so that no
 * listed or cached statement shares one. Disconnect and Transact both check the link and running
 * statements before anything is ended on the host, and Transact sends owed values and closes ahead
 * of the commit or rollback.
 */
#include "yconnect.h"

#include <algorithm>

#include "connectoptions.h"
#include "languagelibrary.h"
#include "yappc.h"
#include "ycmdenvironment.h"
#include "ycommands.h"
#include "ycomm.h"
#include "yenv.h"
#include "yfield.h"
#include "ylog.h"
#include "ystmt.h"
#include "userfolders.h"
#include "yxlate.h"

#include <cstring>
#include <strings.h>

Y_DEFINE_CLASS(YConnect, "YObject", 205)

const char* const kValueAddedEnvironmentName = "KVVAENV";

YConnect::YConnect(YEnv* environment) : lastActivity(time(nullptr)), env_(environment), statements_(1, 10, 10)
{
    // This reference keeps the environment alive until the destructor, whose last step gives it
    // back.
    env_->AddRef();
    modeName.Assign(LoadDriverText(7).c_str());
    hostProgram.Assign(LoadDriverText(8).c_str());
    localName.Assign(LoadDriverText(11).c_str());
    localName.ToUpper();
    modeName.ToUpper();
}

// Statements go first, while the conversation and translator they work with still exist. The
// translation library is released before the translator is deleted, because FreeTranslationLibrary
// takes its entry points out of the translator.
YConnect::~YConnect()
{
    ReleaseStatements();
    FreeTranslationLibrary();
    delete xlate_;
    delete ownLog_;
    delete comm_;
    ClearServerValues();
    env_->Release();
}

std::ostream& YConnect::printOn(std::ostream& os) const
{
    return os << "YConnect" << '\n';
}

void YConnect::MakeCurrent()
{
    env_->MakeCurrent(this);
}

int YConnect::MarkAllocated()
{
    MakeCurrent();
    state |= kAllocated;
    return 0;
}

int YConnect::MarkFreed()
{
    MakeCurrent();
    state &= ~kAllocated;
    return 0;
}

bool YConnect::TransportOpen() const
{
    return comm_ && comm_->IsOpen();
}

bool YConnect::TransportFailed() const
{
    // A conversation broken by a reply it refused stays connected, but one
    // reply behind: it is never parked or taken again.
    return comm_ && (comm_->GetError() != 0 || comm_->IsBroken());
}

// Closes the conversation but keeps the object: a closed conversation tells Transact that the link
// was lost rather than never made, and Disconnect deletes it later.
void YConnect::CloseTransport()
{
    if (comm_ && comm_->IsOpen())
        comm_->Close();
}

void YConnect::SetTranslator(YXlate* xlate)
{
    // Setting the translator already held must not delete it. In other cases pointers obtained
    // earlier from Translator() become invalid.
    if (xlate_ != xlate)
        delete xlate_;
    xlate_ = xlate;
}

YLog* YConnect::GetLog() const
{
    return ownLog_ ? ownLog_ : env_->Log();
}

// With level 0, no usable path or a log without a file name, the connection has no log of its own
// and GetLog falls back to the environment's.
void YConnect::OpenOwnLog()
{
    delete ownLog_;
    ownLog_ = nullptr;
    if (settings.logLevel == 0)
        return;
    std::string path = YLogPathFor(settings.logFile.Text());
    if (path.empty())
        return;
    auto* log = new YLog(path.c_str(), 1);
    if (log->FileName()[0]) {
        log->SetLevel(settings.logLevel);
        ownLog_ = log;
    } else {
        delete log;
    }
}

void YConnect::SetConversationTag(uint32_t tag)
{
    conversationTag = tag;
    if (comm_)
        comm_->SetTag(static_cast<int32_t>(tag));
}

void YConnect::ApplyReplyTimeout(bool signingOn)
{
    uint32_t seconds = signingOn ? settings.loginTimeout : 0;
    // The first limit that is not 0 wins. With no login or connection timeout and a query timeout
    // of 30, seconds becomes 30 and the default of 15 is not reached.
    for (uint32_t limit : {settings.connectionTimeout, settings.queryTimeout, kDefaultReplySeconds})
        seconds = seconds != 0 ? seconds : limit;
    // The cap keeps the milliseconds within 32 bits: 4000000 seconds become 4000000000, below the
    // limit of 4294967295.
    if (comm_)
        comm_->SetDefaultReplyTimeout(static_cast<uint32_t>(std::min<uint64_t>(seconds, 4000000) * 1000));
}

// Only the low 16 bits are forgotten; marks in the upper half survive, so 0x00012000 becomes
// 0x00010000.
void YConnect::ClearSettingMarks()
{
    settings.marks1 &= 0xFFFF0000u;
    settings.marks2 &= 0xFFFF0000u;
}

// --- Statements --------------------------------------------------------------

YStmt* YConnect::NewStatement()
{
    MakeCurrent();
    auto* statement = new (std::nothrow) YStmt(env_, this);
    // Covers both a failed allocation and a list that could not take the statement; deleting a
    // null pointer does nothing, so one path serves both.
    if (!statement || !statements_.Add(statement)) {
        delete statement;
        env_->PostError(2096, 1, false, 0, GetLog(), 0);
        return nullptr;
    }
    statement->options = settings.defaultBits;
    statement->maxLength = settings.maxLength;
    statement->maxRows = settings.maxRows;
    statement->SetStmtOption(0, settings.queryTimeout);
    statement->state |= YStmt::kCollectionRefresh;
    RefreshStatement(statement);
    return statement;
}

// The statement and its parser each hold a copy of the collection name, so both are updated
// together.
void YConnect::RefreshStatement(YStmt* statement)
{
    statement->state &= ~YStmt::kCollectionRefresh;
    statement->defaultCollection.Assign(defaultCollection);
    statement->Parser().setDefaultCollection(defaultCollection.Text());
}

void YConnect::RemoveStatement(YStmt* statement)
{
    int16_t i = statements_.IndexOf(statement);
    // An index below the lower bound means the statement is not in the list, which is accepted
    // silently.
    if (i >= statements_.LowerBound())
        statements_.RemoveAt(i);
    if (internal_ == statement)
        internal_ = nullptr;
}

void YConnect::ReleaseStatements()
{
    // Each statement leaves the list before it is freed and deleted, so the list never holds a
    // pointer to a dead one.
    while (statements_.Count() > 0) {
        auto* statement = static_cast<YStmt*>(statements_.RemoveAt(statements_.LowerBound()));
        statement->FreeStmt(1, 1);
        delete statement;
    }
    internal_ = nullptr;
    // The host's statements end with the link; nothing is sent for them.
    statementCache.Flush(env_, nullptr, nullptr, nullptr);
}

// Kind 0 counts up from 201, kind 1 up from 1 and other kinds down from -1, each over at most 50
// numbers. If 201 is in use and 202 is cached, kind 0 gets 203. The result 0 is never a valid
// number: it means refused or none free, with a diagnostic posted.
int16_t YConnect::AllocateStatementNumber(int kind)
{
    if (kind == -1 && (settings.flags & kReadOnly)) {
        env_->PostErrorWithText(2094, LoadDriverText(930).c_str(), GetLog());
        return 0;
    }
    int16_t candidate = kind == 0 ? 201 : kind == 1 ? 1 : -1;
    int16_t step = kind == 0 || kind == 1 ? 1 : -1;
    for (int tries = 0; tries < 50; ++tries, candidate = static_cast<int16_t>(candidate + step)) {
        bool used = false;
        for (int16_t i = statements_.LowerBound(); i < statements_.LowerBound() + statements_.Count(); ++i)
            used = used || static_cast<YStmt*>(statements_.At(i))->serverNumber == candidate;
        // Cached statements are still prepared on the host under their numbers, so those cannot be
        // given out again.
        used = used || statementCache.Contains(candidate);
        if (!used)
            return candidate;
    }
    env_->PostErrorWithText(2094, LoadDriverText(931).c_str(), GetLog());
    return 0;
}

// Looks only at open cursors and ignores case. When nothing matches, the number is set to 0; for a
// null or empty name it is left untouched.
bool YConnect::FindCursor(const char* name, int16_t* number) const
{
    if (!name || !*name)
        return false;
    for (int16_t i = statements_.LowerBound(); i < statements_.LowerBound() + statements_.Count(); ++i) {
        auto* s = static_cast<YStmt*>(statements_.At(i));
        if ((s->state & YStmt::kCursorOpen) && strcasecmp(s->cursorName.Text(), name) == 0) {
            *number = s->serverNumber;
            return true;
        }
    }
    *number = 0;
    return false;
}

// Returns 0 when a statement already has the name and 1 when it is free. The comparison respects
// case and, unlike FindCursor, also counts cursors that are not open.
int YConnect::IsCursorNameInUse(const char* name) const
{
    for (int16_t i = statements_.LowerBound(); i < statements_.LowerBound() + statements_.Count(); ++i) {
        auto* s = static_cast<YStmt*>(statements_.At(i));
        if (name && s->cursorName.Length() > 0 && std::strcmp(s->cursorName.Text(), name) == 0)
            return 0;
    }
    return 1;
}

bool YConnect::HasActiveStatement() const
{
    for (int16_t i = statements_.LowerBound(); i < statements_.LowerBound() + statements_.Count(); ++i) {
        auto* s = static_cast<YStmt*>(statements_.At(i));
        if ((s->state & YStmt::kAsyncPending) && !(s->state & YStmt::kCancelRequested))
            return true;
    }
    return false;
}

void YConnect::SendOwedCloses()
{
    for (int16_t i = statements_.LowerBound(); i < statements_.LowerBound() + statements_.Count(); ++i)
        static_cast<YStmt*>(statements_.At(i))->SendOwedClose();
}

// --- Disconnect, commit and rollback -----------------------------------------

int YConnect::Disconnect(uint32_t flags)
{
    // Other flag values skip this step, so the diagnostics already queued are not cleared.
    if (flags == 0)
        MakeCurrent();
    dataSource.Assign("");
    catalogContainer.reset();
    // With the link gone there is nothing to end on the host: what remains is freed locally and
    // the call succeeds, even if work was pending.
    if (!TransportOpen()) {
        autoCommitOwed_ = false;
        if (comm_) {
            ReleaseStatements();
            delete comm_;
            comm_ = nullptr;
        }
        return 0;
    }
    // An open transaction must be ended first; Transact clears this mark.
    if (state & kWorkPending) {
        env_->PostError(2048, 1, false, 0, GetLog(), 0);
        return -1;
    }
    if (HasActiveStatement() || comm_->TakeBusyFailure()) {
        env_->PostError(2108, 1, false, 0, GetLog(), 0);
        return -1;
    }
    // Statements are released while the conversation is still open, and only then is it closed and
    // deleted.
    ReleaseStatements();
    comm_->Close();
    delete comm_;
    comm_ = nullptr;
    autoCommitOwed_ = false;
    ClearServerValues();
    return 0;
}

// Type 0 commits, type 1 rolls back and higher values are refused. Returns 0, 1 for success with a
// warning, or -1 with a diagnostic.
int YConnect::Transact(uint16_t type)
{
    MakeCurrent();
    if (!TransportOpen()) {
        if (comm_)
            return RefuseOnLostLink(*this);
        env_->PostError(2020, 1, false, 0, GetLog(), 0);
        return -1;
    }
    if (HasActiveStatement() || comm_->TakeBusyFailure()) {
        env_->PostError(2108, 1, false, 0, GetLog(), 0);
        return -1;
    }
    if (type == 1 && !(settings.flags & kCommitmentControl)) {
        env_->PostError(2152, 1, false, 0, GetLog(), 0);
        return -1;
    }
    if (type > 1) {
        env_->PostError(2110, 1, false, 0, GetLog(), 0);
        return -1;
    }
    SendOwedAutoCommitValue();
    SendOwedCloses();
    // A commit needs no request under autocommit, at level -1, or at level 0 with commit mode 2.
    // The default settings have autocommit on, so a commit returns 0 at once; a rollback that
    // passed the checks is sent regardless.
    bool skipCommit = (settings.flags & kAutoCommit) || settings.commitmentLevel == -1 ||
                      (settings.commitmentLevel == 0 && settings.commitMode == 2);
    state &= ~kWorkPending;
    if (type == 0 && skipCommit)
        return 0;
    uint32_t status;
    if (type == 1) {
        YCmdRollback rollback(env_, comm_);
        rollback.SetTranslator(xlate_);
        rollback.Execute(GetLog());
        status = rollback.Status();
    } else {
        YCmdCommit commit(env_, comm_);
        commit.SetTranslator(xlate_);
        commit.Execute(GetLog());
        status = commit.Status();
    }
    if (status & (YCmdObject::kExchangeFailed | YCmdObject::kErrorFiled)) {
        // The general message is added only when the command left none for this connection, so a
        // more specific one is not joined by a vague one.
        if (env_->ErrorCount(this) == 0)
            env_->PostError(2024, 1, false, 0, GetLog(), 0);
        return -1;
    }
    return (status & YCmdObject::kWarning) ? 1 : 0;
}

// Ownership passes to the connection. The conversation given must not be the one already held,
// since that one is deleted first.
void YConnect::AdoptConversation(YComm* conversation)
{
    delete comm_;
    comm_ = conversation;
}
