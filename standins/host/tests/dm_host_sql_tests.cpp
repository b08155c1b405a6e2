// The host's SQL as an application meets it through unixODBC's Driver
// Manager and KVODBC: result columns and parameter markers described by
// their types, decimals kept exact, collections, names qualified by the
// database name and the one-row table SYSIBM.SYSDUMMY1.
#include "scratch_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stmttest;

namespace {

// Gives the first column of a one-row result as text. Any other row count comes back as a marker
// such as "<0 rows>", so the caller's comparison fails and shows the count instead of reading a
// missing element.
std::string Single(Session& session, const std::string& query)
{
    SQLHSTMT s = session.NewStatement();
    // EXPECT, since gtest's ASSERT macros return without a value and so cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(s, Sql(query), SQL_NTS))) << query << Describe(session.StatementDiagnostics(s));
    std::vector<std::string> values = ColumnTexts(s, 1);
    return values.size() == 1 ? values[0] : "<" + std::to_string(values.size()) + " rows>";
}

// What SQLDescribeCol says of one result column; for a decimal, size is the precision and digits
// the scale.
struct Described {
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
};

// Works on a statement that is only prepared. The count starts at 0, so a statement without result
// columns gives an empty vector.
std::vector<Described> ResultColumns(SQLHSTMT s)
{
    SQLSMALLINT count = 0;
    SQLNumResultCols(s, &count);
    std::vector<Described> out(static_cast<size_t>(count));
    // ODBC numbers result columns from 1, column 0 being the bookmark, hence the i - 1 into the
    // vector.
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
        Described& d = out[i - 1];
        SQLCHAR name[64];
        SQLSMALLINT nameLength = 0;
        SQLDescribeCol(s, i, name, sizeof name, &nameLength, &d.type, &d.size, &d.digits, &d.nullable);
    }
    return out;
}

// The first statement is never executed, so everything checked about its columns has to be known
// from SQLPrepare alone, while the table is still empty.
TEST(HostSql, ResultColumnsAreDescribedByTheirTypesAndNullability)
{
    Session session;
    ScratchTable table(session, "HSQ_TYPES", "I INTEGER NOT NULL, D DECIMAL(9,2), V VARCHAR(20)");
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLPrepare(s,
                         Sql("SELECT COUNT(*), SUM(D), CAST(I AS DECIMAL(7,3)), I, V, I * 2, D + 1 FROM " +
                             table.name()),
                         SQL_NTS),
              SQL_SUCCESS)
        << Describe(session.StatementDiagnostics(s));
    std::vector<Described> d = ResultColumns(s);
    // ASSERT, because the checks below index d[0] to d[6].
    ASSERT_EQ(d.size(), 7u);
    EXPECT_EQ(d[0].type, SQL_INTEGER);
    // COUNT gives 0 over no rows, never null; SUM gives null there, so the next column is
    // nullable.
    EXPECT_EQ(d[0].nullable, SQL_NO_NULLS);
    EXPECT_EQ(d[1].type, SQL_DECIMAL);
    // The sum is widened to 31 digits and keeps D's scale of 2.
    EXPECT_EQ(d[1].size, 31u);
    EXPECT_EQ(d[1].digits, 2);
    EXPECT_EQ(d[1].nullable, SQL_NULLABLE);
    EXPECT_EQ(d[2].type, SQL_DECIMAL);
    EXPECT_EQ(d[2].size, 7u);
    EXPECT_EQ(d[2].digits, 3);
    // The cast takes over I's NOT NULL, while V, declared without it, is nullable.
    EXPECT_EQ(d[2].nullable, SQL_NO_NULLS);
    EXPECT_EQ(d[3].type, SQL_INTEGER);
    EXPECT_EQ(d[3].nullable, SQL_NO_NULLS);
    EXPECT_EQ(d[4].nullable, SQL_NULLABLE);
    EXPECT_EQ(d[5].type, SQL_INTEGER);
    EXPECT_EQ(d[6].type, SQL_DECIMAL);
    // The integer 1 counts as DECIMAL(11,0): the wider whole part, max(9 - 2, 11) = 11, plus scale
    // 2, plus one digit for a carry gives 14.
    EXPECT_EQ(d[6].size, 14u);

    // A whole-number result is cut as the host assigns it, not rounded.
    ASSERT_EQ(session.RunOnce("INSERT INTO " + table.name() + " (I) VALUES (1)"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("INSERT INTO " + table.name() + " (I) VALUES (2)"), SQL_SUCCESS);
    // (1 + 2) / 2 is 1.5, cut to 1.
    EXPECT_EQ(Single(session, "SELECT AVG(I) FROM " + table.name()), "1");
    // A null where the description promised none is an error, never a zero.
    SQLHSTMT q = session.NewStatement();
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(q, Sql("SELECT I / 0 FROM " + table.name()), SQL_NTS)));
    EXPECT_EQ(SQLFetch(q), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(q), "22003")) << Describe(session.StatementDiagnostics(q));
}

