// A library's files while jobs use it, and after it is dropped.
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace stmttest;

namespace {

std::string Count(Session& session, const std::string& table)
{
    SQLHSTMT s = session.NewStatement();
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(s, Text("SELECT COUNT(*) FROM " + table), SQL_NTS)))
        << Describe(session.StatementDiagnostics(s));
    std::vector<std::string> values = ColumnTexts(s, 1);
    return values.size() == 1 ? values[0] : "<" + std::to_string(values.size()) + " rows>";
}

// A library dropped while another job still reads it leaves no file behind
// (its log and the log's index included), and one made again under its name
// starts empty rather than taking up the old one's pages.
TEST(LibraryFiles, ADroppedLibraryLeavesNothingForOneMadeAgain)
{
    Session writer, reader;
    writer.RunOnce("DROP COLLECTION HSQLOG");
    std::vector<Diagnostic> diagnostics;
    ASSERT_EQ(writer.RunOnce("CREATE COLLECTION HSQLOG", &diagnostics), SQL_SUCCESS) << Describe(diagnostics);
    ASSERT_EQ(writer.RunOnce("CREATE TABLE HSQLOG.T (A INTEGER)", &diagnostics), SQL_SUCCESS) << Describe(diagnostics);
    ASSERT_EQ(writer.RunOnce("INSERT INTO HSQLOG.T VALUES (1)", &diagnostics), SQL_SUCCESS) << Describe(diagnostics);
    EXPECT_EQ(Count(reader, "HSQLOG.T"), "1");
    EXPECT_EQ(Count(writer, "HSQLOG.T"), "1");

    ASSERT_EQ(writer.RunOnce("DROP COLLECTION HSQLOG", &diagnostics), SQL_SUCCESS) << Describe(diagnostics);
    const std::string file = dmtest::DriverEnvironment::Get().host().folder() + "/HSQLOG.db";
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        EXPECT_FALSE(std::filesystem::exists(file + suffix)) << file + suffix;

    ASSERT_EQ(writer.RunOnce("CREATE COLLECTION HSQLOG", &diagnostics), SQL_SUCCESS) << Describe(diagnostics);
    EXPECT_EQ(writer.RunOnce("SELECT A FROM HSQLOG.T", &diagnostics), SQL_ERROR);
    EXPECT_TRUE(HasState(diagnostics, "42704")) << Describe(diagnostics);
    ASSERT_EQ(writer.RunOnce("CREATE TABLE HSQLOG.T (A INTEGER)", &diagnostics), SQL_SUCCESS) << Describe(diagnostics);
    EXPECT_EQ(Count(writer, "HSQLOG.T"), "0");
    writer.RunOnce("DROP COLLECTION HSQLOG");
}

} // namespace
