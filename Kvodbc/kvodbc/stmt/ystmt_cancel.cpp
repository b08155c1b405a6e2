// SQLCancel: without a call pending it closes the cursor; with one pending
// it ends the busy host job from a second connection, which then takes the
// old connection's place under the same HDBC.
#include "ystmt.h"

#include "connectcore.h"
#include "connectionregistry.h"
#include "driverstate.h"
#include "livehandles.h"
#include "ycomm.h"
#include "kvo_texts.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "ystmt_messages.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <sqlext.h>

namespace {

constexpr double kCancelLevel = 1.11 - 0.0009;

// A second connection with the busy one's settings, signed on as its user.
std::unique_ptr<YConnect> SignOnBeside(YConnect& busy)
{
    auto second = std::make_unique<YConnect>(busy.Env());
    second->CopyOptions(busy);
    int result = second->SignOn(second->systemName.Text(), second->userId.Text(), second->password.Text(),
                                busy.settings.commitmentLevel, 0, 2, 3.0, "");
    if (result == 0)
        result = second->ReadSignOnResults();
    if (result != 0 || InitializeSession(*second) == SQL_ERROR)
        return nullptr;
    return second;
}

bool EndJobOf(YConnect& busy, YConnect& second)
{
    YString job;
    if (!busy.GetServerText(kvotext::ValueServerJob, job))
        return false;
    YCmdEndJob end(second.Env(), second.Conversation());
    end.SetTranslator(second.Translator());
    end.jobName.Assign(job);
    end.immediate = true;
    end.Execute(second.GetLog());
    return !(end.Status() & (YCmdObject::kErrorFiled | YCmdObject::kExchangeFailed));
}

// Every statement but the internal one goes over to the second connection,
// leaving behind what it held on the ended job.
void MoveStatements(YConnect& busy, YConnect& second, bool workLost)
{
    YList& from = busy.Statements();
    for (int16_t i = from.LowerBound(); i < from.LowerBound() + from.Count();) {
        auto* statement = static_cast<YStmt*>(from.At(i));
        if (statement == busy.InternalStatement()) {
            ++i;
            continue;
        }
        from.RemoveAt(i);
        second.Statements().Add(statement);
        statement->SetConnect(&second);
        statement->ForgetEndedJob(workLost);
    }
}

} // namespace

bool YStmt::InterruptWaitingCall(const void* handle)
{
    YStmt* statement = LiveStmt(handle);
    YConnect* connection = statement ? statement->connection_ : nullptr;
    if (!connection)
        return false;
    std::shared_ptr<std::recursive_mutex> lock = connection->callLock;
    // Until the call holding the connection is this statement's and has sent
    // its request, or the connection is free again. A call of another
    // statement that keeps it longer is waited for as any call is.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < giveUp) {
        std::unique_lock<std::recursive_mutex> turn(*lock, std::try_to_lock);
        if (turn.owns_lock())
            return false;
        YComm* conversation = connection->Conversation();
        if (conversation && conversation->Interrupt(statement))
            return true;
        std::this_thread::yield();
    }
    return false;
}

SQLRETURN YStmt::Cancel()
{
    if (!(state & kAsyncPending))
        return FreeStmt(SQL_CLOSE, 0);
    YConnect* busy = connection_;
    if (busy->protocolLevel < kCancelLevel)
        return SQL_SUCCESS;
    std::unique_ptr<YConnect> second = SignOnBeside(*busy);
    env_->SetCurrentHandle(this);
    if (!second || !EndJobOf(*busy, *second)) {
        env_->SetCurrentHandle(this);
        env_->PostError(stmtmsg::CancelFailed, 1, false, 0, Log(), 0);
        if (second)
            second->Disconnect(1);
        return SQL_ERROR;
    }
    env_->SetCurrentHandle(this);
    // Ending the job rolls back what it had not committed: the cancelled
    // call says so when the application calls it again.
    bool workLost = (busy->state & YConnect::kWorkPending) != 0;
    YConnect* replacement = second.release();
    // This statement's call, pending, ends as cancelled at its next poll.
    MoveStatements(*busy, *replacement, workLost);
    replacement->state |= YConnect::kAllocated;
    if (ConnectionRegistry* registry = DriverRegistry())
        registry->ReplaceHandleConnection(busy, replacement);
    delete busy;
    return SQL_SUCCESS;
}
