// Signing on: the conversation, the initialize request and the reading of
// its reply; and the get-value requests the connection makes on its own.
#include "yconnect.h"

#include "driverstate.h"
#include "languagelibrary.h"
#include "yappc.h"
#include "yappcrouter.h"
#include "ycommands.h"
#include "yenv.h"
#include "yfield.h"
#include "ynumeric.h"
#include "yrecord.h"
#include "yrouterlist.h"
#include "ystmt.h"
#include "ytcpip.h"
#include "ytcprouter.h"
#include "yxlate.h"

#include <kvsubfile/DulSubFileCore.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

YString Upper(const char* text)
{
    YString s(text ? text : "");
    s.ToUpper();
    return s;
}

} // namespace

// Returns 0 once the initialize request is out and -1 when the conversation reports an error, with
// the diagnostic already filed in env_. The outcome of the sign-on itself is not known here: the
// request runs in kDeferReply mode, and ReadSignOnResults must follow to read the status, the
// protocol level and the server's values.
int YConnect::SignOn(const char* system, const char* user, const char* pwd, int16_t commitmentLevel,
                     uint32_t flagWord, uint16_t mode, double protocol, const char* newPwd)
{
    MakeCurrent();
    YString systemUpper = Upper(system), userUpper = Upper(user), pwdUpper = Upper(pwd), newUpper = Upper(newPwd);
    // The pointer is cleared as soon as the old conversation is gone, so nothing can reach the
    // deleted object while its successor is being built.
    delete comm_;
    comm_ = nullptr;
    YRouter* router = YRouterList::Create(settings.routerKind);
    // Both static casts are unchecked, so Create and UsesTcpIp must agree on which router kinds
    // are TCP/IP ones.
    if (YRouterList::UsesTcpIp(settings.routerKind))
        comm_ = new YTcpIp(static_cast<YTcpRouterBase*>(router), tcpHost.Text(), tcpPort, receiveBufferSize);
    else
        comm_ = new YAppc(static_cast<YAppcRouter*>(router), systemUpper.Text(),
                          (LoadDriverText(9) + "." + hostProgram.Text()).c_str(), modeName.Text(), localName.Text(),
                          localProgram.Text());
    // A constructor returns no result, so the new object is asked for its error. It stays in comm_
    // after a failure because PostConversationError reads the text from it; the next SignOn
    // deletes it.
    if (comm_->GetError()) {
        PostConversationError();
        return -1;
    }
    comm_->SetTag(static_cast<int32_t>(conversationTag));
    ApplyReplyTimeout(true);
    systemName = systemUpper;
    // For a conversation that is already open, neither the commitment level nor the initialize
    // request is sent, and settings.commitmentLevel keeps its earlier value.
    if (comm_->IsOpen())
        return 0;
    // RecordSessionDefaults later derives the default isolation from this value, so it has to be
    // stored before the reply is read.
    settings.commitmentLevel = commitmentLevel;
    comm_->Open(userUpper.Text(), pwdUpper.Text());
    if (comm_->GetError()) {
        PostConversationError();
        return -1;
    }
    // This goes ahead of the initialize request on the same conversation; level 0 sends nothing.
    if (commitmentLevel != 0)
        SendCommitmentLevel(commitmentLevel);
    YCmdInitialize init(env_, comm_);
    init.SetProtocolLevel(protocol);
    init.SetServerValue(mode);
    init.flagWord = flagWord;
    // Mode 1 forces 0 whatever the flags say. In another mode the switch is 1 only with
    // kUpdatesPermitted set, and that is the flag as it stood before ReadServerValues may add it.
    init.updateSwitch = mode == 1 ? 0 : (settings.flags & kUpdatesPermitted) ? 1 : 0;
    init.applicationName.Assign(applicationName);
    init.applicationVersion.Assign(applicationVersion);
    init.user.Assign(userUpper);
    init.password.Assign(pwdUpper);
    init.newPassword.Assign(newUpper);
    init.workstationId.Assign(DriverWorkstationId());
    init.SetMode(YCmdObject::kDeferReply);
    init.SetTranslator(YDefaultXlate());
    init.Execute(GetLog());
    // An allocation failure files 2050 but does not end the sign-on by itself; the GetError test
    // below decides the result.
    if (comm_->TakeAllocateFailure())
        env_->PostError(2050, 1, false, 0, GetLog(), 0);
    if (comm_->GetError()) {
        PostConversationError();
        return -1;
    }
    return 0;
}

