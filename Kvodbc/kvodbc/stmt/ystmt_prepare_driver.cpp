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

std::string SymbolOf(Ast* tree, int type)
{
    Ast* node = tree->findRef(type, 0);
    return node ? node->symbol() : std::string();
}

// A driver text with its %1s replaced by the name.
std::string WithName(int32_t id, const std::string& name)
{
    std::string text = LoadDriverText(id);
    size_t at = text.find("%1s");
    return at == std::string::npos ? text + " " + name : text.replace(at, 3, name);
}

} // namespace

// One request sent and its reply read at once; -1 with 2026 (or the given
// message and text) when the host failed without a message of its own.
SQLRETURN YStmt::RunRequest(YCmdObject& request, int32_t failure, const std::string& failureText)
{
    if (TakeCancel())
        return SQL_ERROR;
    request.SetTranslator(connection_->Translator());
    request.Execute(Log());
    uint32_t status = request.Status();
    if (status & (YCmdObject::kErrorFiled | YCmdObject::kExchangeFailed)) {
        if (env_->ErrorCount(this) == 0 && failure != 0)
            env_->PostErrorWithText(failure, failureText.c_str(), Log());
        else if (env_->ErrorCount(this) == 0)
            env_->PostError(stmtmsg::HostFailed, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    return (status & YCmdObject::kWarning) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN YStmt::Answered(SQLRETURN result)
{
    if (result != SQL_ERROR)
        state |= kPrepared | kExecuted;
    return result;
}

SQLRETURN YStmt::RunHostCommand(Ast*)
{
    env_->SetVariableById(127, 0, true);
    YCmdCommand command(env_, Conversation());
    command.commandText.Assign(text);
    return Answered(RunRequest(command));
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
        if (!env_->MatchTransactionName(nullptr, false))
            return Answered(SQL_SUCCESS);
    }
    std::unique_ptr<YCmdObject> request;
    if (kind == sqlnode::StmtCommit)
        request = std::make_unique<YCmdCommit>(env_, Conversation());
    else
        request = std::make_unique<YCmdRollback>(env_, Conversation());
    SQLRETURN result = RunRequest(*request);
    if (result == SQL_ERROR)
        return result;
    connection_->state &= ~YConnect::kWorkPending;
    state &= ~kReady;
    return Answered(result);
}

SQLRETURN YStmt::RunConnect(Ast* tree)
{
    env_->SetVariableById(127, 0, true);
    YCmdConnect connect(env_, Conversation());
    connect.database.Assign(SymbolOf(tree, sqlnode::ProcDatabase).c_str());
    connect.user.Assign(SymbolOf(tree, sqlnode::UserName).c_str());
    connect.password.Assign(SymbolOf(tree, sqlnode::Password).c_str());
    SQLRETURN result = RunRequest(connect);
    if (result == SQL_ERROR)
        return result;
    if (connect.database.Length() > 0) {
        connection_->databaseName.Assign(connect.database);
    } else {
        char name[256] = {};
        bool known = connection_->GetServerValue(226, name, sizeof name);
        connection_->databaseName.Assign(known ? name : "Default DataBase");
    }
    if (connect.user.Length() > 0)
        connection_->userId.Assign(connect.user);
    return Answered(result);
}

SQLRETURN YStmt::SwitchCollection(Ast* tree)
{
    env_->SetVariableById(127, 0, true);
    std::string name = SymbolOf(tree, sqlnode::CollectionOfUse);
    return Answered(SetNamedValue(LoadDriverText(221), name));
}

SQLRETURN YStmt::RunSet(Ast* tree)
{
    env_->SetVariableById(127, 0, true);
    if (kind != sqlnode::StmtSetVariable) {
        if (env_->SetVariable(LoadDriverText(126).c_str(), text.Text(), true))
            return Answered(SQL_SUCCESS);
        env_->PostErrorWithText(stmtmsg::SetValueFailed, WithName(stmtmsg::SetValueFailed, LoadDriverText(126)).c_str(),
                                Log());
        return SQL_ERROR;
    }
    YString name(SymbolOf(tree, sqlnode::DriverVariable).c_str());
    name.ToUpper();
    std::string value = SymbolOf(tree, sqlnode::VariableValue);
    YString unquoted(value.c_str());
    unquoted.Unquote('\'');
    if (env_->HasVariable(name.Text())) {
        if (env_->SetVariable(name.Text(), unquoted.Text(), false))
            return Answered(SQL_SUCCESS);
        env_->PostErrorWithText(stmtmsg::SetValueFailed, WithName(stmtmsg::SetValueFailed, name.Text()).c_str(), Log());
        return SQL_ERROR;
    }
    if (strcasecmp(name.Text(), LoadDriverText(220).c_str()) == 0)
        return Answered(SetAutoCommit(unquoted.Text()));
    if (strcasecmp(name.Text(), LoadDriverText(136).c_str()) == 0)
        return Answered(SetCommitLevel(unquoted.Text()));
    if (strcasecmp(name.Text(), LoadDriverText(481).c_str()) == 0)
        return Answered(SetCommitmentLevelWord(unquoted.Text()));
    if (strcasecmp(name.Text(), LoadDriverText(483).c_str()) == 0)
        return Answered(SetCommitMode(unquoted.Text()));
    // Two settings that live in the driver alone: no request.
    if (strcasecmp(name.Text(), LoadDriverText(225).c_str()) == 0) {
        connection_->SetConnectOption(SQL_MAX_LENGTH, static_cast<uintptr_t>(std::max(0L, std::atol(unquoted.Text()))));
        env_->SetCurrentHandle(this);
        return Answered(SQL_SUCCESS);
    }
    if (strcasecmp(name.Text(), LoadDriverText(494).c_str()) == 0) {
        bool on = std::atoi(unquoted.Text()) != 0 || strcasecmp(unquoted.Text(), LoadDriverText(173).c_str()) == 0;
        connection_->settings.flags = on ? (connection_->settings.flags | YConnect::kBlockInsert)
                                         : (connection_->settings.flags & ~YConnect::kBlockInsert);
        return Answered(SQL_SUCCESS);
    }
    return Answered(SetNamedValue(name.Text(), unquoted.Text()));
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
    SQLRETURN result = SetNamedValue(LoadDriverText(220), value);
    if (result != SQL_ERROR && on)
        connection_->settings.flags |= YConnect::kAutoCommit;
    else if (result != SQL_ERROR)
        connection_->settings.flags &= ~YConnect::kAutoCommit;
    return result;
}

// A server value by name: read it, give the returned field the new value
// and send it back.
SQLRETURN YStmt::SetNamedValue(const std::string& name, const std::string& value)
{
    YCmdGetValue get(env_, Conversation());
    get.name.Assign(name.c_str());
    SQLRETURN got = RunRequest(get, stmtmsg::GetValueFailed, WithName(stmtmsg::GetValueFailed, name));
    std::unique_ptr<YRecord> record(got == SQL_ERROR ? nullptr : get.TakeFirstRecord());
    YField* field = record && record->NextRow() ? record->Field(1) : nullptr;
    if (!field) {
        if (got != SQL_ERROR)
            env_->PostErrorWithText(stmtmsg::GetValueFailed, WithName(stmtmsg::GetValueFailed, name).c_str(), Log());
        return SQL_ERROR;
    }
    field->SetString(value.c_str());
    YCmdSetValue set(env_, Conversation());
    set.name.Assign(name.c_str());
    set.value = field;
    SQLRETURN result = RunRequest(set, stmtmsg::SetValueFailed, WithName(stmtmsg::SetValueFailed, name));
    if (result == SQL_ERROR)
        return result;
    if (strcasecmp(name.c_str(), LoadDriverText(221).c_str()) == 0) {
        connection_->defaultCollection.Assign(value.c_str());
        parser_.setDefaultCollection(value);
    }
    return result;
}
