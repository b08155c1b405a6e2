// TC_PVAPIInstance: one connection to one analysis server for a caller, with
// its login record, the last reply's fields, the request being built and the
// blocks handed out; and the request routine every export sends through.
#pragma once

#include "Blocks.h"
#include "IPNet.h"
#include "ReplyBody.h"

#include <optional>
#include <string>
#include <vector>

namespace pvapi {

struct UserContext {
    std::string user;     // at most 30 bytes
    std::string password; // at most 200 bytes
};

class TC_PVAPIInstance {
public:
    explicit TC_PVAPIInstance(std::string wantedServer) : connection_(std::move(wantedServer)) {}

    // "_-1" names no server: the instance has no connection.
    bool HasConnection() const { return connection_.WantedServer() != "_-1"; }
    TC_IPNetwork& Connection() { return connection_; }
    // 0, 2 (given up) or 10004 (connect or handshake failed).
    int ConnectInstance(int applicationId);

    // A plain request, or with binary items a composite one; false (nothing
    // built) when a field holds DC1, ETX or STX.
    bool BuildRequest(const std::string& code, const std::vector<std::string>& fields,
                      const std::vector<std::string_view>& binaries = {}, bool composite = false);
    // A composite request of one binary item and no text item.
    void BuildBinaryRequest(std::string_view bytes);
    // Sends the built request and checks the reply: a result code.
    int RunRequest(const std::string& code, char kind, bool statusExpected, int fieldCount);
    // Forgets the request and the reply fields (their handed-out blocks stay the caller's).
    void ResetInstance();

    ReplyFields& Fields() { return fields_; }
    HandedBlocks& Blocks() { return blocks_; }
    std::optional<UserContext>& Login() { return login_; }

    // Set while an export of this instance runs: a call made from an event
    // handled meanwhile is refused.
    bool busy = false;

private:
    int CheckReply(const std::string& code, char kind, bool statusExpected, int fieldCount, const std::string& body);
    int ReadOtherReply(const std::string& code, ReplyReader& reader, const ReplyHeader& header);
    void HandOutBinaries();

    HandedBlocks blocks_;
    std::optional<UserContext> login_;
    TC_IPNetwork connection_;
    ReplyFields fields_;
    std::string request_;
    bool composite_ = false;
};

} // namespace pvapi