// Needs a conversation in comm_, even a failed one, since the message text comes from it.
void YConnect::PostConversationError()
{
    char text[512];
    comm_->GetErrorText(text, sizeof text);
    env_->PostErrorWithText(2094, text, GetLog());
}

void YConnect::SendCommitmentLevel(int16_t level)
{
    // The request holds only the address of this value, so it is declared first and outlives the
    // request.
    YShort value(kTypeHostNumber);
    value.SetShort(level);
    YCmdSetValue set(env_, comm_);
    set.name.Assign(LoadDriverText(136).c_str());
    set.value = &value;
    set.SetMode(YCmdObject::kDoNotSend);
    set.SetTranslator(YDefaultXlate());
    set.Execute(GetLog());
}

// Checks the reply completely before touching the connection: on -1 the protocol level and the
// server values are still the earlier ones. After that the order matters, because the later steps
// look things up in serverValues_.
int YConnect::ReadSignOnResults()
{
    YCmdResults results(env_, comm_);
    results.SetTranslator(YDefaultXlate());
    results.Execute(GetLog());
    uint32_t status = results.Status();
    if (status & YCmdObject::kExchangeFailed) {
        env_->PostError(2016, 1, false, 0, GetLog(), 0);
        return -1;
    }
    if (!(status & YCmdObject::kServerAttributes) || (status & YCmdObject::kErrorFiled)) {
        env_->PostError(2016, 2, false, 0, GetLog(), 0);
        return -1;
    }
    // The margin lets through a level that falls just short of 1.4 in floating point: 1.3995
    // becomes 1.4004 and passes, while 1.399 becomes 1.3999 and is refused.
    if (results.ProtocolLevel() + 0.0009 < 1.4) {
        env_->PostErrorWithText(2094, LoadDriverText(934).c_str(), GetLog());
        return -1;
    }
    protocolLevel = results.ProtocolLevel();
    // The old list must be freed before the pointer is overwritten. The detached list then belongs
    // to the connection, and ClearServerValues deletes it with its fields.
    ClearServerValues();
    serverValues_ = results.DetachValues();
    ReadServerValues();
    UpdateValueAddedEnvironment();
    int16_t allowDml = 0;
    // An absent attribute leaves dmlAllowed alone. A zero one only clears dmlAllowed; the
    // commitment settings are not taken back.
    if (GetAttributeShort("AllowDML", &allowDml)) {
        dmlAllowed = allowDml;
        if (allowDml) {
            settings.flags |= kCommitmentControl;
            settings.marks1 |= 0x0800;
            settings.commitMode = 1;
        }
    }
    RecordSessionDefaults();
    BuildCatalogCacheName();
    internal_ = AddInternalStatement();
    return 0;
}

void YConnect::ReadServerValues()
{
    GetServerText(137, serverLevelText);
    // Empty text gives 0, which GetServerLevel takes as not yet known.
    serverLevel = std::atof(serverLevelText.Text());
    int16_t n = 0;
    // A value the connection already has wins: with hostCcsid at 37, a server value of 500 is
    // ignored. The next test treats hostValue232 the same way.
    if (settings.hostCcsid == 0 && GetServerShort(223, &n))
        settings.hostCcsid = n;
    if (hostValue232 == 0 && GetServerShort(232, &n))
        hostValue232 = n;
    if (GetServerShort(480, &n) && n == 1)
        settings.flags |= kUpdatesPermitted;
    serverSwitch235 = GetServerShort(235, &n) && n != 0;
    serverSwitch236 = GetServerShort(236, &n) && n != 0;
    serverSwitch237 = GetServerShort(237, &n) && n != 0;
    // Unlike kUpdatesPermitted above, which is only ever added here, this flag follows the server
    // both ways; an absent value leaves it alone.
    if (GetServerShort(141, &n))
        settings.flags = n ? (settings.flags | kUsesLibraryLists) : (settings.flags & ~kUsesLibraryLists);
    if (GetAttributeShort("ValueAddedEnvType", &n))
        valueAddedType = n;
    GetServerText(233, hostValue233);
    GetServerText(221, defaultCollection);
    // From here on the member is the only copy, as a search of the list no longer finds the value.
    // The copy must therefore come before the removal.
    RemoveServerValue(221);
    GetServerText(226, databaseName);
    RemoveServerValue(226);
}