TEST(HostSql, DecimalsStayExactThroughStorageArithmeticAndReplies)
{
    Session session;
    ScratchTable table(session, "HSQ_DECIMALS", "D DECIMAL(11,2)");
    SQLHSTMT s = session.NewStatement();
    // Prepared once and executed twice: the driver reads the bound buffer at each SQLExecute, so
    // rewriting value is enough to store another row.
    ASSERT_EQ(SQLPrepare(s, Sql("INSERT INTO " + table.name() + " VALUES (?)"), SQL_NTS), SQL_SUCCESS);
    char value[32] = "1234580.38";
    SQLLEN length = SQL_NTS;
    // The length stays SQL_NTS, so each execution measures the text anew, 1234580.38 and then the
    // shorter 0.10. Both value and length must outlive the executions.
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 11, 2, value, sizeof value, &length);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(s))) << Describe(session.StatementDiagnostics(s));
    // 0.10 has no exact binary fraction, so a detour through floating point could show in the
    // results below.
    std::snprintf(value, sizeof value, "0.10");
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(s))) << Describe(session.StatementDiagnostics(s));
    EXPECT_EQ(Single(session, "SELECT D FROM " + table.name() + " WHERE D > 1"), "1234580.38");
    EXPECT_EQ(Single(session, "SELECT SUM(D) FROM " + table.name()), "1234580.48");
    EXPECT_EQ(Single(session, "SELECT D * 3 FROM " + table.name() + " WHERE D < 1"), "0.30");
    EXPECT_EQ(Single(session, "SELECT MAX(D) - MIN(D) FROM " + table.name()), "1234580.28");
    // 1234580.48 / 2 = 617290.24. The trailing zeros come from the average's scale, which is what
    // 31 digits leave: 31 - 11 + 2 = 22.
    EXPECT_EQ(Single(session, "SELECT AVG(D) FROM " + table.name()), "617290.2400000000000000000000");
}

