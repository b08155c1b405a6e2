// A private unixODBC configuration with SQLite data sources ("Kestrova Demo
// Test" is a demo data source), the sub-file cache in the same folder, and a
// manager set with a demo connection for each test.
#pragma once

#include <KvlDatasource.h>
#include <KvlInfoManager.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace KvDinfTest {

extern const char kDemoDsn[];
extern const char kOtherDsn[];

const std::string& Folder();
// Writes the data sources: the demo, another SQLite source, and (withOwn) two of
// the suite's driver, one described as a demo.
void WriteSources(bool withOwn);
// Runs statements on the attached data source; fails the test on error.
void Exec(KvlDatasource& datasource, const char* sql);
// Runs a script of statements ending in ";" at line ends ("--" lines are comments).
void ExecScript(KvlDatasource& datasource, const char* path);

class DemoConnected : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<KvlInfoManagerSet> m_set;
    KvlDatasource m_source;
};

} // namespace KvDinfTest
