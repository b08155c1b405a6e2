// TC_IPNetwork: the connection over TCP. Choosing the server (the wanted
// one, else the server-list dialog), connecting with retries until the
// greeting, sending a request frame and collecting exactly one reply.
#pragma once

#include "GenNet.h"
#include "ReplyCollector.h"
#include "ServerList.h"
#include "Sockets.h"

#include <memory>
#include <optional>

namespace pvapi {

class TC_CancelForm;

class TC_IPNetwork : public TC_GenericNetwork {
public:
    enum class State { Idle, SocketReady, Connecting, Connected, Failed };

    explicit TC_IPNetwork(std::string wantedServer);
    ~TC_IPNetwork() override;

    const std::string& WantedServer() const { return wanted_; }
    void SetWantedServer(std::string name) { wanted_ = std::move(name); }

    // 1 connected (greeting read), 2 given up (silent, cancelled, no window
    // to ask with), -1 no server chosen.
    int Connect();
    int SendRequest(const std::string& stream, bool header, char kind, const std::string& code) override;
    // Closes the socket; the connection can be made again.
    void Disconnect();
    void CloseSockets() { Disconnect(); }

    State CurrentState() const { return state_; }
    const std::optional<ServerDefinition>& ServerInUse() const { return inUse_; }
    // The server container: read from the registry when it holds none.
    ServerList& Servers();
    // Writes the container (the removed names' keys deleted) and reads it again.
    void SaveServers(const std::vector<std::string>& removed);

private:
    int ChooseServer(const std::string& wanted, ServerDefinition& chosen);
    bool Attempt(const ServerDefinition& server, std::chrono::milliseconds wait);
    void InstallHandlers();
    void OnData();
    void OnClosed();
    void OnError(const std::string& text);
    bool SendAll(const std::string& bytes);
    int AwaitReply();
    int EndWithoutReply(int result);
    void AskToSaveChanges();

    std::string wanted_;
    std::optional<ServerDefinition> inUse_;
    ServerList servers_;
    std::vector<std::string> removed_;
    bool listChanged_ = false;
    std::unique_ptr<TSockets> socket_;
    State state_ = State::Idle;
    bool alive_ = false;
    bool cancelled_ = false;
    int packetSize_ = 32000;
    int timeout_ = 15000;
    ReplyCollector collector_;
    std::unique_ptr<TC_CancelForm> cancelForm_;
};

} // namespace pvapi
