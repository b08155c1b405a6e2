// RXPsr, KVODDE32 and KVSQL loaded in one process with KVODBC (through the
// Driver Manager): each parser gives its own results, although two of them
// have classes of the same names.
#include "DulSqlParser.h"
// After KVSQL's header: its classes are named without a namespace.
#include "DulParser.h"
#include "SqlPsr.h"
#include "dm_fixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace {

using dmtest::DriverEnvironment;

TEST(ParsersTogether, EachParserGivesItsOwnResults)
{
    DriverEnvironment& env = DriverEnvironment::Get();
    ASSERT_NE(env.host().port(), 0);
    dmtest::Connection connection;
    ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect("KVTEST", DriverEnvironment::kUser, DriverEnvironment::kPassword)))
        << dmtest::Describe(connection.DiagRecs());
    ASSERT_NE(dlopen((dmtest::ProgramFolder() + "KVODBC.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);

    for (int round = 0; round < 2; ++round) {
        SqlPsr psr("select a || b from lib/t");
        ASSERT_EQ(psr.getError(), 0);
        char text[64];
        psr.getBuffSQL(text, sizeof text);
        EXPECT_STREQ(text, "SELECT A CONCAT B FROM LIB/T");

        kvodde32::DulParser commands("[FILE.CLOSE('a''b',2)][FILE.EXIT()]");
        ASSERT_EQ(commands.GetError(), 0);
        ASSERT_EQ(commands.GetNumberOfStatements(), 2);
        EXPECT_EQ(commands.GetStatementType(0), -12);
        EXPECT_STREQ(commands.GetStatement(0)->RebuiltText(), "a'b 2");

        DulSqlParser sql("SELECT A FROM KVDEMO.CUSTOMERS", SqlDialect(1));
        ASSERT_EQ(sql.GetError(), 0);
        ASSERT_EQ(sql.GetNumberOfStatements(), 1);
        auto* statement = sql.GetStatement(0); // KVSQL's node
        CString rebuilt;
        statement->GetString(rebuilt, 0, 0);
        EXPECT_NE(std::string(rebuilt).find("KVDEMO"), std::string::npos) << static_cast<const char*>(rebuilt);

        // The driver's own front end, through the Driver Manager.
        SQLCHAR out[256] = {};
        SQLINTEGER length = 0;
        SQLCHAR in[] = "select a, b from lib.t x where a = 1";
        ASSERT_TRUE(SQL_SUCCEEDED(SQLNativeSql(connection.dbc(), in, SQL_NTS, out, sizeof out, &length)));
        EXPECT_STREQ(reinterpret_cast<char*>(out), "SELECT A, B FROM LIB.T X WHERE A = 1 FOR FETCH ONLY");
    }
}

} // namespace
