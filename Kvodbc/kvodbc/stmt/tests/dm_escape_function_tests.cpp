// Every scalar function the driver lists for SQLGetInfo, written as an ODBC
// escape, through unixODBC's Driver Manager and the driver to the host
// stand-in: the host form the translation sends must give the function's
// value.
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

using namespace stmttest;

namespace {

// The value of one expression, read as text; the error when it fails.
std::string Evaluate(Session& session, const std::string& expression)
{
    // Allocated here and freed at the end, so no cursor or column state is carried from one
    // expression to the next.
    SQLHSTMT s = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, session.dbc(), &s);
    // SYSDUMMY1 has one row, so a single fetch and column 1 give the whole result.
    std::string sql = "SELECT " + expression + " FROM SYSIBM.SYSDUMMY1";
    std::string out;
    SQLRETURN rc = SQLExecDirect(s, const_cast<SQLCHAR*>(reinterpret_cast<const SQLCHAR*>(sql.c_str())), SQL_NTS);
    // The condition assigns rc again, so afterwards it holds the status of the last call that ran.
    // A failed execute skips the fetch, and a fetch without a row leaves SQL_NO_DATA, which
    // SQL_SUCCEEDED counts as a failure.
    if (SQL_SUCCEEDED(rc) && SQL_SUCCEEDED(rc = SQLFetch(s))) {
        char text[512] = {};
        SQLLEN length = 0;
        rc = SQLGetData(s, 1, SQL_C_CHAR, text, sizeof text, &length);
        // A null value is told by the length alone, so it gets a text of its own that cannot be
        // mistaken for an empty string such as a blank function result.
        out = length == SQL_NULL_DATA ? "<null>" : text;
    }
    // Must run before the handle is freed, because the diagnostics belong to it. The error text
    // replaces whatever was read, so a failing case shows its reason in the mismatch message.
    if (!SQL_SUCCEEDED(rc))
        out = "error:" + Describe(session.StatementDiagnostics(s));
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    return out;
}

// An entry with two members is compared as exact text; a third member of true switches to the
// numeric comparison.
struct Case {
    const char* escape;
    const char* value;
    bool number = false;  // compared as a floating-point number
};

// The checks are EXPECT rather than ASSERT, so one wrong function does not hide the results of
// those listed after it.
void ExpectValues(Session& session, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        std::string got = Evaluate(session, c.escape);
        // A floating-point value can be spelled in several ways, 2 or 2.0 for example, so both
        // sides are turned into doubles and may differ by 1e-9.
        if (c.number)
            EXPECT_NEAR(std::strtod(got.c_str(), nullptr), std::strtod(c.value, nullptr), 1e-9) << c.escape << " gave " << got;
        else
            EXPECT_EQ(got, c.value) << c.escape;
    }
}

// Positions count from 1. INSERT takes 3 characters out at position 2 (bcd) and puts XY there,
// giving aXYef. LOCATE with start 4 skips the c at 3 and answers 6, still counted from the start
// of the string. LENGTH leaves trailing blanks out, so 'ab  ' gives 2.
TEST(EscapeFunctions, StringFunctionsGiveTheirValues)
{
    Session session;
    ExpectValues(session, {
        {"{fn CONCAT('ab', 'cd')}", "abcd"},
        {"{fn INSERT('abcdef', 2, 3, 'XY')}", "aXYef"},
        {"{fn LEFT('abcdef', 2)}", "ab"},
        {"{fn LTRIM('  ab')}", "ab"},
        {"{fn LCASE('AbC')}", "abc"},
        {"{fn REPEAT('ab', 3)}", "ababab"},
        {"{fn REPLACE('abcb', 'b', 'x')}", "axcx"},
        {"{fn RIGHT('abcdef', 2)}", "ef"},
        {"{fn RTRIM('ab  ')}", "ab"},
        {"{fn SUBSTRING('abcdef', 2, 3)}", "bcd"},
        {"{fn ASCII('A')}", "65"},
        {"{fn CHAR(65)}", "A"},
        {"{fn LOCATE('c', 'abcabc')}", "3"},
        {"{fn LOCATE('c', 'abcabc', 4)}", "6"},
        {"{fn SPACE(3)}", "   "},
        {"{fn CHAR_LENGTH('abc')}", "3"},
        {"{fn CHARACTER_LENGTH('abcd')}", "4"},
        {"{fn LENGTH('ab  ')}", "2"},
        {"{fn UCASE('ab')}", "AB"},
    });
}

