// A test whose data source is the demo SQLite file, opened through a data
// source manager of its own for each test.
#pragma once

#include "EngineOdbcFixture.h"

#include <DulDataSourceManager.h>
#include <DulOdbcDataSource.h>

#include <gtest/gtest.h>

#include <memory>

namespace EngineTest {

class DemoSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder();
        m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
        DulDataSource* source = nullptr;
        ASSERT_EQ(m_manager->DataSource(kDemoDsn, source), Success);
        m_source = static_cast<DulOdbcDataSource*>(source);
    }

    std::unique_ptr<DulDataSourceManager> m_manager;
    DulOdbcDataSource* m_source = nullptr;
};

} // namespace EngineTest
