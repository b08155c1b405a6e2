// Fixtures of the connection-option, information and translation-library
// tests: a stand-in of their own that announces a given server level and
// records every set-value request, with a data source on it.
#pragma once

#include "dm_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace optstest {

class RecordingHost {
public:
    // The data source dsn on a new stand-in; pairs are further keys of it.
    RecordingHost(const std::string& dsn, const std::string& serverLevel,
                  const std::vector<std::string>& pairs = {});
    // The set-value requests received since the last Forget, as NAME=VALUE.
    std::vector<std::string> Recorded() const;
    void Forget();
    const std::string& dsn() const { return dsn_; }
    // Ends the stand-in at once (SIGKILL).
    void Kill() { host_->Kill(); }

private:
    std::string dsn_;
    std::string record_;
    std::unique_ptr<dmtest::KvHost> host_;
};

// A connection signed on to the data source as the test user.
struct SignedOn : dmtest::Connection {
    explicit SignedOn(const std::string& dsn);
    SQLRETURN connected = SQL_ERROR;
};

SQLRETURN SetOption(SQLHDBC dbc, SQLUSMALLINT option, SQLULEN value);
SQLRETURN SetTextOption(SQLHDBC dbc, SQLUSMALLINT option, const std::string& text);
// The first diagnostic's SQLSTATE and text, "" when none.
std::string FirstState(dmtest::Connection& connection);

} // namespace optstest