// Brings the list into line with valueAddedType. Type 1 gets a field holding 1 even if the server
// sent none; with another type, an attribute the server did send is removed.
void YConnect::UpdateValueAddedEnvironment()
{
    int16_t type = 0;
    bool present = GetAttributeShort("ValueAddedEnvType", &type);
    if (present)
        valueAddedType = type;
    if (valueAddedType == 1) {
        YField* field = FindServerValue(kValueAddedEnvironmentName);
        if (!field) {
            field = new YShort(kTypePcNumber);
            field->SetName(kValueAddedEnvironmentName);
            // The list can be missing here. Once added, the field is owned by it and is freed by
            // ClearServerValues.
            if (!serverValues_)
                serverValues_ = new YList(1, 10, 10);
            serverValues_->Add(field);
        }
        field->SetShort(1);
    } else if (present) {
        RemoveServerValue("ValueAddedEnvType");
    }
}

int YConnect::RecordSessionDefaults()
{
    // Level 2 gives 4, level 1 gives 2 and the rest give 1.
    defaultIsolation = settings.commitmentLevel == 2 ? 4 : settings.commitmentLevel == 1 ? 2 : 1;
    // The bit is only added, so a later call without kReadOnly does not clear it.
    readOnlyAtSignOn |= settings.flags & kReadOnly;
    return 0;
}

// The user and suffix come from the server: anything that could leave the
// catalog folder is replaced.
void YConnect::BuildCatalogCacheName()
{
    YString user, suffix;
    GetServerText(227, user);
    GetServerText(240, suffix);
    // At most ten characters of the user, then "32." and up to three of the suffix: user ALPHA
    // without a suffix gives ALPHA32.CCF.
    std::string name = std::string(user.Text()).substr(0, 10) + "32." +
                       (suffix.Length() ? std::string(suffix.Text()).substr(0, 3) : std::string("CCF"));
    // A slash would lead into another folder, and a null character would cut the path short in
    // c_str().
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    // Only a leading pair of dots matters: "..AB32.CCF" becomes "_.AB32.CCF".
    if (name.rfind("..", 0) == 0)
        name[0] = '_';
    std::string folder = DriverCatalogFolder();
    if (folder.empty()) {
        settings.catalogFile.Assign("");
        return;
    }
    // No separator is added, so the folder text has to end with one.
    std::string path = folder + name;
    settings.catalogFile.Assign(path.c_str());
    // The reset of the first driver instance leaves a container alone that a
    // process started before it still has attached.
    if (TakeCatalogCacheReset())
        DulSubFileCore::RemoveUnattached(path.c_str());
}

// Returns null when memory runs out or the list refuses the statement, which is then deleted here.
YStmt* YConnect::AddInternalStatement()
{
    auto* statement = new (std::nothrow) YStmt(env_, this);
    if (statement && statements_.Add(statement))
        return statement;
    delete statement;
    return nullptr;
}

// Asks the server over the conversation, whereas GetAttribute searches the values kept from
// sign-on. On false, a usable buffer holds empty text, which GetLibraryList relies on as it
// ignores the result.
bool YConnect::GetServerValue(int32_t textId, char* buffer, int32_t size)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    if (!comm_)
        return false;
    YCmdGetValue get(env_, comm_);
    get.name.Assign(LoadDriverText(textId).c_str());
    get.SetTranslator(xlate_ ? xlate_ : YDefaultXlate());
    get.Execute(GetLog());
    if (!(get.Status() & YCmdObject::kRowsInRecord))
        return false;
    std::unique_ptr<YRecord> record(get.TakeFirstRecord());
    if (!record || !record->NextRow() || !record->Field(1))
        return false;
    record->Field(1)->GetText(buffer, size);
    return true;
}

// Asks the server only while the level is 0, and falls back on driver text 31 when no answer
// comes. Text such as "5.40" gives 5.4.
double YConnect::GetServerLevel()
{
    if (serverLevel != 0)
        return serverLevel;
    char text[12];
    if (!GetServerValue(137, text, sizeof text))
        LoadDriverString(31, text, sizeof text);
    serverLevelText.Assign(text);
    serverLevel = std::atof(text);
    return serverLevel;
}

// Returns -1 without asking while a statement is active or the conversation reports busy. An empty
// answer still returns 0, but the next call asks again because only non-empty text counts as read.
int YConnect::GetLibraryList()
{
    if (libraryListText.Length() > 0)
        return 0;
    if (HasActiveStatement() || (comm_ && comm_->TakeBusyFailure()))
        return -1;
    std::vector<char> text(32768);
    GetServerValue(239, text.data(), static_cast<int32_t>(text.size()));
    libraryListText.Assign(text.data());
    return 0;
}
