// SQLPrepare: the text is parsed and classified by the statement's parser,
// then prepared on the host with its rebuilt text, serialised tree and
// table references; the host may ask for further texts to be parsed.
#include "ystmt.h"

#include "ast.h"
#include "connectdialogs.h"
#include "sqlnodes.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "ystmt_kinds.h"
#include "ystmt_messages.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace {

constexpr int32_t kMaxTextLength = 32740;
// Entries of a serialised tree that still fit a request of 32760 bytes.
constexpr int kMaxTreeEntries = 3276;

} // namespace

void YStmt::ConfigureParser()
{
    const YConnectSettings& s = connection_->settings;
    parser_.setOwner(this);
    parser_.setYearWindow((s.marks2 & 0x8000) != 0, s.yearWindow);
    parser_.setZeroDateConversion(s.zeroDateMode);
    parser_.setHostLevel402(connection_->serverLevel >= 4.02 - 0.0009);
    ConfigureRewriting();
}

// The parse may read the server's catalog through the internal statement:
// while another statement's call waits for its reply, that request would
// read it, so the call is refused first, as its admission would refuse it.
bool YStmt::RefuseBeforeParse()
{
    if (!AnotherCallWaits())
        return false;
    env_->PostError(stmtmsg::Sequence, 1, false, 0, Log(), 0);
    return true;
}

