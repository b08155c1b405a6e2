#include "opts_fixture.h"

#include <cstdio>
#include <fstream>

namespace optstest {

RecordingHost::RecordingHost(const std::string& dsn, const std::string& serverLevel,
                             const std::vector<std::string>& pairs)
    : dsn_(dsn)
{
    auto& environment = dmtest::DriverEnvironment::Get();
    record_ = environment.folder() + "/" + dsn + ".values";
    std::string user = std::string(dmtest::DriverEnvironment::kUser) + ":" + dmtest::DriverEnvironment::kPassword;
    host_ = std::make_unique<dmtest::KvHost>(std::vector<std::string>{user},
                                             std::vector<std::string>{"--server-level", serverLevel,
                                                                      "--record-values", record_});
    std::vector<std::string> keys = {"ConnectionType=TCP/IP", "System=127.0.0.1",
                                     "Port=" + std::to_string(host_->port())};
    keys.insert(keys.end(), pairs.begin(), pairs.end());
    environment.Register(dsn, keys);
}

std::vector<std::string> RecordingHost::Recorded() const
{
    // A missing file reads as no lines, so the result is empty after Forget until a request is
    // recorded.
    std::ifstream in(record_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void RecordingHost::Forget()
{
    std::remove(record_.c_str());
}

SignedOn::SignedOn(const std::string& dsn)
{
    // The result is stored and not asserted, so that a test can also expect a failed sign-on.
    connected = Connect(dsn, dmtest::DriverEnvironment::kUser, dmtest::DriverEnvironment::kPassword);
}

SQLRETURN SetOption(SQLHDBC dbc, SQLUSMALLINT option, SQLULEN value)
{
    return SQLSetConnectOption(dbc, option, value);
}

SQLRETURN SetTextOption(SQLHDBC dbc, SQLUSMALLINT option, const std::string& text)
{
    // The ODBC 2 call has one integer argument for numbers and text alike, so text travels as its
    // address.
    return SQLSetConnectOption(dbc, option, reinterpret_cast<SQLULEN>(text.c_str()));
}

std::string FirstState(dmtest::Connection& connection)
{
    auto errors = connection.Errors();
    return errors.empty() ? "" : errors.front().state + " " + errors.front().text;
}

} // namespace optstest
