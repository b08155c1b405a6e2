/*
 * Loads a transport library at run time and passes a conversation's connect, send, receive and
 * wait calls on to its entry points. The constructor has to load the library, resolve the entries
 * and pass the interface check before AllocEnv will create an environment. Without that
 * environment Connect, Send and Receive fail, and HasData answers false. Failures of these calls
 * meet in RecordSocketError, which turns the library's last code into a message and marks the
 * router disconnected.
 */
#include "ytcprouter.h"

#include "commtext.h"
#include "socketreason.h"

#include <dlfcn.h>
#include <unistd.h>

SocketMessage SocketMessageFor(int32_t code, bool connected)
{
    // Code 0 carries no reason, so the connection state decides: 16552 when connected, as for
    // 10054, and 16546 when not, as for 10061.
    switch (code) {
    case 0: return connected ? SocketMessage{16552, true, 2} : SocketMessage{16546, true, 2};
    case 10050:
    case 10051: return {16544, false, 2};
    case 10039:
    case 10047: return {16545, true, 2};
    case 10061: return {16546, true, 2};
    case 10055: return {16547, false, 2};
    case 10024: return {16548, false, 2};
    case 10060: return {16549, true, 2};
    case 10049: return {16550, true, 2};
    case 10038:
    case 10057: return {16551, true, 2};
    case 10052:
    case 10053:
    case 10054:
    case 10058: return {16552, true, 2};
    case 10048: return {16554, false, 2};
    case 10056: return {16555, true, 2};
    case 10036: return {16556, true, 5};
    case 10065: return {16558, true, 2};
    case 10022: return {16559, true, 2};
    default: return {16553, false, 2};
    }
}

YTcpRouter::YTcpRouter()
{
    std::string path = LibraryPath(LibraryName());
    // Only an absolute path: a bare name would let dlopen search elsewhere.
    if (path.empty() || path[0] != '/' || ::access(path.c_str(), F_OK) != 0) {
        SetError(FormatCommText(16384, {path}).c_str(), kLoadFailure);
        return;
    }
    // Kept loaded once opened: it holds thread-local socket errors, and the
    // slot an unloaded module leaves in a thread's TLS vector crashes the
    // sanitizers' leak check at exit.
    library_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library_) {
        SetError(FormatCommText(16385, {path}).c_str(), kLoadFailure);
        return;
    }
    // The cast takes its type from the member passed in, so the signature declared in the header
    // is the one called. The chain below stops at the first missing name and leaves the later
    // pointers null.
    auto bind = [this](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(::dlsym(library_, name));
        return entry != nullptr;
    };
    if (!bind(allocTcpEnv_, "KVTCPAllocTcpEnv") || !bind(freeTcpEnv_, "KVTCPFreeTcpEnv") ||
        !bind(connect_, "KVTCPConnect") || !bind(disconnect_, "KVTCPDisconnect") ||
        !bind(sendData_, "KVTCPSendData") || !bind(receiveAndWait_, "KVTCPReceiveAndWait") ||
        !bind(isDataAvailable_, "KVTCPIsDataAvailable") || !bind(isInterfaceOk_, "KVTCPIsInterfaceOk") ||
        !bind(getLastError_, "KVTCPGetLastError") || !bind(setReceiveTimeout_, "KVTCPSetReceiveTimeout") ||
        !bind(interrupt_, "KVTCPInterrupt")) {
        SetError(FormatCommText(16386, {}).c_str(), kLoadFailure);
        return;
    }
    // Can only be asked once the entries are bound. usable_ is set last, so every earlier return
    // leaves the router unavailable.
    if (!isInterfaceOk_()) {
        SetError(FormatCommText(16557, {SocketReason(getLastError_())}).c_str(), kLoadFailure);
        return;
    }
    usable_ = true;
}

YTcpRouter::~YTcpRouter()
{
    if (library_)
        ::dlclose(library_);
}

void YTcpRouter::RecordSocketError()
{
    // The pointer is null when loading ended before it was bound; code 0 then applies. connected_
    // must still hold the state from before the failure here, as it chooses the message for code
    // 0, and is cleared only at the end.
    int32_t code = getLastError_ ? getLastError_() : 0;
    lastCode_ = code;
    SocketMessage m = SocketMessageFor(code, connected_);
    const std::string reason = SocketReason(code);
    std::string text = m.withHost ? FormatCommText(m.messageId, {host_, reason}) : FormatCommText(m.messageId, {reason});
    if (text.size() > 256)
        text.resize(256);
    SetError(text.c_str(), m.errorClass);
    connected_ = false;
}

bool YTcpRouter::AllocEnv(int32_t receiveBufferSize)
{
    // Returns without recording a socket error, so the constructor's load message stays in place.
    if (!usable_)
        return false;
    if (!allocTcpEnv_(&env_, receiveBufferSize)) {
        RecordSocketError();
        return false;
    }
    return true;
}

bool YTcpRouter::FreeEnv()
{
    connected_ = false;
    if (env_ && freeTcpEnv_)
        freeTcpEnv_(env_);
    // Makes a second FreeEnv harmless and sends later calls into their no-environment branches.
    env_ = nullptr;
    return true;
}

bool YTcpRouter::Send(const void* buffer, int32_t length)
{
    if (!env_ || !sendData_(env_, buffer, length)) {
        RecordSocketError();
        return false;
    }
    return true;
}

bool YTcpRouter::Receive(void* buffer, int32_t length)
{
    if (!env_ || !receiveAndWait_(env_, buffer, length)) {
        RecordSocketError();
        return false;
    }
    return true;
}

bool YTcpRouter::HasData() { return env_ && isDataAvailable_(env_) != 0; }

bool YTcpRouter::Connect(const char* host, uint16_t port)
{
    // Stored before the attempt because RecordSocketError puts the host into the message of a
    // failed connect.
    host_ = host ? host : "";
    if (!env_ || !connect_(env_, host_.c_str(), port)) {
        RecordSocketError();
        return false;
    }
    connected_ = true;
    return true;
}

bool YTcpRouter::Disconnect()
{
    // Ends the link but keeps the environment, which only FreeEnv gives up.
    if (env_)
        disconnect_(env_);
    connected_ = false;
    return true;
}

void YTcpRouter::SetReceiveTimeout(int32_t milliseconds)
{
    if (env_)
        setReceiveTimeout_(env_, milliseconds);
}

void YTcpRouter::Interrupt()
{
    if (env_)
        interrupt_(env_);
}
