// Statements the driver answers itself or hands to the host as requests of
// their own: host commands, COMMIT and ROLLBACK, CONNECT, SET and the switch
// of the current collection.
#include "ystmt.h"

#include "ast.h"
#include "languagelibrary.h"
#include "sqlnodes.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "yfield.h"
#include "yrecord.h"
#include "ystmt_messages.h"

#include <algorithm>
#include <cstdlib>
#include <sqlext.h>
#include <memory>
#include <strings.h>

namespace {

// Carries out the statements that Dispatch does not run as ordinary server statements. Most
// methods build a request and give it to Exchange, with a continuation for the work that must wait
// for the reply; some SET names are settled locally without one. Dispatch passes each outcome
// through Answered. An exchange still running is picked up later by ExecuteParsed through
// ResumeExchange, not by calling these methods again, so continuations capture their strings by
// value. SetNamedValue is the shared path for host settings and chains two exchanges, a read and
// then a write.
std::string SymbolOf(Ast* tree, int type)
{
    Ast* node = tree->findRef(type, 0);
    return node ? node->symbol() : std::string();
}

// A driver text with its %1s replaced by the name.
std::string WithName(int32_t id, const std::string& name)
{
    // Only the first placeholder is replaced. With the name X, "Cannot set %1s" gives "Cannot set
    // X", and a text without a placeholder gets a space and the name at its end.
    std::string text = LoadDriverText(id);
    size_t at = text.find("%1s");
    return at == std::string::npos ? text + " " + name : text.replace(at, 3, name);
}

} // namespace

// A statement the driver answered: prepared and executed, once its
// requests have their replies. Their counts are its own, not further
// results for SQLMoreResults.
SQLRETURN YStmt::Answered(SQLRETURN result)
{
    // While a reply is outstanding, the codes and state stay untouched; ExecuteParsed comes back
    // through here with the resumed result.
    if (result == SQL_STILL_EXECUTING)
        return result;
    serverCodes_.clear();
    if (result != SQL_ERROR)
        state |= kPrepared | kExecuted;
    return result;
}

// The text sent is the one ExecuteParsed stored from the tree, so the tree itself is not needed.
SQLRETURN YStmt::RunHostCommand(Ast*)
{
    env_->SetVariableById(127, 0, true);
    YCmdCommand command(env_, Conversation());
    command.commandText.Assign(text);
    return Exchange(command, 0, {}, {});
}

