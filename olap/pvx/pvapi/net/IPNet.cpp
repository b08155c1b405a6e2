/*
 * Runs a connection by pumping events until shared state changes. Connect picks a server and
 * repeats Attempt until the socket callbacks have moved state_ to Connected, which takes a
 * readable greeting. SendRequest then writes one request and pumps until collector_, fed by
 * OnData, holds the whole reply. The callbacks merely set flags, feed the collector or show
 * messages; the waiting loops notice and do the closing. A request that fails once sending has
 * begun drops the connection, so Connect must run again before the next one.
 */
#include "IPNet.h"

#include "CancelForm.h"
#include "ConnectionForm.h"
#include "Library.h"
#include "Messages.h"
#include "Pump.h"
#include "PvapiTexts.h"
#include "Registry.h"
#include "WireBytes.h"
#include "pvapi32.h"

#include "KvWinTypes.h"

namespace pvapi {

namespace {
using std::chrono::milliseconds;
} // namespace

TC_IPNetwork::TC_IPNetwork(std::string wantedServer) : wanted_(std::move(wantedServer)) {}

TC_IPNetwork::~TC_IPNetwork()
{
    Disconnect();
}

// inUse_ and the protocol state survive this: ServerInUse still gives the last server, and the key
// and reply are cleared by the next Attempt.
void TC_IPNetwork::Disconnect()
{
    socket_.reset();
    state_ = State::Idle;
    alive_ = false;
    collector_.Reset();
}

int TC_IPNetwork::Connect()
{
    Disconnect();
    inUse_.reset();
    servers_ = LoadServerList(Library().registryBase);
    removed_.clear();
    listChanged_ = false;
    std::string wanted = wanted_;
    for (;;) {
        ServerDefinition chosen;
        const int picked = ChooseServer(wanted, chosen);
        if (picked != 1) {
            AskToSaveChanges();
            return picked;
        }
        const bool callback = Library().callback != nullptr;
        // With a server timeout of 15000 and no callback, three silent attempts last about 48
        // seconds: 15 of waiting and a one-second pause each. With a callback the limit is 60
        // seconds each, five times.
        for (int attempt = 0; attempt < (callback ? 5 : 3) && state_ != State::Connected; ++attempt)
            Attempt(chosen, callback ? milliseconds(60000) : milliseconds(chosen.timeout));
        if (state_ == State::Connected) {
            inUse_ = chosen;
            return 1;
        }
        state_ = State::Failed;
        ShowMessageKind(PvapiString(IDS_NOT_CONTACTED).arg(QString::fromStdString(chosen.name)), PVAPI_MSG_WARNING, BTN_OK);
        if (Library().silent) {
            AskToSaveChanges();
            return 2;
        }
        // Never round again on its own: the user chooses from the list.
        wanted.clear();
    }
}

int TC_IPNetwork::ChooseServer(const std::string& wanted, ServerDefinition& chosen)
{
    if (const ServerDefinition* found = wanted.empty() ? nullptr : FindServer(servers_, wanted)) {
        chosen = *found;
        return 1;
    }
    if (servers_.empty())
        servers_ = LoadServerList(Library().registryBase);
    if (Library().silent || !CanShowWindows())
        return 2;
    TC_IPConnectionForm form(servers_, &removed_);
    const bool accepted = form.DoModal() == IDOK;
    // Edits survive a cancelled dialog through this flag, and AskToSaveChanges offers to store
    // them when Connect gives up.
    listChanged_ = listChanged_ || form.Modified();
    if (!accepted)
        return 2;
    SaveServerList(Library().registryBase, servers_, removed_);
    removed_.clear();
    listChanged_ = false;
    // The list is already saved here, so accepting without a selection keeps the edits although no
    // connection follows.
    if (form.Selected() < 0)
        return -1;
    chosen = servers_[static_cast<size_t>(form.Selected())];
    return 1;
}

// An empty list counts as not loaded, so it is read again on each call until it has entries.
ServerList& TC_IPNetwork::Servers()
{
    if (servers_.empty())
        servers_ = LoadServerList(Library().registryBase);
    return servers_;
}

void TC_IPNetwork::SaveServers(const std::vector<std::string>& removed)
{
    SaveServerList(Library().registryBase, servers_, removed);
    servers_ = LoadServerList(Library().registryBase);
}

void TC_IPNetwork::AskToSaveChanges()
{
    if (listChanged_ && ShowMessageKind(PvapiString(IDS_SAVE_CHANGES), PVAPI_MSG_INFORMATION, BTN_YES | BTN_NO) == MR_YES)
        SaveServerList(Library().registryBase, servers_, removed_);
    listChanged_ = false;
}

// The callbacks belong to one socket object, so every new socket needs them before SConnect.
void TC_IPNetwork::InstallHandlers()
{
    socket_->OnDataAvailable = [this] { OnData(); };
    socket_->OnSessionClosed = [this] { OnClosed(); };
    socket_->OnSessionConnected = [this] { alive_ = true; };
    socket_->OnErrorOccurred = [this](const std::string& text, int) { OnError(text); };
}

bool TC_IPNetwork::Attempt(const ServerDefinition& server, milliseconds wait)
{
    socket_ = std::make_unique<TSockets>();
    state_ = State::SocketReady;
    InstallHandlers();
    packetSize_ = PacketSizeSetting();
    timeout_ = server.timeout;
    // Key, reply and half-collected bytes of an earlier attempt must be gone before this socket's
    // greeting arrives.
    ResetProtocol();
    collector_.Reset();
    alive_ = false;
    socket_->IPAddr = server.address;
    socket_->Port = server.port;
    state_ = socket_->SConnect() ? State::Connecting : State::Failed;
    const Clock::time_point deadline = Clock::now() + wait;
    while (state_ == State::Connecting && Clock::now() < deadline)
        PumpOnce(socket_.get(), deadline);
    if (state_ == State::Connected)
        return true;
    socket_.reset();
    // Events are still served during this pause before the next attempt.
    PumpUntil(nullptr, Clock::now() + milliseconds(1000));
    return false;
}

void TC_IPNetwork::OnData()
{
    std::string buffer(static_cast<size_t>(packetSize_), '\0');
    const ssize_t got = socket_->SReceive(buffer.data(), buffer.size());
    if (got <= 0)
        return;
    alive_ = true;
    collector_.Feed(buffer.data(), static_cast<size_t>(got));
    // TakeBody empties the collector just for the greeting; once connected, a finished reply stays
    // there for AwaitReply.
    if (state_ == State::Connecting && collector_.Done() && ReadGreeting(collector_.TakeBody()))
        state_ = State::Connected;
}

void TC_IPNetwork::OnClosed()
{
    alive_ = false;
    ShowMessageCaption(PvapiString(IDS_CONNECTION_TERMINATED), PvapiString(IDS_WINSOCK_NOTICE));
}

void TC_IPNetwork::OnError(const std::string& text)
{
    // A failure while connecting is quiet: the new state ends Attempt's loop, and Connect reports
    // once after its last try.
    if (state_ == State::Connecting) {
        state_ = State::Failed;
        return;
    }
    ShowMessageCaption(QString::fromStdString(text), PvapiString(IDS_WINSOCK_ERROR));
}

int TC_IPNetwork::SendRequest(const std::string& stream, bool header, char kind, const std::string& code)
{
    // Any body pointer from GetReply is invalid from here on, even if this request is never sent.
    DropReply();
    const int number = NextRequestNumber();
    const int unasked = socket_ ? socket_->Unasked() : 0;
    if (unasked < 0) {
        OnClosed();
        Disconnect();
    } else if (unasked > 0) {
        // Bytes no request asked for: a late reply is never read as this one's.
        ShowMessageKind(PvapiString(IDS_UNREADABLE), PVAPI_MSG_ERROR, BTN_OK);
        Disconnect();
    }
    if (!socket_ || socket_->Handle() < 0 || !alive_) {
        ShowMessageCaption(PvapiString(IDS_SEND_AFTER_CLOSE), PvapiString(IDS_WINSOCK_ERROR));
        return kSendFailed;
    }
    std::string head;
    if (header) {
        const bool coded = kind != ' ' && !code.empty();
        head = std::string(5, '\0');
        head[0] = 0x04;
        // The length leaves out the five header bytes but counts the prefix of kind, two-character
        // code and DC1. A 100-byte stream with a code announces 104 and sends 109 bytes.
        PutBigEndian32(head, static_cast<uint32_t>(stream.size() + (coded ? 4 : 0)));
        if (coded)
            head += kind + code + kDC1;
    }
    collector_.Reset();
    cancelled_ = false;
    if (!SendAll(head + stream))
        return kSendFailed;
    const int result = AwaitReply();
    return result == 0 ? number : result;
}

// Each packet gets its own deadline of four times the server timeout. With a packet size of 32000,
// 70000 bytes go as 32000, 32000 and 6000.
bool TC_IPNetwork::SendAll(const std::string& bytes)
{
    for (size_t at = 0; at < bytes.size(); at += static_cast<size_t>(packetSize_)) {
        if (!alive_ || !socket_ || socket_->Handle() < 0) {
            ShowMessageCaption(PvapiString(IDS_SEND_AFTER_CLOSE), PvapiString(IDS_WINSOCK_ERROR));
            Disconnect();
            return false;
        }
        const size_t n = std::min(bytes.size() - at, static_cast<size_t>(packetSize_));
        if (!socket_->SSend(bytes.data() + at, n, Clock::now() + milliseconds(4LL * timeout_))) {
            Disconnect();
            return false;
        }
    }
    return true;
}

// A long reply may take any time in total as long as bytes keep coming: a timeout of 15000 allows
// 60 seconds of silence. Cancelling only sets a flag, which the loop sees after the current
// PumpOnce.
int TC_IPNetwork::AwaitReply()
{
    const milliseconds limit(4LL * timeout_);
    if (!Library().silent && CanShowWindows())
        cancelForm_ = std::make_unique<TC_CancelForm>([this] { cancelled_ = true; });
    size_t received = collector_.Received();
    Clock::time_point lastByte = Clock::now();
    bool timedOut = false;
    while ((collector_.Current() == ReplyCollector::State::Waiting ||
            collector_.Current() == ReplyCollector::State::Collecting) &&
           !cancelled_ && alive_ && socket_ && socket_->Handle() >= 0) {
        // The limit runs from the last byte that came.
        if (Clock::now() >= lastByte + limit) {
            timedOut = true;
            break;
        }
        PumpOnce(socket_.get(), lastByte + limit);
        if (collector_.Received() != received) {
            received = collector_.Received();
            lastByte = Clock::now();
        }
    }
    cancelForm_.reset();
    const ReplyCollector::State state = collector_.Current();
    // Completeness is tested first, so a reply that finished just as the user cancelled or the
    // server closed is still delivered.
    if (state == ReplyCollector::State::Complete) {
        SetReply(collector_.TakeBody());
        return 0;
    }
    if (state == ReplyCollector::State::TooLong || state == ReplyCollector::State::Beyond)
        ShowMessageKind(PvapiString(IDS_UNREADABLE), PVAPI_MSG_ERROR, BTN_OK);
    else if (timedOut)
        ShowMessageKind(PvapiString(IDS_NO_ANSWER).arg(limit.count() / 1000.0), PVAPI_MSG_ERROR, BTN_OK);
    // The rest of an abandoned reply could otherwise reach the next request. Disconnect also
    // resets the collector, which is why its state was copied beforehand.
    Disconnect();
    return state == ReplyCollector::State::TooLong ? kUnreadable : kSendFailed;
}

} // namespace pvapi