SQLRETURN YStmt::ParseText(const char* sql, int32_t length)
{
    ConfigureParser();
    int32_t message = 0;
    // A terminated text is measured only up to the first length refused, so
    // that a longer one is refused whole rather than cut and run in part.
    if (sql && length == SQL_NTS)
        length = static_cast<int32_t>(strnlen(sql, kMaxTextLength));
    if (length >= kMaxTextLength)
        message = stmtmsg::TextTooLong;
    else if (!sql)
        message = stmtmsg::InvalidArgument;
    if (message == 0 && length <= 0)
        message = stmtmsg::BadLength;
    if (message != 0) {
        env_->PostError(message, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    PromptForLibraryList(sql, length);
    sourceText_.Assign(sql, length);
    parser_.setBuffer(sql, length);
    return ParseOutcome(true);
}

// A data source that asks for it lets the user choose the current library
// before a statement that names *CURLIB or *LIBL; without a display nothing
// is shown and the statement runs with the library it has.
void YStmt::PromptForLibraryList(const char* sql, int32_t length)
{
    if (!connection_->settings.libraryPrompt)
        return;
    std::string upper(sql, size_t(length));
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper.find("*CURLIB") == std::string::npos && upper.find("*LIBL") == std::string::npos)
        return;
    if (RunLibraryChoiceDialog(*connection_) == DialogEnd::NotShown)
        return;
    env_->SetCurrentHandle(this);
    parser_.setDefaultCollection(connection_->defaultCollection.Text());
}

// The outcome of the last parse: its diagnostic, and whether one statement came out.
SQLRETURN YStmt::ParseOutcome(bool singleStatement)
{
    switch (parser_.errorState()) {
    case 0:
        if (!singleStatement || parser_.numStmts() == 1)
            return SQL_SUCCESS;
        env_->PostErrorAppending(stmtmsg::GeneralError, stmttext::MoreThanOneStatement, Log());
        return SQL_ERROR;
    case 1: env_->PostError(stmtmsg::OutOfMemory, 1, false, 0, Log(), 0); return SQL_ERROR;
    case 2: env_->PostErrorWithText(stmtmsg::SyntaxError, parser_.getErrorText(), Log()); return SQL_ERROR;
    case 4: env_->PostError(stmtmsg::AccessViolation, 1, false, 0, Log(), 0); return SQL_ERROR;
    default: env_->PostError(stmtmsg::GeneralError, 1, false, 0, Log(), 0); return SQL_ERROR;
    }
}

SQLRETURN YStmt::ClassifyStatement(Ast** tree, bool* cacheable, int16_t* statementKind)
{
    *tree = parser_.removeStmt(0);
    if (!*tree) {
        env_->PostError(stmtmsg::GeneralError, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    *statementKind = static_cast<int16_t>((*tree)->type());
    *cacheable = MayBeCached(*statementKind);
    ConvertLiteralsToParameters(*cacheable, *tree);
    InvalidateAfterCatalogChange(*tree, *statementKind);
    if (stmtkind::IsPositioned(*statementKind) && !NameCursorOnHost(*tree))
        return SQL_ERROR;
    std::string translated;
    (*tree)->getStr(translated);
    text.Assign(translated.c_str());
    return SQL_SUCCESS;
}

// A positioned UPDATE or DELETE names the cursor of another statement; on
// the host that cursor is called "C" and its statement number.
bool YStmt::NameCursorOnHost(Ast* tree)
{
    Ast* name = tree->findRef(sqlnode::CursorName, 0);
    int16_t number = 0;
    if (!name || !connection_->FindCursor(name->symbol().c_str(), &number)) {
        env_->PostError(stmtmsg::NoOpenCursor, 1, false, 0, Log(), 0);
        return false;
    }
    std::string host = "C" + std::to_string(number);
    name->setSymbol(host, name->type(), name->space());
    return true;
}

SQLRETURN YStmt::PrepareText(const char* sql, int32_t length)
{
    if (Resuming(kFnPrepare)) {
        // The ended prepare is cached and its literals filled, as a waited one is.
        SQLRETURN resumed = Prepare(nullptr, kind);
        if (resumed != SQL_STILL_EXECUTING)
            RegisterInCache(MayBeCached(kind));
        return resumed;
    }
    if (RefuseBeforeParse())
        return SQL_ERROR;
    SQLRETURN parsed = ParseText(sql, length);
    if (parsed != SQL_SUCCESS && parsed != SQL_SUCCESS_WITH_INFO)
        return parsed;
    Ast* tree = nullptr;
    bool cacheable = false;
    int16_t statementKind = 0;
    SQLRETURN result = ClassifyStatement(&tree, &cacheable, &statementKind);
    std::unique_ptr<Ast> owned(tree);
    if (result == SQL_ERROR)
        return result;
    if (cacheable && FindInCache(true)) {
        // The handle may have run another kind of statement before.
        kind = statementKind;
        state |= kPrepared;
    } else {
        result = Prepare(tree, statementKind);
    }
    if (stmtkind::IsCall(statementKind) && result != SQL_ERROR)
        text.Assign(sql, length == SQL_NTS ? static_cast<int32_t>(strlen(sql)) : length);
    if (result != SQL_STILL_EXECUTING)
        RegisterInCache(cacheable);
    return result;
}

SQLRETURN YStmt::Prepare(Ast* tree, int16_t statementKind)
{
    bool resuming = Resuming(kFnPrepare);
    if (!Admit(kFnPrepare, kReady))
        return SQL_ERROR;
    if (resuming)
        return PrepareCore(nullptr, statementKind);
    std::string translated;
    tree->getStr(translated);
    text.Assign(translated.c_str());
    LogStatementText(tree);
    int32_t message = stmtkind::CannotBePrepared(statementKind) ? stmtmsg::CannotPrepare
                      : (state & kCursorOpen)                   ? stmtmsg::CursorState
                                                                : 0;
    if (message != 0) {
        env_->PostError(message, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    return PrepareCore(tree, statementKind);
}

// tree null: resumes a prepare whose request was sent by an earlier call.
SQLRETURN YStmt::PrepareCore(Ast* tree, int16_t statementKind)
{
    if (stmtkind::IsCall(tree ? statementKind : kind))
        return RunCall(tree, true);
    if (tree) {
        if ((connection_->settings.flags & YConnect::kReadOnly) && stmtkind::RefusedReadOnly(statementKind)) {
            env_->PostErrorAppending(stmtmsg::GeneralError, stmttext::ReadOnlyConnection, Log());
            return SQL_ERROR;
        }
        if (!SendPrepare(tree, statementKind))
            return SQL_ERROR;
        if (options & kAsync) {
            state |= kAsyncPending;
            return SQL_STILL_EXECUTING;
        }
    }
    if (TakeCancel())
        return SQL_ERROR;
    bool binary = (connection_->settings.flags & YConnect::kBlockInsert) != 0;
    SQLRETURN reply = AwaitReply(binary ? 0x8 : 0);
    if (reply == SQL_SUCCESS)
        reply = ParseOnDemand(binary ? 0x8 : 0);
    if (reply == SQL_STILL_EXECUTING)
        return reply;
    state &= ~kAsyncPending;
    return reply == SQL_ERROR ? SQL_ERROR : TakePrepareReply();
}

// The prepare request itself, after the statement gives up what it held.
bool YStmt::SendPrepare(Ast* tree, int16_t statementKind)
{
    delete describedParameters;
    describedParameters = nullptr;
    env_->SetVariableById(127, 0, true);
    rowCounter = 0;
    kind = statementKind;
    commitLevelAtPrepare = CommitLevel();
    CloseCursor();
    ReleaseServerStatement();
    serverNumber = connection_->AllocateStatementNumber(stmtkind::IsQuery(statementKind) ? 1 : -1);
    if (serverNumber == 0)
        return false;
    YCmdPrepare prepare(env_, Conversation(), stmtkind::IsQuery(statementKind) ? 19 : 2);
    prepare.statementOption = static_cast<uint16_t>(serverNumber);
    FillPrepareRequest(prepare, tree, stmtkind::SerialisesTree(statementKind));
    SendLast(prepare);
    return !(prepare.Status() & (YCmdObject::kExchangeFailed | YCmdObject::kErrorFiled));
}

// The table references first: building them pads table names in the tree
// as the host's name fields are, and the text and tree offsets follow that.
void YStmt::FillPrepareRequest(YCmdPrepare& request, Ast* tree, bool withTree)
{
    tree->getTableRefList(request.tree, connection_->Translator());
    std::string translated;
    tree->getStr(translated);
    text.Assign(translated.c_str());
    request.statementText.Assign(translated.c_str());
    if (!withTree)
        return;
    request.entries.resize(size_t(kMaxTreeEntries) * 10);
    int count = tree->serializeTree(request.entries.data(), kMaxTreeEntries, true);
    request.entries.resize(size_t(count) * 10);
}

// While the reply asks for SQL text to be parsed, each text goes back
// parsed in a parse-tree request.
SQLRETURN YStmt::ParseOnDemand(uint32_t replyOptions)
{
    while (reply_ && reply_->resultText.Length() > 0 && !(reply_->Status() & YCmdObject::kExchangeFailed)) {
        // A reply that asks for a text is a step of the exchange: its counts are no result's.
        serverCodes_.clear();
        std::string asked = reply_->resultText.Text();
        parser_.setBuffer(asked.c_str(), static_cast<int>(asked.size()));
        if (ParseOutcome(false) != SQL_SUCCESS)
            return SQL_ERROR;
        std::unique_ptr<Ast> tree(parser_.removeStmt(0));
        if (!tree) {
            env_->PostError(stmtmsg::GeneralError, 1, false, 0, Log(), 0);
            return SQL_ERROR;
        }
        YCmdParseTree request(env_, Conversation());
        FillPrepareRequest(request, tree.get(), true);
        SendLast(request);
        if (request.Status() & YCmdObject::kExchangeFailed)
            return SQL_ERROR;
        SQLRETURN reply = AwaitReply(replyOptions);
        if (reply != SQL_SUCCESS)
            return reply;
    }
    return SQL_SUCCESS;
}

// What the host answered to a prepare: the described result and parameters.
SQLRETURN YStmt::TakePrepareReply()
{
    uint32_t status = reply_->Status();
    TakeDescribedRecords();
    if (status & (YCmdObject::kErrorFiled | YCmdObject::kExchangeFailed)) {
        state &= ~kPrepared;
        if (env_->ErrorCount(this) == 0)
            env_->PostError(stmtmsg::HostFailed, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    state |= kPrepared;
    return (status & YCmdObject::kWarning) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

void YStmt::TakeDescribedRecords()
{
    uint32_t status = reply_->Status();
    if (status & YCmdObject::kRecordLayout) {
        delete currentResult;
        currentResult = reply_->TakeFirstRecord();
        if (currentResult)
            state |= kResultDescribed;
    }
    if (status & YCmdObject::kParameterLayout) {
        delete describedParameters;
        describedParameters = reply_->TakeFirstRecord();
        if (describedParameters)
            state |= kDescriptorOnServer;
    }
}
