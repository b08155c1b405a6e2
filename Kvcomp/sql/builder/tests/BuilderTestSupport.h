// Helpers of the query-builder window tests: the builder's windows (texts,
// message boxes, modal windows) over the SQLite statement of the reference
// tests with tables in its FROM clause.
#pragma once

#include "BuilderWindows.h"
#include "RefsSqliteFixture.h"

#include <optional>

class BuilderTest : public RefsSqliteTest {
public:
    static std::vector<std::string>& Boxes() { return BuilderWindows::Boxes(); }
    static std::vector<int>& Answers() { return BuilderWindows::Answers(); }

protected:
    void SetUp() override;
    void TearDown() override;

    // Adds the table under the alias to the main SELECT's FROM clause.
    void AddTable(const char* table, const char* alias);

private:
    std::optional<BuilderWindows> m_windows;
};
