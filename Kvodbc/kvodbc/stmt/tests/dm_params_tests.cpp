// Parameters through unixODBC's Driver Manager against the host stand-in.
#include "stmt_fixture.h"

#include <gtest/gtest.h>


using namespace stmttest;

TEST(Parameters, BindingRefusals)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    SQLINTEGER v = 0;
    SQLLEN length = 0;
    struct Case {
        const char* name;
        SQLUSMALLINT number;
        SQLSMALLINT parameterType, sqlType;
        SQLULEN precision;
        SQLSMALLINT scale;
        const char* state;  // empty: accepted
    };
    for (const Case& c : {Case{"number 400", 400, SQL_PARAM_INPUT, SQL_INTEGER, 10, 0, ""},
                          Case{"number 401", 401, SQL_PARAM_INPUT, SQL_INTEGER, 10, 0, "S1093"},
                          Case{"output", 1, SQL_PARAM_OUTPUT, SQL_INTEGER, 10, 0, "S1105"},
                          Case{"input and output", 1, SQL_PARAM_INPUT_OUTPUT, SQL_INTEGER, 10, 0, "S1105"},
                          Case{"decimal of 31", 1, SQL_PARAM_INPUT, SQL_DECIMAL, 31, 2, ""},
                          Case{"decimal of 32", 1, SQL_PARAM_INPUT, SQL_DECIMAL, 32, 2, "S1009"},
                          Case{"negative scale", 1, SQL_PARAM_INPUT, SQL_NUMERIC, 9, -1, "S1094"},
                          Case{"varchar of 50000", 1, SQL_PARAM_INPUT, SQL_VARCHAR, 50000, 0, ""}}) {
        SQLRETURN rc = SQLBindParameter(s, c.number, c.parameterType, SQL_C_LONG, c.sqlType, c.precision, c.scale,
                                        &v, 0, &length);
        auto diagnostics = session.StatementDiagnostics(s);
        if (*c.state == 0) {
            EXPECT_EQ(rc, SQL_SUCCESS) << c.name << Describe(diagnostics);
        } else {
            EXPECT_EQ(rc, SQL_ERROR) << c.name;
            EXPECT_TRUE(HasState(diagnostics, c.state)) << c.name << Describe(diagnostics);
        }
    }
}

