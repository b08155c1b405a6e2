// The command tests' fixture: a connection of "Main" logged in on the
// program's kvanalysis, message boxes recorded and answered by the test,
// and the last command record the stand-in received.
#pragma once

#include "AnalysisEnvironment.h"
#include "KvlPVXControlServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pvxtest {

struct ShownBox {
    std::string text;
    unsigned type;
};

class Commands : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new connection object of "Main" (its environment not yet read)
    // logged in with the stand-in answering as this version.
    void LoginAt(const char* version, const char* user = pvapitest::kUser, const char* password = pvapitest::kPassword);
    // The 91 frame that carried record, as the stand-in received it last.
    static std::string Frame91(const std::string& record);
    static std::string Last91();
    std::vector<std::string> Names(const char* folder);

    std::unique_ptr<KvlPVXControlServer> own;
    KvlPVXControlServer* server = nullptr;
    static std::vector<ShownBox> boxes;
    static int answer;
};

} // namespace pvxtest
