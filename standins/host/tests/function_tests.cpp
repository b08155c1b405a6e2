// The host's scalar functions and expression forms on SQLite: each host
// expression, turned into SQLite's dialect, gives the host's value.
#include "codepage.h"
#include "dialect.h"
#include "host_functions.h"
#include "typed_rewrites.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Gives each test an empty database in memory with the host's functions registered on it, and two
// helpers that send a host query through the same translation before SQLite runs it. Tables made
// by one test are gone in the next.
class HostExpressions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        context.text = &text;
        context.user = "TESTER";
        context.server = "KVHOST";
        // The context is filled in before its address is handed over. It and the text converter it
        // points to are members of the fixture, so they are still there when the connection is
        // closed in TearDown.
        kvhost::registerHostFunctions(db, &context);
    }
    void TearDown() override { sqlite3_close(db); }

    // The value of a host expression as text, "<null>" for null, or the error.
    std::string value(const std::string& expression)
    {
        // The order matters: the statement is first put into SQLite's dialect, and the typed forms
        // are then worked out on that result with the connection at hand. Tables named in the
        // expression have to exist by now, since preparing the statement looks them up.
        std::string sql = kvhost::withHostTypes(db, kvhost::toSqliteDialect("SELECT " + expression));
        sqlite3_stmt* stmt = nullptr;
        // On a failed prepare SQLite leaves the statement null, so there is nothing to finalize.
        // The translated SQL is added to the message because the fault usually lies in the
        // translation and not in the expression of the test.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return "error: " + std::string(sqlite3_errmsg(db)) + " in " + sql;
        std::string out;
        // Errors raised by a function while it runs arrive here, without the SQL behind them,
        // which is the form the tables of expected values use. A query that gives no row at all
        // ends up in this branch too.
        if (sqlite3_step(stmt) != SQLITE_ROW)
            out = "error: " + std::string(sqlite3_errmsg(db));
        else if (sqlite3_column_type(stmt, 0) == SQLITE_NULL)
            out = "<null>";
        else
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The text belongs to the statement and goes away with it, so it has been copied into out
        // before this call. A statement left open would also keep sqlite3_close from closing the
        // database.
        sqlite3_finalize(stmt);
        return out;
    }

    // The first column of every row, ";" after each.
    std::string column(const std::string& query)
    {
        // Goes through the same two steps as value() but reads all the rows, for faults that show
        // from the second row on.
        std::string sql = kvhost::withHostTypes(db, kvhost::toSqliteDialect("SELECT " + query));
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return "error: " + std::string(sqlite3_errmsg(db)) + " in " + sql;
        std::string out;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* v = sqlite3_column_text(stmt, 0);
            // SQLite returns a null pointer for an SQL null, which must not reach the string, so
            // it is turned into the same mark that value() uses.
            out += (v ? reinterpret_cast<const char*>(v) : "<null>") + std::string(";");
        }
        sqlite3_finalize(stmt);
        return out;
    }

    sqlite3* db = nullptr;
    kvhost::HostText text{37};
    kvhost::FunctionContext context;
};