SQLRETURN YStmt::EndTransaction()
{
    env_->SetVariableById(127, 0, true);
    if (!(connection_->settings.flags & YConnect::kCommitmentControl)) {
        env_->PostError(stmtmsg::NotCapable, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    // A named transaction ends on the host only when the environment says so;
    // the statements name none, so only one begun without a name matches.
    if (env_->KeepsNamedTransactions()) {
        if (!env_->TransactionActive()) {
            env_->PostError(stmtmsg::Sequence, 1, false, 0, Log(), 0);
            return SQL_ERROR;
        }
        // When the active transaction does not match, the statement succeeds without sending
        // anything to the host.
        if (!env_->MatchTransactionName(nullptr, false))
            return SQL_SUCCESS;
    }
    // Codes added by the owed closes are dropped, as they do not belong to this statement: 2
    // before and 5 after goes back to 2. The minimum keeps resize from padding the list with zeros
    // should it have become shorter.
    const size_t codes = serverCodes_.size();
    connection_->SendOwedCloses();
    serverCodes_.resize(std::min(codes, serverCodes_.size()));
    std::unique_ptr<YCmdObject> request;
    if (kind == sqlnode::StmtCommit)
        request = std::make_unique<YCmdCommit>(env_, Conversation());
    else
        request = std::make_unique<YCmdRollback>(env_, Conversation());
    return Exchange(*request, 0, {}, [this](SQLRETURN result) {
        connection_->state &= ~YConnect::kWorkPending;
        state &= ~kReady;
        return result;
    });
}

SQLRETURN YStmt::RunConnect(Ast* tree)
{
    env_->SetVariableById(127, 0, true);
    YCmdConnect connect(env_, Conversation());
    connect.database.Assign(SymbolOf(tree, sqlnode::ProcDatabase).c_str());
    connect.user.Assign(SymbolOf(tree, sqlnode::UserName).c_str());
    connect.password.Assign(SymbolOf(tree, sqlnode::Password).c_str());
    // Copied out because the request is local and may be gone when the continuation runs.
    std::string database = connect.database.Text(), user = connect.user.Text();
    return Exchange(connect, 0, {}, [this, database, user](SQLRETURN result) -> SQLRETURN {
        // With no database named, the connection takes the name the server reports, or a fixed
        // default if that cannot be read. A missing user leaves userId as it was.
        if (!database.empty()) {
            connection_->databaseName.Assign(database.c_str());
        } else {
            char name[256] = {};
            bool known = connection_->GetServerValue(226, name, sizeof name);
            connection_->databaseName.Assign(known ? name : "Default DataBase");
        }
        if (!user.empty())
            connection_->userId.Assign(user.c_str());
        return result;
    });
}

// The connection's default collection and the parser's are updated inside SetNamedValue, after the
// host's reply to the write.
SQLRETURN YStmt::SwitchCollection(Ast* tree)
{
    env_->SetVariableById(127, 0, true);
    std::string name = SymbolOf(tree, sqlnode::CollectionOfUse);
    return SetNamedValue(LoadDriverText(221), name);
}

SQLRETURN YStmt::RunSet(Ast* tree)
{
    env_->SetVariableById(127, 0, true);
    // Other kinds are not split into name and value: the whole statement text becomes the value of
    // one environment variable.
    if (kind != sqlnode::StmtSetVariable) {
        if (env_->SetVariable(LoadDriverText(126).c_str(), text.Text(), true))
            return SQL_SUCCESS;
        env_->PostErrorWithText(stmtmsg::SetValueFailed, WithName(stmtmsg::SetValueFailed, LoadDriverText(126)).c_str(),
                                Log());
        return SQL_ERROR;
    }
    YString name(SymbolOf(tree, sqlnode::DriverVariable).c_str());
    name.ToUpper();
    std::string value = SymbolOf(tree, sqlnode::VariableValue);
    YString unquoted(value.c_str());
    unquoted.Unquote('\'');
    // Environment variables are tried first, so one of the same name hides the connection settings
    // below. A name that nothing here recognises goes to the host, in upper case and with its
    // value unquoted.
    if (env_->HasVariable(name.Text())) {
        if (env_->SetVariable(name.Text(), unquoted.Text(), false))
            return SQL_SUCCESS;
        env_->PostErrorWithText(stmtmsg::SetValueFailed, WithName(stmtmsg::SetValueFailed, name.Text()).c_str(), Log());
        return SQL_ERROR;
    }
    if (strcasecmp(name.Text(), LoadDriverText(220).c_str()) == 0)
        return SetAutoCommit(unquoted.Text());
    if (strcasecmp(name.Text(), LoadDriverText(136).c_str()) == 0)
        return SetCommitLevel(unquoted.Text());
    if (strcasecmp(name.Text(), LoadDriverText(481).c_str()) == 0)
        return SetCommitmentLevelWord(unquoted.Text());
    if (strcasecmp(name.Text(), LoadDriverText(483).c_str()) == 0)
        return SetCommitMode(unquoted.Text());
    // Two settings that live in the driver alone: no request.
    if (strcasecmp(name.Text(), LoadDriverText(225).c_str()) == 0) {
        // Negative or non-numeric values become 0: "200" gives 200, while "-5" and "abc" give 0.
        connection_->SetConnectOption(SQL_MAX_LENGTH, static_cast<uintptr_t>(std::max(0L, std::atol(unquoted.Text()))));
        env_->SetCurrentHandle(this);
        return SQL_SUCCESS;
    }
    if (strcasecmp(name.Text(), LoadDriverText(494).c_str()) == 0) {
        bool on = std::atoi(unquoted.Text()) != 0 || strcasecmp(unquoted.Text(), LoadDriverText(173).c_str()) == 0;
        connection_->settings.flags = on ? (connection_->settings.flags | YConnect::kBlockInsert)
                                         : (connection_->settings.flags & ~YConnect::kBlockInsert);
        return SQL_SUCCESS;
    }
    return SetNamedValue(name.Text(), unquoted.Text());
}

// AUTOCOMMIT: on only with commitment control; the connection follows the
// host, so that uncommitted work is known as such.
SQLRETURN YStmt::SetAutoCommit(const std::string& value)
{
    bool on = std::atoi(value.c_str()) != 0 || strcasecmp(value.c_str(), "YES") == 0;
    if (on && !(connection_->settings.flags & YConnect::kCommitmentControl)) {
        env_->PostError(stmtmsg::NotCapable, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    // The flag changes in the continuation, not before sending, so it does not run ahead of the
    // exchange. Switching off needs no commitment control.
    return SetNamedValue(LoadDriverText(220), value, [this, on](SQLRETURN result) {
        if (on)
            connection_->settings.flags |= YConnect::kAutoCommit;
        else
            connection_->settings.flags &= ~YConnect::kAutoCommit;
        return result;
    });
}

// A server value by name: read it, give the returned field the new value
// and send it back; `then` goes on after the host took it.
SQLRETURN YStmt::SetNamedValue(const std::string& name, const std::string& value, AfterReply then)
{
    YCmdGetValue get(env_, Conversation());
    get.name.Assign(name.c_str());
    std::string got = WithName(stmtmsg::GetValueFailed, name);
    return Exchange(get, stmtmsg::GetValueFailed, got, [this, name, value, then, got](SQLRETURN) -> SQLRETURN {
        std::unique_ptr<YRecord> record(LastReply()->TakeFirstRecord());
        // A reply lacking a record, a row or the field counts as a failed read, and nothing is
        // written.
        YField* field = record && record->NextRow() ? record->Field(1) : nullptr;
        if (!field) {
            env_->PostErrorWithText(stmtmsg::GetValueFailed, got.c_str(), Log());
            return SQL_ERROR;
        }
        // The new value goes into the very field the host returned, which belongs to record;
        // record must therefore outlive the Exchange call below.
        field->SetString(value.c_str());
        YCmdSetValue set(env_, Conversation());
        set.name.Assign(name.c_str());
        set.value = field;
        std::string failed = WithName(stmtmsg::SetValueFailed, name);
        return Exchange(set, stmtmsg::SetValueFailed, failed, [this, name, value, then](SQLRETURN result) -> SQLRETURN {
            if (strcasecmp(name.c_str(), LoadDriverText(221).c_str()) == 0) {
                connection_->defaultCollection.Assign(value.c_str());
                parser_.setDefaultCollection(value);
            }
            // Lets a caller chain another setting. SetCommitLevel uses this for level 0: it sets
            // the commit mode first, and its continuation then sends "0" as the level.
            return then ? then(result) : result;
        });
    });
}
