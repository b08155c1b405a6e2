// Test helper: a connection to kvhost signed on as a user, with the requests
// the tests send most: a statement prepared and run, a procedure called as
// the driver sends "{call name(a, b)}", a host command.
#pragma once

#include "host_client.h"

#include <optional>
#include <string>
#include <vector>

namespace kvhost_test {

using CallArgs = std::vector<std::optional<std::string>>;

class SignedOnClient {
public:
    SignedOnClient(uint16_t port, const std::string& user, const std::string& password = "SECRET");
    std::vector<Item> send(uint16_t kind, const Body& body);
    // The last SQL entry of preparing and running a statement.
    SqlEntry outcome(const std::string& sql);
    // Unnamed arguments in order; nullopt is a null.
    std::vector<Item> call(const std::string& name, const CallArgs& args, const std::string& collection = "");
    // The SQL code a call ends with.
    int32_t callSqlcode(const std::string& name, const CallArgs& args);
    // The first host message id of a host command's reply; empty when none.
    std::string command(const std::string& text);

    RawConnection c;
    std::vector<Item> signOnReply;
    uint32_t next = 1;
};

} // namespace kvhost_test