TEST_F(HostExpressions, StringFunctionsGiveTheHostsValues)
{
    // TRANSLATE takes the new characters before the old ones: b becomes x and c becomes y, so abcb
    // gives axyx. Positions count characters and not bytes: in aöböc the search from 3 finds the
    // second ö at 4. DIGITS fills up to the precision of the type, ten digits for an integer, and
    // drops the point and the sign. HEX shows the host's bytes, C1F1 for A1.
    struct Case {
        const char* host;
        const char* value;
    } cases[] = {
        {"STRIP('  ab  ')", "ab"},
        {"STRIP('  ab  ', L)", "ab  "},
        {"STRIP('  ab  ', T)", "  ab"},
        {"STRIP('xxabxx', B, 'x')", "ab"},
        {"STRIP('  ab  ', LEADING)", "ab  "},
        {"TRANSLATE('abc')", "ABC"},
        {"TRANSLATE('abcb', 'xy', 'bc')", "axyx"},
        {"POSSTR('hello', 'll')", "3"},
        {"POSSTR('hello', 'z')", "0"},
        {"LOCATE('l', 'hello')", "3"},
        {"LOCATE('l', 'hello', 4)", "4"},
        {"LOCATE('ö', 'aöböc', 3)", "4"},
        {"DIGITS(DECIMAL(-42, 6))", "000042"},
        {"DIGITS(7)", "0000000007"},
        {"DIGITS(DECIMAL(1234.5, 9, 2))", "000123450"},
        {"HEX('A1')", "C1F1"},
        {"HEX(255)", "000000FF"},
        {"SUBSTR('abcdef', MAX(1, MIN(LENGTH('abcdef'), 2 + 3)), 2)", "ef"},
        {"VALUE(NULL, 'b')", "b"},
        {"CHAR(TIME('10.20.30'))", "10.20.30"},
        {"CHAR(TIMESTAMP('2001-02-03-04.05.06.000007'))", "2001-02-03-04.05.06.000007"},
        {"CHARACTER_LENGTH('aöb')", "3"},
        {"ASCII('A')", "65"},
        {"USER", "TESTER"},
        {"CURRENT SERVER", "KVHOST"},
        {"CAST('ab' AS VARCHAR(40) FOR BIT DATA)", "ab"},
        {"POSITION('c' IN 'abcc')", "3"},
        {"TRIM(LEADING 'x' FROM 'xxaxx')", "axx"},
        {"TRIM(BOTH FROM '  a  ')", "a"},
        {"LEFT('abcdef', 2)", "ab"},
        {"RIGHT('abcdef', 2)", "ef"},
        {"RIGHT('ab', 5)", "ab"},
        {"VARGRAPHIC('ab', 1)", "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(c.host), c.value) << c.host;
}

TEST_F(HostExpressions, NumericFunctionsKeepWholeAndDecimalNumbersExact)
{
    // Conversions to DECIMAL cut and ROUND rounds: 1234580.385 becomes 1234580.38, while 1250
    // rounded at -2 becomes 1300. MOD takes the sign of the dividend. DECIMAL(4,1) has room for
    // three digits before the point, so 123456 is an error and is not shortened. ATAN2 takes x
    // before y, which is why (1, 0) gives 0.0.
    struct Case {
        const char* host;
        const char* value;
    } cases[] = {
        {"MOD(7, 3)", "1"},
        {"MOD(-7, 3)", "-1"},
        {"MOD(7.5, 2)", "1.5"},
        {"POWER(2, 10)", "1024"},
        {"2 ** 3 + 1", "9"},
        {"(1 + 1) ** 3", "8"},
        {"ROUND(1234.5678, 2)", "1234.57"},
        {"ROUND(1250, -2)", "1300"},
        {"TRUNCATE(1234.5678, 1)", "1234.5"},
        {"TRUNCATE(-1.99, 0)", "-1.0"},
        {"INTEGER(12.9)", "12"},
        {"INTEGER('-5')", "-5"},
        {"DECIMAL(1234580.385, 9, 2)", "1234580.38"},
        {"CAST(12.7 AS DECIMAL(20))", "12"},
        {"CAST(-12.789 AS DECIMAL(9, 2))", "-12.78"},
        {"CAST('12' AS INTEGER)", "12"},
        {"CAST('12x' AS INTEGER)", "error: Character in CAST argument not valid."},
        {"CAST(123456 AS DECIMAL(4,1))", "error: Conversion error on assignment."},
        {"ABSVAL(-4)", "4"},
        {"ATAN2(1, 0)", "0.0"},
        {"FLOAT(3)", "3.0"},
        {"SMALLINT(40000)", "error: Conversion error on assignment."},
        {"MOD(1, 0)", "error: Division by zero."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(c.host), c.value) << c.host;
}

TEST_F(HostExpressions, SumsOfDecimalsAreExactAndAveragesOfWholeNumbersCut)
{
    // Ten rows hold 0.1 in D and 1 to 10 in I. The eleventh has a large D and a null I, so the
    // condition I IS NOT NULL picks out the ten small values.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE T (D DECIMAL(11,2), I INTEGER);"
                           "WITH RECURSIVE N(K) AS (SELECT 1 UNION ALL SELECT K + 1 FROM N WHERE K < 10) "
                           "INSERT INTO T SELECT 0.1, K FROM N;"
                           "INSERT INTO T VALUES (1234567890123.45, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Ten times 0.1 added as doubles is 0.9999999999999999.
    EXPECT_EQ(value("SUM(D) = 1 FROM T WHERE I IS NOT NULL"), "1");
    // Adds a value of thirteen digits before the point to the ten small ones; the cents have to
    // come through unharmed: 1234567890123.45 + 1.00.
    EXPECT_EQ(value("SUM(D) = 1234567890124.45 FROM T"), "1");
    EXPECT_EQ(value("SUM(I) FROM T"), "55");
    // 55 over ten values is 5.5, and the average of whole numbers drops the fraction. The null is
    // not counted; dividing by eleven rows would also give 5, so the sum above is what shows the
    // total to be right.
    EXPECT_EQ(value("AVG(I) FROM T"), "5");
    EXPECT_EQ(value("AVG(D) = 0.1 FROM T WHERE I IS NOT NULL"), "1");
    // A sum over no rows is null and not zero.
    EXPECT_EQ(value("SUM(I) FROM T WHERE I > 100"), "<null>");
    // value() reads the first row, where the running sum holds just the 1. This asks for the sum
    // while the window is still growing, so reading the result must not end the addition.
    EXPECT_EQ(value("SUM(I) OVER (ORDER BY I) FROM T WHERE I IS NOT NULL"), "1");
    // A sliding frame takes values away again.
    EXPECT_EQ(value("MAX(S) FROM (SELECT SUM(I) OVER (ORDER BY I ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) AS S "
                    "FROM T WHERE I IS NOT NULL)"),
              "19");
    // The largest 64-bit integer is added once for each of the eleven rows, and the second
    // addition already passes the limit. The result has to be an error, not a wrapped number or a
    // double.
    EXPECT_EQ(value("SUM(9223372036854775807) FROM T"), "error: Overflow occurred during numeric data type conversion.");
}

TEST_F(HostExpressions, DatesTimesAndDurationsAreTheHosts)
{
    // The two timestamps lie 1 day and 6.75 seconds apart. As a duration that is the number
    // 1000006.75: the day, then two digits each for hours, minutes and seconds, and the fraction
    // behind the point. W holds 129.00, a decimal without a fraction, to catch a division carried
    // out on whole numbers.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE M (D1 DATE, D2 DATE, T1 TIMESTAMP, T2 TIMESTAMP, N DECIMAL(7,2), S SMALLINT, "
                           "W DECIMAL(9,2), I INTEGER);"
                           "INSERT INTO M VALUES ('1997-03-01', '1997-02-04', '2001-02-04 10:00:05.250000', "
                           "'2001-02-03 09:59:58.500000', 12.5, 42, 129.00, 7)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Day numbers count from 0001-01-01 as 1, so 693594 + 35465 = 729059 is 1997-02-04, which DAYS
    // gives back. The week starts on Sunday: that Tuesday is day 3, and Sunday 1997-01-05 opens
    // week 2. Adding a month to January 31 stops at the last day of February. DECIMAL(N/100,7,2)
    // cuts 0.125 to 0.12.
    struct Case {
        const char* host;
        const char* value;
    } cases[] = {
        {"DATE('1997-02-04')", "1997-02-04"},
        {"DATE('1997-02-04-06.08.10.000000')", "1997-02-04"},
        {"DATE('1997035')", "1997-02-04"},
        {"DATE(693594 + 35465)", "1997-02-04"},
        {"DATE('02/04/1997')", "1997-02-04"},
        {"TIME('06.08.10')", "06:08:10"},
        {"TIMESTAMP('1997-02-04-06.08.10.123')", "1997-02-04 06:08:10.123000"},
        {"TIMESTAMP('1997-02-04', '06.08.10')", "1997-02-04 06:08:10.000000"},
        {"DAYS('0001-01-01')", "1"},
        {"DAYS('1997-02-04')", "729059"},
        {"DAYOFWEEK('1997-02-04')", "3"},
        {"DAYOFYEAR('1997-02-04')", "35"},
        {"QUARTER('1997-08-01')", "3"},
        {"WEEK('1997-01-05')", "2"},
        {"YEAR('1997-02-04'), MONTH('1997-02-04')", "1997"},
        {"MICROSECOND('1997-02-04-06.08.10.0000' CONCAT '12')", "12"},
        {"( TIMESTAMP('2001-01-31-10.00.00') + ( 1 ) MONTHS )", "2001-02-28 10:00:00.000000"},
        {"DATE('2000-03-01') - 1 DAYS", "2000-02-29"},
        {"TIME('23.30.00') + 45 MINUTES", "00:15:00"},
        {"DATE('1997-03-01') - DATE('1997-02-04')", "25"},
        {"INTEGER(TIME('10.00.00') - TIME('09.59.58'))", "2"},
        {"DAYS('1997-03-01') - DAYS('1997-02-04')", "25"},
        {"DATE('1997-02-30')", "error: Value in date, time, or timestamp string not valid."},
        // Columns subtract as the host's durations too, and the driver's
        // fraction-of-second difference reads them.
        {"D1 - D2 FROM M", "25"},
        {"INTEGER(T1 - T2) FROM M", "1000006"},
        {"INTEGER(MOD(T1 - T2, 1.0) * 1000000.0) FROM M", "750000"},
        {"DIGITS(T1 - T2) FROM M", "00000001000006750000"},  // a timestamp duration's 20 digits
        {"DIGITS(N) FROM M", "0001250"},
        {"DIGITS(S) FROM M", "00042"},
        // An associative join's column forms and a display-decimals column.
        {"CHAR(DIGITS(S)) CONCAT '/' CONCAT CHAR(N) FROM M", "00042/12.50"},
        {"DECIMAL(N/100,7,2) FROM M", "0.12"},
        // A decimal whole in value is still divided as a decimal, not as a whole number.
        {"DECIMAL(W/100,7,2) FROM M", "1.29"},
        {"DECIMAL((W + 1)/100,7,2) FROM M", "1.3"},
        {"I/2 FROM M", "3"},
        {"CHAR(DECIMAL(N/100,7,2)) FROM M", "0.12"},
        {"CHAR(DECIMAL(-1.5,7,3))", "-1.500"},
        {"CHAR(DECIMAL(-0.004,5,2))", "0.00"},
        // The driver's forms of dates kept as numbers and characters.
        {"DATE('19' CONCAT SUBSTR(DIGITS(DECIMAL(970204,6)),1,2) CONCAT '-' CONCAT "
         "SUBSTR(DIGITS(DECIMAL(970204,6)),3,2) CONCAT '-' CONCAT SUBSTR(DIGITS(DECIMAL(970204,6)),5,2))",
         "1997-02-04"},
        {"DIGITS(DECIMAL(1900+(ABSVAL(MIN(1,INTEGER((490204)/10000/50))-1)*MIN(1,490204)*100)+"
         "INTEGER((490204)/10000),4))",
         "2049"},
        {"(DATE(STRIP(DIGITS(1900+INTEGER((97035)/1000)),L,'0') CONCAT '-01-01')+MAX(0,MOD(97035,1000)-1)DAYS)",
         "1997-02-04"},
        {"DATE(693594 + MICROSECOND('1997-02-04-06.08.10.0' CONCAT '35465'))", "1997-02-04"},
    };
    // The longest forms are worth tracing by hand when one fails. For 490204 the year part is 49;
    // 49/50 is 0 as whole numbers, MIN(1,0)-1 is -1, and its absolute value times 100 adds a
    // century: 1900 + 100 + 49 = 2049. With whole-number division replaced by decimal division the
    // century would come out wrong.
    for (const Case& c : cases)
        EXPECT_EQ(value(c.host), c.value) << c.host;
}

// The typed forms over a table named with its library, in either naming and
// quoted, on every row: DIGITS kept its precision on the first row only.
TEST_F(HostExpressions, TypedFormsHoldOnEveryRowOfATableNamedWithItsLibrary)
{
    // The attached database plays the part of the library. The row with ID 2 goes in first, so
    // ORDER BY ID returns the rows in the opposite order to their storage, and N is whole in one
    // row and has a fraction in the other.
    ASSERT_EQ(sqlite3_exec(db,
                           "ATTACH ':memory:' AS SALES;"
                           "CREATE TABLE SALES.ORDERS (ID NUMERIC(5,0), N DECIMAL(7,2), W DECIMAL(9,2), "
                           "SHIPPED DATE, DUE DATE);"
                           "INSERT INTO SALES.ORDERS VALUES (2, 3, 1.00, '2001-01-01', '2001-01-31'),"
                           " (1, 12.5, 129.00, '1997-02-04', '1997-03-01')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The table is named with a point, with a slash and in quotes, with and without a short name.
    // The last form leaves the columns unqualified, so their types have to be found from the table
    // alone.
    struct Form {
        const char* from;
        const char* qualifier;
    } forms[] = {{"SALES.ORDERS T", "T."},
                 {"SALES/ORDERS T", "T."},
                 {"\"SALES\".\"ORDERS\" T", "T."},
                 {"SALES.ORDERS", "ORDERS."},
                 {"SALES/ORDERS", ""}};
    // The expected values follow the declared types and not the stored numbers: N holds 3 but is
    // DECIMAL(7,2), so CHAR gives 3.00, and ID is NUMERIC(5,0), so DIGITS gives 00002.
    struct Case {
        const char* item;  // $ stands for the qualifier
        const char* values;
    } cases[] = {
        {"DIGITS($ID)", "00001;00002;"},
        {"'A' CONCAT DIGITS($ID) CONCAT 'B'", "A00001B;A00002B;"},
        {"CHAR($N)", "12.50;3.00;"},
        {"DECIMAL($W/100,7,2)", "1.29;0.01;"},
        {"$DUE - $SHIPPED", "25;30;"},
    };
    for (const Form& f : forms)
        for (const Case& c : cases) {
            std::string item = c.item;
            // Replaces one $ at a time until none is left. This ends because no qualifier contains
            // a $ itself, and an empty qualifier just removes the sign.
            for (size_t at; (at = item.find('$')) != std::string::npos;)
                item.replace(at, 1, f.qualifier);
            // The order is fixed so that the joined text can be compared, with the values for ID 1
            // ahead of those for ID 2.
            const std::string query = item + " FROM " + f.from + " ORDER BY ID";
            EXPECT_EQ(column(query), c.values) << query;
        }
}

// The rows of the first table that find no match, with nulls for the second,
// inside a larger statement too.
TEST_F(HostExpressions, AnExceptionJoinKeepsTheRowsOfTheFirstTableWithoutAMatch)
{
    // B matches the keys 2 and 4 of A, so 1 and 3 are the rows an exception join keeps. C holds 1,
    // 3 and 4, so a further inner join with it leaves both of them in.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE A (K INTEGER, NAME VARCHAR(5)); CREATE TABLE B (K INTEGER, V INTEGER);"
                           "CREATE TABLE C (K INTEGER);"
                           "INSERT INTO A VALUES (1, 'one'), (2, 'two'), (3, 'three'), (4, 'four');"
                           "INSERT INTO B VALUES (2, 20), (4, 40); INSERT INTO C VALUES (1), (3), (4);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // In the case with OR the condition holds for 2, 3 and 4, and of these only 3 has no match. If
    // the join's own test were tied to one side of the OR, a matched row such as 2 or 4 would slip
    // in.
    struct Case {
        const char* host;
        const char* value;
    } cases[] = {
        {"GROUP_CONCAT(K) FROM (SELECT A.K FROM A EXCEPTION JOIN B ON A.K = B.K ORDER BY A.K)", "1,3"},
        {"GROUP_CONCAT(K) FROM (SELECT X.K FROM A X LEFT EXCEPTION JOIN B AS Y ON X.K = Y.K ORDER BY 1)", "1,3"},
        // The query's own WHERE keeps its meaning beside the join's.
        {"GROUP_CONCAT(K) FROM (SELECT A.K FROM A EXCEPTION JOIN B ON A.K = B.K WHERE A.K > 2 OR A.K = 2 "
         "ORDER BY A.K)",
         "3"},
        {"COUNT(*) FROM A EXCEPTION JOIN B ON A.K = B.K WHERE B.V IS NULL", "2"},
        {"GROUP_CONCAT(K) FROM (SELECT A.K FROM A EXCEPTION JOIN B ON A.K = B.K INNER JOIN C ON C.K = A.K "
         "ORDER BY A.K)",
         "1,3"},
        {"COUNT(*) FROM A WHERE A.K IN (SELECT A.K FROM A EXCEPTION JOIN B ON A.K = B.K)", "2"},
    };
    // The rows are gathered into one text because value() reads a single row; the ORDER BY inside
    // the subquery keeps that text the same from run to run.
    for (const Case& c : cases)
        EXPECT_EQ(value(c.host), c.value) << c.host;
}

} // namespace