// One binding is executed three times: with a bad number, with a good number but a text too long,
// and with both good. Each refusal therefore has a single cause.
TEST(HostSql, MarkersAreDescribedByTheirColumnsAndBadValuesRefused)
{
    Session session;
    ScratchTable table(session, "HSQ_MARKERS", "I INTEGER, C CHAR(10)");
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLPrepare(s, Sql("INSERT INTO " + table.name() + " (I, C) VALUES (?, ?)"), SQL_NTS), SQL_SUCCESS);
    // The driver converts by the markers' described types: a text that is
    // no number, or longer than the column, never reaches the table.
    char number[32] = "abc", text[64] = "ok";
    SQLLEN numberLength = SQL_NTS, textLength = SQL_NTS;
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_INTEGER, 0, 0, number, sizeof number, &numberLength);
    SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 10, 0, text, sizeof text, &textLength);
    EXPECT_EQ(SQLExecute(s), SQL_ERROR);
    std::snprintf(number, sizeof number, "7");
    std::snprintf(text, sizeof text, "twenty characters...");
    // The text has 20 characters for a CHAR(10); state 22001 tells this refusal from one for the
    // number, which is valid by now.
    EXPECT_EQ(SQLExecute(s), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "22001")) << Describe(session.StatementDiagnostics(s));
    // Exactly ten characters, the longest that fits, so the value reads back without blank
    // padding.
    std::snprintf(text, sizeof text, "ten chars!");
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecute(s))) << Describe(session.StatementDiagnostics(s));
    EXPECT_EQ(Single(session, "SELECT C FROM " + table.name() + " WHERE I = 7"), "ten chars!");
    // Only the third execution left a row.
    EXPECT_EQ(Single(session, "SELECT COUNT(*) FROM " + table.name()), "1");
}

