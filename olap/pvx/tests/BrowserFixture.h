// The browser tests' fixture: the manager's own "Main" signed on as a user
// the test names, message boxes recorded, and the stand-in's file folder.
#pragma once

#include "AnalysisEnvironment.h"
#include "KvlPVXControlServerMgr.h"
#include "KvlServerManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pvxtest {

class Browser : public testing::Test {
public:
    static std::vector<std::string> NamesOf(const KvlListItemArray& items);

protected:
    void SetUp() override;
    void TearDown() override;
    // Signs the manager's "Main" on as user (another user's session ends first).
    void SignOn(const char* user, const char* password);
    static std::string Files() { return pvapitest::Server().Folder() + "/files"; }
    static void WriteFile(const std::string& relative, const std::string& bytes);
    static bool OnDisk(const std::string& relative);
    // The texts of the message boxes shown so far; emptied.
    static std::vector<std::string> TakeBoxes();

    KvlServerManager* manager = nullptr;
    KvlPVXControlServer* main = nullptr;
    static std::vector<std::string> boxes;
};

} // namespace pvxtest