// ABS, MOD and POWER are compared as text, so their integer results must come without a decimal
// point. ATAN2 takes x first and then y: for (1, 2) the value is the arctangent of 2/1, about
// 1.107, where swapped arguments would give about 0.464.
TEST(EscapeFunctions, NumericFunctionsGiveTheirValues)
{
    Session session;
    ExpectValues(session, {
        {"{fn ABS(-5)}", "5"},
        {"{fn ACOS(1)}", "0", true},
        {"{fn ASIN(1)}", "1.5707963267948966", true},
        {"{fn ATAN(1)}", "0.7853981633974483", true},
        {"{fn ATAN2(1, 2)}", "1.1071487177940904", true},
        {"{fn CEILING(1.2)}", "2", true},
        {"{fn COS(0)}", "1", true},
        {"{fn COT(1)}", "0.6420926159343306", true},
        {"{fn FLOOR(1.7)}", "1", true},
        {"{fn LOG(1)}", "0", true},
        {"{fn MOD(7, 3)}", "1"},
        {"{fn SIGN(-3)}", "-1", true},
        {"{fn PI()}", "3.141592653589793", true},
        {"{fn DEGREES(3.141592653589793)}", "180", true},
        {"{fn POWER(2, 10)}", "1024"},
        {"{fn RADIANS(180)}", "3.141592653589793", true},
        {"{fn TRUNCATE(1.2345, 2)}", "1.23", true},
    });
}

// Sunday is day 1, so Tuesday 4 February 1997 is 3, and its day of the year is 31 + 4 = 35. Adding
// a month to 31 January stops at 28 February. The month difference from February 2000 to May 2001
// is 12 + 3 = 15, and the year difference counts whole years: four years and three months give 4.
TEST(EscapeFunctions, DateTimeAndSystemFunctionsGiveTheirValues)
{
    Session session;
    ExpectValues(session, {
        {"{fn DAYOFMONTH({d '1997-02-04'})}", "4"},
        {"{fn DAYOFWEEK({d '1997-02-04'})}", "3"},
        {"{fn DAYOFYEAR({d '1997-02-04'})}", "35"},
        {"{fn MONTH({d '1997-02-04'})}", "2"},
        {"{fn QUARTER({d '1997-08-04'})}", "3"},
        {"{fn WEEK({d '1997-02-04'})}", "6"},
        {"{fn YEAR({d '1997-02-04'})}", "1997"},
        {"{fn HOUR({t '10:20:30'})}", "10"},
        {"{fn MINUTE({t '10:20:30'})}", "20"},
        {"{fn SECOND({t '10:20:30'})}", "30"},
        {"{fn TIMESTAMPADD(SQL_TSI_DAY, 5, {ts '2001-01-30 10:20:30'})}", "2001-02-04 10:20:30.000000"},
        {"{fn TIMESTAMPADD(SQL_TSI_MONTH, 1, {ts '2001-01-31 10:20:30'})}", "2001-02-28 10:20:30.000000"},
        {"{fn TIMESTAMPDIFF(SQL_TSI_DAY, {ts '2001-02-04 00:00:00'}, {ts '2001-03-01 00:00:00'})}", "25"},
        {"{fn TIMESTAMPDIFF(SQL_TSI_HOUR, {ts '2001-02-04 22:00:00'}, {ts '2001-02-05 01:00:00'})}", "3"},
        {"{fn TIMESTAMPDIFF(SQL_TSI_SECOND, {ts '2001-02-04 09:59:58'}, {ts '2001-02-04 10:00:05'})}", "7"},
        {"{fn TIMESTAMPDIFF(SQL_TSI_MONTH, {ts '2000-02-04 00:00:00'}, {ts '2001-05-04 00:00:00'})}", "15"},
        {"{fn TIMESTAMPDIFF(SQL_TSI_YEAR, {ts '1997-02-04 00:00:00'}, {ts '2001-05-04 00:00:00'})}", "4"},
        // The second timestamp less the first: an earlier second one is negative.
        {"{fn TIMESTAMPDIFF(SQL_TSI_DAY, {ts '2001-03-01 00:00:00'}, {ts '2001-02-04 00:00:00'})}", "-25"},
        // Billionths of a second; the host subtracts timestamps, not texts.
        {"{fn TIMESTAMPDIFF(SQL_TSI_FRAC_SECOND, TIMESTAMP('2001-02-04-10.00.05.000000'), "
         "TIMESTAMP('2001-02-04-10.00.05.250000'))}",
         "250000000"},
        {"{fn DATABASE()}", "KVHOST"},
        {"{fn USER()}", dmtest::DriverEnvironment::kUser},
        {"{fn IFNULL(NULL, 'x')}", "x"},
        {"{fn CONVERT('12', SQL_INTEGER)}", "12"},
        {"{fn CONVERT('1997-02-04', SQL_DATE)}", "1997-02-04"},
    });
    // The current date and time, read back in one statement of the host.
    std::string date = Evaluate(session, "{fn CURDATE()}");
    std::string now = Evaluate(session, "{fn NOW()}");
    std::string time = Evaluate(session, "{fn CURTIME()}");
    // The value changes with the clock, so its shape is checked: yyyy-mm-dd has ten characters.
    EXPECT_EQ(date.size(), 10u) << date;
    EXPECT_EQ(now.substr(0, 10), date) << now;
    EXPECT_EQ(time.size(), 8u) << time;
    // A colon here shows the ODBC form hh:mm:ss rather than one with periods, as in the host's
    // timestamp texts above.
    EXPECT_EQ(time[2], ':') << time;
}

} // namespace