TEST(HostSql, CollectionsAreCreatedAndDroppedDirectlyAndPrepared)
{
    Session session;
    // Removes what an interrupted run may have left. The results go unchecked, as dropping a
    // collection that does not exist is an error, which the end of this test shows.
    session.RunOnce("DROP COLLECTION HSQCOLL");
    session.RunOnce("DROP SCHEMA HSQSCHEMA");
    std::vector<Diagnostic> diagnostics;
    ASSERT_EQ(session.RunOnce("CREATE COLLECTION HSQCOLL", &diagnostics), SQL_SUCCESS) << Describe(diagnostics);
    // The second creation must fail as a duplicate, and the table made next shows that the
    // collection is still usable.
    EXPECT_EQ(session.RunOnce("CREATE COLLECTION HSQCOLL", &diagnostics), SQL_ERROR);
    EXPECT_TRUE(HasState(diagnostics, "42710")) << Describe(diagnostics);
    ASSERT_EQ(session.RunOnce("CREATE TABLE HSQCOLL.T (A INTEGER)", &diagnostics), SQL_SUCCESS) << Describe(diagnostics);

    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLPrepare(s, Sql("CREATE SCHEMA HSQSCHEMA"), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(SQLExecute(s), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    // Creating a table inside shows that the prepared CREATE SCHEMA took effect when it was
    // executed.
    EXPECT_EQ(session.RunOnce("CREATE TABLE HSQSCHEMA.T (A INTEGER)", &diagnostics), SQL_SUCCESS) << Describe(diagnostics);
    SQLHSTMT drop = session.NewStatement();
    ASSERT_EQ(SQLPrepare(drop, Sql("DROP SCHEMA HSQSCHEMA"), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(SQLExecute(drop), SQL_SUCCESS) << Describe(session.StatementDiagnostics(drop));
    // The collection still holds table T, so the drop has to take its contents along.
    EXPECT_EQ(session.RunOnce("DROP COLLECTION HSQCOLL", &diagnostics), SQL_SUCCESS) << Describe(diagnostics);
    EXPECT_EQ(session.RunOnce("DROP COLLECTION HSQCOLL", &diagnostics), SQL_ERROR);
    EXPECT_TRUE(HasState(diagnostics, "42704")) << Describe(diagnostics);
    // T went with its schema, which proves that the prepared DROP did its work.
    EXPECT_EQ(session.RunOnce("SELECT A FROM HSQSCHEMA.T", &diagnostics), SQL_ERROR);
}

// SYSTABLES as each run finds the catalog: a statement prepared once and run
// again, and a text the driver keeps prepared on a connection set read-only
// before each read (as the data-view catalog does), both see a view another
// job makes and drops, each listed once.
TEST(HostSql, SystemTablesAreReadAsTheCatalogIsAtEachRun)
{
    // Two connections, so that the changes to the catalog come from a job other than the one
    // reading it.
    Session reader, writer;
    const std::string library = FreshLibrary(writer, "SYSTAB");
    ASSERT_EQ(writer.RunOnce("CREATE TABLE " + library + ".T (A INTEGER)"), SQL_SUCCESS);
    // Name and type are joined into one text: table T of type T reads "TT", view V of type V reads
    // "VV". The order by column 1 makes the lists comparable.
    const std::string query = "SELECT SYSTEM_TABLE_NAME || TABLE_TYPE FROM SYSTABLES WHERE SYSTEM_TABLE_SCHEMA = '" +
                              library + "' ORDER BY 1";
    SQLHSTMT prepared = reader.NewStatement();
    ASSERT_EQ(SQLPrepare(prepared, Sql(query), SQL_NTS), SQL_SUCCESS)
        << Describe(reader.StatementDiagnostics(prepared));
    // Reads the list in one of two ways: by running the one prepared handle again, or by sending
    // the same text on a new handle. Running the prepared handle again needs its previous cursor
    // closed, which is left to ColumnTexts, as nothing here closes it.
    auto listed = [&](bool preparedOnce) {
        if (preparedOnce) {
            EXPECT_EQ(SQLExecute(prepared), SQL_SUCCESS) << Describe(reader.StatementDiagnostics(prepared));
            return ColumnTexts(prepared, 1);
        }
        // The attribute is an integer that ODBC passes in the pointer argument itself, hence the
        // cast.
        const auto readOnly = reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY);
        EXPECT_EQ(SQLSetConnectAttr(reader.dbc(), SQL_ATTR_ACCESS_MODE, readOnly, 0), SQL_SUCCESS);
        SQLHSTMT s = reader.NewStatement();
        EXPECT_EQ(SQLExecDirect(s, Sql(query), SQL_NTS), SQL_SUCCESS) << Describe(reader.StatementDiagnostics(s));
        return ColumnTexts(s, 1);
    };
    // The prepared way goes first, before the connection is set read-only. Each pass drops its
    // view again, so both start from the table alone.
    for (bool preparedOnce : {true, false}) {
        SCOPED_TRACE(preparedOnce ? "prepared once" : "kept by the driver, read-only");
        EXPECT_EQ(listed(preparedOnce), std::vector<std::string>{"TT"});
        ASSERT_EQ(writer.RunOnce("CREATE VIEW " + library + ".V AS SELECT A FROM " + library + ".T"), SQL_SUCCESS);
        // The parentheses keep the macro from taking the comma in the braces as the end of an
        // argument.
        EXPECT_EQ(listed(preparedOnce), (std::vector<std::string>{"TT", "VV"}));
        ASSERT_EQ(writer.RunOnce("DROP VIEW " + library + ".V"), SQL_SUCCESS);
        EXPECT_EQ(listed(preparedOnce), std::vector<std::string>{"TT"});
    }
}

TEST(HostSql, TheRelationalDatabaseDirectoryNamesTheHostForEveryUser)
{
    Session session;
    EXPECT_EQ(Single(session, "SP_DB2_DBN"), "KVHOST");
    // The three columns are joined into one because Single reads only the first column; it also
    // requires that the directory has exactly one row.
    EXPECT_EQ(Single(session, "SELECT DBXRDBN || ' ' || DBXRMTN || ' ' || DBXRDBT FROM QSYS.QADBXRDBD"),
              "KVHOST *LOCAL L");
}

TEST(HostSql, ThreePartNamesAndTheOneRowTable)
{
    Session session;
    // The qualifier the driver reports for the host's tables.
    SQLHSTMT tables = session.NewStatement();
    // The null qualifier places no restriction on the search, and the qualifier found comes back
    // as column 1 of the result.
    ASSERT_TRUE(SQL_SUCCEEDED(SQLTables(tables, nullptr, 0, Sql("KVDEMO"), SQL_NTS, Sql("CUSTOMERS"), SQL_NTS,
                                        nullptr, 0)));
    std::vector<std::string> qualifiers = ColumnTexts(tables, 1);
    ASSERT_EQ(qualifiers.size(), 1u);
    const std::string qualifier = qualifiers[0];
    // The two counts are compared with each other, so the test does not depend on how many
    // customers there are.
    EXPECT_EQ(Single(session, "SELECT COUNT(*) FROM " + qualifier + ".KVDEMO.CUSTOMERS WHERE CUSTNO > 0"),
              Single(session, "SELECT COUNT(*) FROM KVDEMO.CUSTOMERS WHERE CUSTNO > 0"));
    EXPECT_EQ(Single(session, "SELECT IBMREQD FROM SYSIBM.SYSDUMMY1"), "Y");
    EXPECT_EQ(Single(session, "SELECT 1 + 2 FROM SYSIBM.SYSDUMMY1 D WHERE D.IBMREQD = 'Y'"), "3");
}

// Each expression is evaluated on the single row of SYSDUMMY1. The values break their limits
// plainly: DECIMAL(4,1) ends at 999.9, and February 1997 had 28 days.
TEST(HostSql, TheHostsFunctionsFailWithTheHostsErrors)
{
    Session session;
    struct Case {
        const char* expression;
        SQLINTEGER sqlcode;
    } cases[] = {
        {"CAST('12x' AS INTEGER)", -420},
        {"DECIMAL(123456, 4, 1)", -406},
        {"MOD(1, 0)", -802},
        {"DATE('1997-02-30')", -181},
    };
    for (const Case& c : cases) {
        SQLHSTMT s = session.NewStatement();
        std::string sql = std::string("SELECT ") + c.expression + " FROM SYSIBM.SYSDUMMY1";
        SQLRETURN rc = SQLExecDirect(s, Sql(sql), SQL_NTS);
        // The error may come on execution or only when the row is fetched; rc keeps whichever call
        // failed.
        if (SQL_SUCCEEDED(rc))
            rc = SQLFetch(s);
        EXPECT_EQ(rc, SQL_ERROR) << c.expression;
        std::vector<Diagnostic> diagnostics = session.StatementDiagnostics(s);
        ASSERT_FALSE(diagnostics.empty()) << c.expression;
        // The host's SQLCODE arrives as the native error of the first record.
        EXPECT_EQ(diagnostics[0].native, c.sqlcode) << c.expression << Describe(diagnostics);
    }
}

TEST(HostSql, QuantifiedComparisonsOverSubSelects)
{
    Session session;
    ScratchTable table(session, "HSQ_QUANTIFIED", "ID INTEGER, AMT DECIMAL(9,2)");
    for (const char* row : {"1, 10.50", "2, 20.00", "3, NULL"})
        ASSERT_EQ(session.RunOnce("INSERT INTO " + table.name() + " VALUES (" + row + ")"), SQL_SUCCESS) << row;
    // Gives the matching IDs in ascending order as one text, such as "1,2,3", or an empty text
    // when no row matches.
    auto ids = [&](const std::string& condition) {
        SQLHSTMT s = session.NewStatement();
        const std::string sql = "SELECT ID FROM " + table.name() + " T WHERE " + condition + " ORDER BY ID";
        EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(s, Sql(sql), SQL_NTS))) << sql << Describe(session.StatementDiagnostics(s));
        std::string out;
        for (const std::string& id : ColumnTexts(s, 1))
            out += (out.empty() ? "" : ",") + id;
        return out;
    };
    // The amounts of the other rows: 20.00 for row 1, 10.50 for row 2, both for row 3. U.ID < 3
    // keeps the null amount out; with it, ALL would be unknown for row 2 and select nothing.
    const std::string others = "(SELECT AMT FROM " + table.name() + " U WHERE U.ID <> T.ID AND U.ID < 3)";
    // Row 2 passes, as 20.00 > 10.50; row 1 fails, as 10.50 is not above 20.00. Row 3 compares a
    // null, which is unknown and so not selected.
    EXPECT_EQ(ids("AMT > ALL " + others), "2");
    EXPECT_EQ(ids("AMT < SOME " + others), "1");
    // An empty sub-select: ALL is true, also for the null, and ANY false.
    EXPECT_EQ(ids("AMT <> ALL (SELECT AMT FROM " + table.name() + " WHERE ID > 9)"), "1,2,3");
    EXPECT_EQ(ids("AMT = ANY (SELECT AMT FROM " + table.name() + " WHERE ID > 9)"), "");
}

// A timestamp column compared with a bound timestamp, an escape and a
// literal selects the same rows, whichever form the stored value took.
TEST(HostSql, TimestampsCompareAlikeByParameterEscapeAndLiteral)
{
    Session session;
    ScratchTable table(session, "HSQ_STAMPS", "ID INTEGER, STAMP TIMESTAMP");
    for (const char* row : {"1, '1999-12-31-23.59.59.000000'", "2, '1999-12-31-23.59.58.000000'",
                            "3, '2000-01-01-00.00.00.000000'"})
        ASSERT_EQ(session.RunOnce("INSERT INTO " + table.name() + " VALUES (" + row + ")"), SQL_SUCCESS) << row;
    SQLHSTMT bound = session.NewStatement();
    // Row 4 is stored through a bound timestamp and the others from literals, so the comparisons
    // below meet both ways of storing.
    ASSERT_EQ(SQLPrepare(bound, Sql("INSERT INTO " + table.name() + " VALUES (4, ?)"), SQL_NTS), SQL_SUCCESS);
    SQL_TIMESTAMP_STRUCT later{2000, 1, 2, 10, 30, 0, 0};
    SQLLEN size = sizeof later;
    // 26 is the length of a timestamp written with six decimals, as in 1999-12-31-23.59.59.000000.
    SQLBindParameter(bound, 1, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 26, 6, &later, 0, &size);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(bound))) << Describe(session.StatementDiagnostics(bound));

    const std::string stamp = "1999-12-31 23:59:59";
    // Four ways to write the same instant, that of row 1. Row 2 lies one second before it, rows 3
    // and 4 after it.
    const std::string forms[] = {"?", "{ts '" + stamp + "'}", "TIMESTAMP('1999-12-31-23.59.59')",
                                 "'1999-12-31-23.59.59.000000'"};
    const struct {
        const char* comparison;
        const char* ids;
    } cases[] = {{"STAMP = %", "1"}, {"STAMP < %", "2"}, {"STAMP > %", "3,4"}, {"STAMP <= %", "1,2"},
                 {"STAMP BETWEEN % AND %", "1"}};
    for (const std::string& form : forms) {
        for (const auto& c : cases) {
            std::string condition = c.comparison;
            // Replaces each %, two of them in the BETWEEN case. The loop ends because no form
            // contains a % itself.
            for (size_t at; (at = condition.find('%')) != std::string::npos;)
                condition.replace(at, 1, form);
            const std::string sql = "SELECT ID FROM " + table.name() + " WHERE " + condition + " ORDER BY ID";
            SQLHSTMT s = session.NewStatement();
            SQL_TIMESTAMP_STRUCT value{1999, 12, 31, 23, 59, 59, 0};
            SQLLEN length = sizeof value;
            // Bound for every form, though only "?" has markers; ODBC ignores bindings beyond a
            // statement's markers. The second one serves BETWEEN, which has two, and both share
            // one value and length.
            SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 26, 6, &value, 0, &length);
            SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 26, 6, &value, 0, &length);
            ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(s, Sql(sql), SQL_NTS))) << sql << Describe(session.StatementDiagnostics(s));
            std::string ids;
            for (const std::string& id : ColumnTexts(s, 1))
                ids += (ids.empty() ? "" : ",") + id;
            EXPECT_EQ(ids, c.ids) << sql;
        }
    }
}

} // namespace
