// Parameters through unixODBC's Driver Manager against the host stand-in:
// bound values of every C type, data supplied at execution, stored
// procedures and the connection's statement cache; a REAL's text bound
// back under a decimal comma.
#include "numeric_locale.h"
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace stmttest;

namespace {

// Every row of a query, each column read as text ("<null>" for null). The
// statement is dropped after, which gives its cached server statement back.
std::vector<std::vector<std::string>> Rows(Session& session, const std::string& query)
{
    // The handle is allocated and freed here, so repeated calls in a loop leave no open cursors or
    // statements behind.
    SQLHSTMT s = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, session.dbc(), &s);
    std::vector<std::vector<std::string>> rows;
    SQLRETURN rc = SQLExecDirect(s, Text(query), SQL_NTS);
    EXPECT_TRUE(SQL_SUCCEEDED(rc)) << query << Describe(session.StatementDiagnostics(s));
    // Stays 0 when the query failed; the fetch then fails too, so a bad query gives a recorded
    // test failure and an empty result rather than a stop.
    SQLSMALLINT columns = 0;
    SQLNumResultCols(s, &columns);
    while (SQL_SUCCEEDED(SQLFetch(s))) {
        std::vector<std::string> row;
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
            // Cleared for every column, so a value cannot show leftovers of the one before.
            // SQLGetData is called once, so a text beyond 4095 characters is cut to fit with its
            // terminator.
            char text[4096] = {};
            SQLLEN length = 0;
            SQLGetData(s, c, SQL_C_CHAR, text, sizeof text, &length);
            // A null leaves the buffer as it was, all zero, and would read as an empty text; the
            // length word tells the two apart.
            row.push_back(length == SQL_NULL_DATA ? "<null>" : text);
        }
        rows.push_back(row);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    return rows;
}

// The one value of a query that gives one row of one column. Any other shape, a failed query
// included, gives a fixed text, so the caller's comparison fails instead of indexing an empty
// vector.
std::string Single(Session& session, const std::string& query)
{
    auto rows = Rows(session, query);
    return rows.size() == 1 && rows[0].size() == 1 ? rows[0][0] : "<not one value>";
}

// The test's tables, in the demo library and dropped at the test's end: the
// host attaches every library to each job, and a job takes only a few, so
// these tests add none.
class ScratchTables {
public:
    // Keeps a reference, so it must be declared after the session: locals are destroyed in reverse
    // order, and the drops still need the connection.
    explicit ScratchTables(Session& session) : session_(session) {}
    ~ScratchTables()
    {
        // EXPECT rather than ASSERT: a destructor cannot use gtest's fatal checks, and one failed
        // drop must not keep the remaining tables from being dropped.
        for (const std::string& table : tables_)
            EXPECT_EQ(session_.RunOnce("DROP TABLE " + table), SQL_SUCCESS) << table;
    }
    // Returns the qualified name to use in statements: "INS" gives KVDEMO.PRM_INS. Nothing is
    // dropped beforehand, so a table of that name must not exist yet.
    std::string Create(const std::string& name, const std::string& columns)
    {
        std::string table = "KVDEMO.PRM_" + name;
        std::vector<Diagnostic> diagnostics;
        EXPECT_EQ(session_.RunOnce("CREATE TABLE " + table + " (" + columns + ")", &diagnostics), SQL_SUCCESS)
            << table << Describe(diagnostics);
        // Recorded even when the CREATE failed; the drop at the end then reports a second failure
        // for the same table.
        tables_.push_back(table);
        return table;
    }

private:
    Session& session_;
    std::vector<std::string> tables_;
};

// Callers compare two readings, not absolute numbers. The call must not raise the count itself, or
// the differences expected in the StatementCache test would be off. An answer that is not one
// value becomes 0 through atoi.
int PrepareCount(Session& session) { return std::atoi(Single(session, "{CALL SP_PREPARE_COUNT}").c_str()); }

} // namespace

// The three buffers are bound once and the statement prepared once; each SQLExecute reads whatever
// the buffers and length words hold at that moment. The rows tell apart a text that reads NULL, a
// real null and a value that fills its column.
TEST(Parameters, InsertWithBoundValuesKeepsTextNullAndLongValues)
{
    Session session;
    ScratchTables tables(session);
    const std::string table = tables.Create("INS", "N INTEGER, NAME VARCHAR(300), PRICE DECIMAL(9,2)");
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLPrepare(s, Text("INSERT INTO " + table + " VALUES (?, ?, ?)"), SQL_NTS), SQL_SUCCESS)
        << Describe(session.StatementDiagnostics(s));
    SQLINTEGER n = 0;
    char name[301] = {};
    char price[20] = {};
    // The length word of a fixed-size C type is looked at only for null, so 0 for the integer
    // means a value is present.
    SQLLEN nameLength = SQL_NTS, priceLength = SQL_NTS, nLength = 0;
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &n, 0, &nLength);
    SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 300, 0, name, sizeof name, &nameLength);
    SQLBindParameter(s, 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 9, 2, price, sizeof price, &priceLength);

    struct Row {
        SQLINTEGER n;
        std::string name;
        bool nameNull;
        const char* price;
    };
    const std::string longName(300, 'x');
    // The first name is the four letters NULL with a text length, the second an empty buffer
    // marked null. The third has 300 characters, which fills VARCHAR(300) and, with the
    // terminator, all 301 bytes of the buffer.
    for (const Row& r : {Row{1, "NULL", false, "12.50"}, Row{2, "", true, "-3.25"}, Row{3, longName, false, "0"}}) {
        n = r.n;
        std::strcpy(name, r.name.c_str());
        // Set on every pass, since the bound length word keeps its last value: without this the
        // third row would be null like the second.
        nameLength = r.nameNull ? SQL_NULL_DATA : SQL_NTS;
        std::strcpy(price, r.price);
        EXPECT_EQ(SQLExecute(s), SQL_SUCCESS) << r.n << Describe(session.StatementDiagnostics(s));
    }
    auto rows = Rows(session, "SELECT N, NAME, PRICE FROM " + table + " ORDER BY N");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "NULL", "12.50"}));  // the text, not SQL null
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "<null>", "-3.25"}));
    EXPECT_EQ(rows[2][1], longName);
}

// Values longer together than one request can carry fail before anything
// is sent, whether the statement opens a cursor or executes; the same
// markers with short values run.
TEST(Parameters, ValuesTooLongForOneRequestFailBeforeTheyAreSent)
{
    Session session;
    ScratchTables tables(session);
    const std::string table = tables.Create("LONG", "A VARCHAR(16000)");
    ASSERT_EQ(session.RunOnce("INSERT INTO " + table + " VALUES ('aaaaa')"), SQL_SUCCESS);
    // Room for 16000 characters and a terminator. Each value fits its column alone; three of them
    // make 48000 characters, which is what the request cannot carry.
    std::vector<char> value(16001, 'a');
    SQLLEN length = SQL_NTS;
    // Both texts have three markers, so the same binding loop serves the one that executes and the
    // one that opens a cursor.
    for (const std::string& sql : {"UPDATE " + table + " SET A = ? WHERE A = ? OR A = ?",
                                   "SELECT A FROM " + table + " WHERE A = ? OR A = ? OR A = ?"}) {
        SQLHSTMT s = session.NewStatement();
        ASSERT_EQ(SQLPrepare(s, Text(sql), SQL_NTS), SQL_SUCCESS) << sql << Describe(session.StatementDiagnostics(s));
        for (SQLUSMALLINT number = 1; number <= 3; ++number)
            SQLBindParameter(s, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 16000, 0, value.data(),
                             SQLLEN(value.size()), &length);
        value[16000] = '\0';
        EXPECT_EQ(SQLExecute(s), SQL_ERROR) << sql;
        auto diagnostics = session.StatementDiagnostics(s);
        // Exactly one diagnostic, so the refusal is not followed by a second error from the host.
        ASSERT_EQ(diagnostics.size(), 1u) << sql << Describe(diagnostics);
        EXPECT_EQ(diagnostics[0].text, "[Kestrova][KVODBC]Invalid string or buffer length") << sql;
        // Moving the terminator shortens all three values to "aaaaa" without binding again,
        // because they share one buffer and are read as SQL_NTS. That text matches the inserted
        // row, and the UPDATE writes back the value already there.
        value[5] = '\0';
        EXPECT_EQ(SQLExecute(s), SQL_SUCCESS) << sql << Describe(session.StatementDiagnostics(s));
        SQLFreeStmt(s, SQL_CLOSE);
        // Puts the long text back for the next statement; with the terminator left at 5 its first
        // execution would succeed.
        value[5] = 'a';
    }
    EXPECT_EQ(Single(session, "SELECT A FROM " + table), "aaaaa");
}

namespace {

// One C type against a host column: the value goes in through a marker and
// comes back through SQLGetData with the same C type.
struct CTypeCase {
    // Serves as the test's name suffix and as part of its table name, so it must be unique and
    // made of letters, digits and underscores.
    const char* name;
    SQLSMALLINT cType, sqlType;
    SQLULEN precision;
    SQLSMALLINT scale;
    // The host type of column V as written in CREATE TABLE; it must agree with sqlType, precision
    // and scale, which describe the marker.
    const char* column;
    std::vector<uint8_t> value;  // the C value's bytes
    SQLLEN length;               // length word of the value (SQL_NTS for text)
};

// The object's bytes as they lie in memory, padding included, so T must be trivially copyable.
// Structs compare well here because they have no padding: DATE_STRUCT is 3 x 2 bytes,
// TIMESTAMP_STRUCT 6 x 2 + 4 = 16.
template <class T>
std::vector<uint8_t> Bytes(const T& v)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    return std::vector<uint8_t>(p, p + sizeof v);
}

// Takes the terminator along, since these values are bound as SQL_NTS and the driver has to find
// their end.
std::vector<uint8_t> TextBytes(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s) + 1); }

const CTypeCase kCTypeCases[] = {
    {"char_varchar", SQL_C_CHAR, SQL_VARCHAR, 40, 0, "VARCHAR(40)", TextBytes("text, not NULL"), SQL_NTS},
    {"char_decimal", SQL_C_CHAR, SQL_DECIMAL, 9, 2, "DECIMAL(9,2)", TextBytes("-1234.56"), SQL_NTS},
    {"char_date", SQL_C_CHAR, SQL_DATE, 10, 0, "DATE", TextBytes("2024-02-29"), SQL_NTS},
    {"long", SQL_C_LONG, SQL_INTEGER, 10, 0, "INTEGER", Bytes(SQLINTEGER(-2147483647)), 4},
    {"slong", SQL_C_SLONG, SQL_INTEGER, 10, 0, "INTEGER", Bytes(SQLINTEGER(123456789)), 4},
    {"ulong", SQL_C_ULONG, SQL_DECIMAL, 10, 0, "DECIMAL(10,0)", Bytes(SQLUINTEGER(4000000000u)), 4},
    {"short", SQL_C_SHORT, SQL_SMALLINT, 5, 0, "SMALLINT", Bytes(SQLSMALLINT(-32768)), 2},
    {"sshort", SQL_C_SSHORT, SQL_SMALLINT, 5, 0, "SMALLINT", Bytes(SQLSMALLINT(321)), 2},
    {"ushort", SQL_C_USHORT, SQL_INTEGER, 10, 0, "INTEGER", Bytes(SQLUSMALLINT(65535)), 2},
    {"tinyint", SQL_C_TINYINT, SQL_SMALLINT, 3, 0, "SMALLINT", Bytes(SQLSCHAR(-100)), 1},
    {"stinyint", SQL_C_STINYINT, SQL_SMALLINT, 3, 0, "SMALLINT", Bytes(SQLSCHAR(-5)), 1},
    {"utinyint", SQL_C_UTINYINT, SQL_SMALLINT, 3, 0, "SMALLINT", Bytes(SQLCHAR(200)), 1},
    {"bit", SQL_C_BIT, SQL_SMALLINT, 1, 0, "SMALLINT", Bytes(SQLCHAR(1)), 1},
    {"float", SQL_C_FLOAT, SQL_REAL, 7, 0, "REAL", Bytes(SQLREAL(1.5f)), 4},
    {"double", SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, "DOUBLE", Bytes(SQLDOUBLE(-2.0625e10)), 8},
    {"date", SQL_C_DATE, SQL_DATE, 10, 0, "DATE", Bytes(DATE_STRUCT{2024, 2, 29}), 6},
    {"time", SQL_C_TIME, SQL_TIME, 8, 0, "TIME", Bytes(TIME_STRUCT{23, 59, 58}), 6},
    {"timestamp", SQL_C_TIMESTAMP, SQL_TIMESTAMP, 26, 6, "TIMESTAMP",
     Bytes(TIMESTAMP_STRUCT{1999, 12, 31, 23, 59, 59, 123456000}), 16},
    {"default_integer", SQL_C_DEFAULT, SQL_INTEGER, 10, 0, "INTEGER", Bytes(SQLINTEGER(77)), 4},
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of CTypeCase;
// without it a failure would print the struct's raw bytes.
void PrintTo(const CTypeCase& c, std::ostream* os) { *os << c.name; }

class EveryCType : public ::testing::TestWithParam<CTypeCase> {};

} // namespace

// Stores the value under key 1, then executes again with the null indicator under key 2, and reads
// both rows back in key order. The first must give the same bytes, the second a null.
TEST_P(EveryCType, RoundTripsThroughTheHostAndNullOnlyByIndicator)
{
    const CTypeCase& c = GetParam();
    Session session;
    ScratchTables tables(session);
    const std::string table = tables.Create(c.name, std::string("K INTEGER, V ") + c.column);
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLPrepare(s, Text("INSERT INTO " + table + " VALUES (?, ?)"), SQL_NTS), SQL_SUCCESS);
    SQLINTEGER key = 0;
    std::vector<uint8_t> value = c.value;
    // Done before the address is bound: resize may move the vector's storage, and the driver keeps
    // the pointer until the executions below.
    value.resize(std::max<size_t>(value.size(), 64));
    SQLLEN length = c.length;
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &key, 0, nullptr);
    ASSERT_EQ(SQLBindParameter(s, 2, SQL_PARAM_INPUT, c.cType, c.sqlType, c.precision, c.scale, value.data(),
                               SQLLEN(value.size()), &length),
              SQL_SUCCESS);
    key = 1;
    EXPECT_EQ(SQLExecute(s), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    key = 2;
    // The buffer still holds the first row's value, so only the indicator can make this row null.
    length = SQL_NULL_DATA;
    EXPECT_EQ(SQLExecute(s), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));

    SQLHSTMT q = session.NewStatement();
    session.Run(q, "SELECT V FROM " + table + " ORDER BY K");
    // The default type was used for an INTEGER, so its value is read as a long to compare with the
    // four bytes that went in.
    SQLSMALLINT readType = c.cType == SQL_C_DEFAULT ? SQL_C_LONG : c.cType;
    std::vector<uint8_t> back(64);
    SQLLEN backLength = 0;
    ASSERT_EQ(SQLFetch(q), SQL_SUCCESS) << Describe(session.StatementDiagnostics(q));
    ASSERT_TRUE(SQL_SUCCEEDED(SQLGetData(q, 1, readType, back.data(), SQLLEN(back.size()), &backLength)))
        << Describe(session.StatementDiagnostics(q));
    // Text is compared through its terminator, so trailing characters would show: "-1234.56" is 8
    // characters and n is 9. Other types compare their whole size.
    size_t n = c.length == SQL_NTS ? std::strlen(reinterpret_cast<const char*>(c.value.data())) + 1 : c.value.size();
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + n), std::vector<uint8_t>(c.value.begin(), c.value.begin() + n));
    ASSERT_EQ(SQLFetch(q), SQL_SUCCESS);
    SQLGetData(q, 1, readType, back.data(), SQLLEN(back.size()), &backLength);
    EXPECT_EQ(backLength, SQL_NULL_DATA);
}

// gtest allows only letters, digits and underscores in the suffix; it makes names such as
// Table/EveryCType.RoundTripsThroughTheHostAndNullOnlyByIndicator/char_date.
INSTANTIATE_TEST_SUITE_P(Table, EveryCType, ::testing::ValuesIn(kCTypeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A REAL fetched as text under a decimal comma, bound again as text, stores
// the same REAL: the text has the comma, as decimals do, and every digit.
TEST(Parameters, RealFetchedAsTextUnderADecimalCommaStoresTheSameValue)
{
    NumericLocale numeric("de_DE.utf8");
    if (!numeric.IsSet())
        GTEST_SKIP() << "de_DE.utf8 is not installed";
    Session session;
    ScratchTables tables(session);
    const std::string table = tables.Create("REALTEXT", "K INTEGER, V REAL");
    // Values that show lost digits: cut to seven, 123456.789f would be 123456.8 and come back as a
    // different float. FLT_MAX leaves no room above it, so a text rounded upwards too far would be
    // out of range.
    const SQLREAL values[] = {0.1f, -1.5e-7f, 123456.789f, FLT_MAX};
    const int count = int(std::size(values));
    SQLHSTMT insert = session.NewStatement();
    ASSERT_EQ(SQLPrepare(insert, Text("INSERT INTO " + table + " VALUES (?, ?)"), SQL_NTS), SQL_SUCCESS);
    SQLINTEGER key = 0;
    SQLREAL value = 0;
    SQLBindParameter(insert, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &key, 0, nullptr);
    SQLBindParameter(insert, 2, SQL_PARAM_INPUT, SQL_C_FLOAT, SQL_REAL, 7, 0, &value, 0, nullptr);
    // The loop counter is the bound key itself, so each execution sends its index, 0 to 3, as K.
    for (key = 0; key < count; ++key) {
        value = values[key];
        ASSERT_EQ(SQLExecute(insert), SQL_SUCCESS) << Describe(session.StatementDiagnostics(insert));
    }

    SQLHSTMT select = session.NewStatement();
    session.Run(select, "SELECT V FROM " + table + " ORDER BY K");
    const std::vector<std::string> texts = ColumnTexts(select, 1);
    ASSERT_EQ(texts.size(), size_t(count));
    // Guards the test's premise: with a point in the text, the second half would not try a comma
    // at all.
    for (const std::string& shown : texts)
        EXPECT_NE(shown.find(','), std::string::npos) << shown;

    char text[32] = {};
    SQLLEN textLength = SQL_NTS;
    // Replaces only the second binding; the prepared statement and the key's binding remain in
    // use.
    SQLBindParameter(insert, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_REAL, 7, 0, text, sizeof text, &textLength);
    for (int k = 0; k < count; ++k) {
        // Keys 4 to 7 follow the originals' 0 to 3, so the query below can pick the rows stored
        // from text, in the order of values.
        key = count + k;
        std::snprintf(text, sizeof text, "%s", texts[size_t(k)].c_str());
        ASSERT_EQ(SQLExecute(insert), SQL_SUCCESS) << text << Describe(session.StatementDiagnostics(insert));
    }
    session.Run(select, "SELECT V FROM " + table + " WHERE K >= " + std::to_string(count) + " ORDER BY K");
    for (SQLREAL expected : values) {
        ASSERT_EQ(SQLFetch(select), SQL_SUCCESS);
        SQLREAL stored = 0;
        ASSERT_EQ(SQLGetData(select, 1, SQL_C_FLOAT, &stored, sizeof stored, nullptr), SQL_SUCCESS);
        // Exact equality is meant, with no tolerance: the text must lead back to the very same
        // float.
        EXPECT_EQ(stored, expected);
    }
    SQLFreeStmt(select, SQL_CLOSE);
}

// Nothing is executed: SQLBindParameter alone must accept or refuse. The C type and buffer are the
// same in each case, so the outcome depends on the tabulated arguments.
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
    // The limits come in pairs, one accepted and the next refused: marker 400 and 401, decimal
    // precision 31 and 32. A varchar of 50000 passes at this stage.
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
        // Read straight after the bind, because the next call on the handle replaces its
        // diagnostics.
        auto diagnostics = session.StatementDiagnostics(s);
        if (*c.state == 0) {
            EXPECT_EQ(rc, SQL_SUCCESS) << c.name << Describe(diagnostics);
        } else {
            EXPECT_EQ(rc, SQL_ERROR) << c.name;
            EXPECT_TRUE(HasState(diagnostics, c.state)) << c.name << Describe(diagnostics);
        }
    }
}

// Two markers but a binding for the first only. The execution must fail with 07001, and the count,
// taken on another statement, shows that no partial row was stored.
TEST(Parameters, AMarkerWithoutABoundValueIsAnError)
{
    Session session;
    ScratchTables tables(session);
    const std::string table = tables.Create("UNB", "A INTEGER, B INTEGER");
    SQLHSTMT s = session.NewStatement();
    SQLINTEGER a = 1;
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &a, 0, nullptr);
    EXPECT_EQ(SQLExecDirect(s, Text("INSERT INTO " + table + " VALUES (?, ?)"), SQL_NTS), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "07001")) << Describe(session.StatementDiagnostics(s));
    EXPECT_EQ(Single(session, "SELECT COUNT(*) FROM " + table), "0");
}

// SQLExecute stops with SQL_NEED_DATA, the first SQLParamData names the parameter that waits,
// SQLPutData adds its pieces, and the next SQLParamData finds none waiting and runs the statement.
TEST(Parameters, DataAtExecutionArrivesInPiecesBetweenBoundValues)
{
    Session session;
    ScratchTables tables(session);
    const std::string table = tables.Create("DAE", "A INTEGER, B VARCHAR(2000), C INTEGER");
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLPrepare(s, Text("INSERT INTO " + table + " VALUES (?, ?, ?)"), SQL_NTS), SQL_SUCCESS);
    SQLINTEGER a = 7, c = 9;
    // Only the address matters: SQLParamData hands it back to say which parameter it wants. The
    // word itself must not end up in the row.
    char marker[] = "second";
    SQLLEN atExec = SQL_DATA_AT_EXEC;
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &a, 0, nullptr);
    SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 2000, 0, marker, 0, &atExec);
    SQLBindParameter(s, 3, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &c, 0, nullptr);

    // Out of order on purpose; the refused call must also leave the prepared statement fit to
    // execute.
    EXPECT_EQ(SQLPutData(s, Text("early"), SQL_NTS), SQL_ERROR) << "no data is asked for yet";
    ASSERT_EQ(SQLExecute(s), SQL_NEED_DATA) << Describe(session.StatementDiagnostics(s));
    SQLPOINTER token = nullptr;
    ASSERT_EQ(SQLParamData(s, &token), SQL_NEED_DATA);
    EXPECT_EQ(token, static_cast<SQLPOINTER>(marker));
    const std::string piece(900, 'p');
    EXPECT_EQ(SQLPutData(s, Text(piece), SQL_NTS), SQL_SUCCESS);
    // An explicit length here, SQL_NTS for the piece before; both append, giving 900 + 5 = 905
    // characters.
    EXPECT_EQ(SQLPutData(s, Text("-tail"), 5), SQL_SUCCESS);
    EXPECT_EQ(SQLParamData(s, &token), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));

    auto rows = Rows(session, "SELECT A, B, C FROM " + table);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"7", piece + "-tail", "9"}));
}

// Binary values into a character column are the host's bytes: they read
// back translated, and fetched as binary they are the same bytes again.
TEST(Parameters, BinaryIntoACharacterColumnIsTheHostsBytes)
{
    Session session;
    ScratchTables tables(session);
    const std::string table = tables.Create("BIN", "T VARCHAR(10)");
    SQLHSTMT s = session.NewStatement();
    unsigned char host[] = {0xC1, 0xC2, 0xF1};  // "AB1" in the host's code page
    SQLLEN length = sizeof host;
    // Binary data has no terminator, so the length word must carry the byte count, 3 here.
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARCHAR, 10, 0, host, sizeof host, &length);
    ASSERT_EQ(SQLExecDirect(s, Text("INSERT INTO " + table + " VALUES (?)"), SQL_NTS), SQL_SUCCESS)
        << Describe(session.StatementDiagnostics(s));
    EXPECT_EQ(Single(session, "SELECT T FROM " + table), "AB1");
    // The cursor state must be cleared before the handle runs another text. The old binding stays
    // but the SELECT has no marker to use it.
    SQLFreeStmt(s, SQL_CLOSE);
    ASSERT_EQ(SQLExecDirect(s, Text("SELECT T FROM " + table), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
    unsigned char back[8] = {};
    ASSERT_EQ(SQLGetData(s, 1, SQL_C_BINARY, back, sizeof back, &length), SQL_SUCCESS);
    // The length returned by SQLGetData sets the range, so a wrong count fails as well as a wrong
    // byte.
    EXPECT_EQ(std::vector<unsigned char>(back, back + length), std::vector<unsigned char>(host, host + sizeof host));
}

// A text the host's code page cannot hold (the euro sign and a CJK character
// under CCSID 37) is refused, whether bound or written as a literal that the
// driver sends as a parameter: never stored empty behind a warning. (22005
// is the ODBC 2 state of a conversion error.)
TEST(Parameters, TextTheHostCodePageCannotHoldIsRefusedAndNothingStored)
{
    Session session;
    ScratchTables tables(session);
    const std::string table = tables.Create("CCSID", "N INTEGER, T VARCHAR(20)");
    SQLHSTMT s = session.NewStatement();
    // Seven bytes in UTF-8, three for each character and one for the space, so the VARCHAR(20) is
    // long enough and length cannot be the reason for the refusal.
    const char* unheld = "\xE2\x82\xAC \xE6\xBC\xA2";
    SQLLEN length = SQL_NTS;
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0, const_cast<char*>(unheld), 0, &length);
    EXPECT_EQ(SQLExecDirect(s, Text("INSERT INTO " + table + " VALUES (1, ?)"), SQL_NTS), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "22005")) << Describe(session.StatementDiagnostics(s));
    // Drops the bound value, so the statements that follow have only their literals to send.
    SQLFreeStmt(s, SQL_RESET_PARAMS);
    // Twice: the second run finds the statement in the connection's cache.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(SQLExecDirect(s, Text("INSERT INTO " + table + " VALUES (2, '" + unheld + "')"), SQL_NTS), SQL_ERROR)
            << run;
        EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "22005")) << Describe(session.StatementDiagnostics(s));
    }
    // This letter exists in the code page, so the same handle must still store it after three
    // refusals. The escape ends at the quote; a hex digit right after \xA9 would be read as part
    // of it.
    EXPECT_EQ(SQLExecDirect(s, Text("INSERT INTO " + table + " VALUES (3, 'caf\xC3\xA9')"), SQL_NTS), SQL_SUCCESS)
        << Describe(session.StatementDiagnostics(s));
    // Row 3 alone: neither the bound row 1 nor the literal row 2 was stored.
    EXPECT_EQ(Rows(session, "SELECT N, T FROM " + table), (std::vector<std::vector<std::string>>{{"3", "caf\xC3\xA9"}}));
}

// The second argument is the procedure's output, yet it is bound as an input with a null, since
// the driver refuses output bindings (see BindingRefusals). The total then arrives as a result set
// of one row.
TEST(StoredProcedures, OutputValueComesBackAsTheResultRow)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    SQLINTEGER customer = 1001;
    char unused[8] = "";
    SQLLEN unusedLength = SQL_NULL_DATA;
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &customer, 0, nullptr);
    SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 11, 2, unused, sizeof unused, &unusedLength);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(s, Text("{CALL KVDEMO.ORDER_TOTAL(?, ?)}"), SQL_NTS)))
        << Describe(session.StatementDiagnostics(s));
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    char total[32] = {};
    SQLLEN length = 0;
    ASSERT_EQ(SQLGetData(s, 1, SQL_C_CHAR, total, sizeof total, &length), SQL_SUCCESS);
    EXPECT_STREQ(total, "908.00");  // 2 x 389.50 + 1 x 129.00
    EXPECT_EQ(SQLFetch(s), SQL_NO_DATA_FOUND);
}

// Rows gives an empty vector for a failed call too, but records a failure then, so the empty
// answer for customer 42 really means a call that ran and found nothing. One argument too many
// matches no procedure and gives 42884.
TEST(StoredProcedures, ResultSetAndWrongArguments)
{
    Session session;
    auto orders = Rows(session, "{CALL KVDEMO.CUSTOMER_ORDERS(1001)}");
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0][0], "5001");
    EXPECT_EQ(orders[1][0], "5003");
    EXPECT_TRUE(Rows(session, "{CALL KVDEMO.CUSTOMER_ORDERS(42)}").empty());
    std::vector<Diagnostic> diagnostics;
    EXPECT_EQ(session.RunOnce("{CALL KVDEMO.CUSTOMER_ORDERS(1001, 2)}", &diagnostics), SQL_ERROR);
    EXPECT_TRUE(HasState(diagnostics, "42884")) << Describe(diagnostics);
}

// The buffer holds the letters NULL through both calls and only the length word changes. The
// echo's second column says what the host received, so the test does not rest on the driver's
// reading alone.
TEST(StoredProcedures, AMarkerValueIsNullOnlyByItsIndicator)
{
    Session session;
    char value[16] = "NULL";
    SQLLEN length = SQL_NTS;
    SQLHSTMT s = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, session.dbc(), &s);
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 15, 0, value, sizeof value, &length);
    // Executes with whatever the bound variables hold now, and closes the cursor so the handle can
    // be used again. When the fetch fails the row stays empty and the caller's comparison fails.
    auto callEcho = [&] {
        std::vector<std::string> row;
        EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(s, Text("{CALL SP_ECHO_VALUE(?)}"), SQL_NTS)))
            << Describe(session.StatementDiagnostics(s));
        if (SQLFetch(s) == SQL_SUCCESS)
            for (SQLUSMALLINT c = 1; c <= 2; ++c) {
                char text[32] = {};
                SQLLEN n = 0;
                SQLGetData(s, c, SQL_C_CHAR, text, sizeof text, &n);
                row.push_back(n == SQL_NULL_DATA ? "<null>" : text);
            }
        SQLFreeStmt(s, SQL_CLOSE);
        return row;
    };
    EXPECT_EQ(callEcho(), (std::vector<std::string>{"NULL", "TEXT"}));
    length = SQL_NULL_DATA;
    EXPECT_EQ(callEcho(), (std::vector<std::string>{"<null>", "NULL VALUE"}));
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

// A quoted literal reading NULL is a text; only the keyword is a null.
TEST(StoredProcedures, ALiteralIsNullOnlyAsTheKeyword)
{
    Session session;
    const struct {
        const char* call;
        std::vector<std::string> row;
    } cases[] = {
        {"{CALL SP_ECHO_VALUE('NULL')}", {"NULL", "TEXT"}},
        {"{CALL SP_ECHO_VALUE('null')}", {"null", "TEXT"}},
        {"{CALL SP_ECHO_VALUE(NULL)}", {"<null>", "NULL VALUE"}},
    };
    // The lower-case case also shows that a quoted text keeps its letters as written.
    for (const auto& c : cases) {
        const auto rows = Rows(session, c.call);
        ASSERT_EQ(rows.size(), 1u) << c.call;
        EXPECT_EQ(rows[0], c.row) << c.call;
    }
}

// A call run asynchronously is completed by calling again, and its result
// set is described and fetched as when it ran at once.
TEST(StoredProcedures, AnAsynchronousCallGivesItsResultSet)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    // The option stays on the handle, so describing and fetching below are polled as well as the
    // execution.
    ASSERT_EQ(SQLSetStmtOption(s, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
    // A lambda, because the same call has to be repeated with the same arguments until it is
    // complete. The doubled quote in the literal stands for one, so the value is O'NEIL.
    SQLRETURN rc = Polled([&] { return SQLExecDirect(s, Text("{CALL SP_ECHO_VALUE('O''NEIL')}"), SQL_NTS); });
    ASSERT_EQ(rc, SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    SQLSMALLINT columns = 0;
    rc = Polled([&] { return SQLNumResultCols(s, &columns); });
    EXPECT_EQ(columns, 2);
    rc = Polled([&] { return SQLFetch(s); });
    ASSERT_EQ(rc, SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    char text[32] = {};
    SQLLEN n = 0;
    SQLGetData(s, 1, SQL_C_CHAR, text, sizeof text, &n);
    EXPECT_STREQ(text, "O'NEIL");
}

// A value supplied at execution reaches the procedure: the call is built
// once SQLParamData has every value, directly executed or prepared.
TEST(StoredProcedures, DataAtExecutionReachesTheCall)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    char marker[] = "customer";
    char unused[8] = "";
    SQLLEN atExec = SQL_DATA_AT_EXEC, unusedLength = SQL_NULL_DATA;
    // Supplied as characters for an INTEGER, so the pieces must be joined before they are
    // converted: "10" and "01" make 1001.
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_INTEGER, 10, 0, marker, 0, &atExec);
    SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 11, 2, unused, sizeof unused, &unusedLength);
    const std::string call = "{CALL KVDEMO.ORDER_TOTAL(?, ?)}";
    // Both rounds use the same handle and bindings; closing the cursor keeps them, so nothing is
    // bound again for the prepared round.
    for (bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "direct");
        // The braces keep the ASSERT macro, which contains an if and else of its own, from pairing
        // with this if.
        if (prepared)
            { ASSERT_EQ(SQLPrepare(s, Text(call), SQL_NTS), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s)); }
        SQLRETURN rc = prepared ? SQLExecute(s) : SQLExecDirect(s, Text(call), SQL_NTS);
        ASSERT_EQ(rc, SQL_NEED_DATA) << Describe(session.StatementDiagnostics(s));
        SQLPOINTER token = nullptr;
        ASSERT_EQ(SQLParamData(s, &token), SQL_NEED_DATA);
        EXPECT_EQ(token, static_cast<SQLPOINTER>(marker));
        EXPECT_EQ(SQLPutData(s, Text("10"), SQL_NTS), SQL_SUCCESS);
        EXPECT_EQ(SQLPutData(s, Text("01"), 2), SQL_SUCCESS);
        ASSERT_TRUE(SQL_SUCCEEDED(SQLParamData(s, &token))) << Describe(session.StatementDiagnostics(s));
        ASSERT_EQ(SQLFetch(s), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
        char total[32] = {};
        SQLLEN length = 0;
        ASSERT_EQ(SQLGetData(s, 1, SQL_C_CHAR, total, sizeof total, &length), SQL_SUCCESS);
        EXPECT_STREQ(total, "908.00");  // the orders of customer 1001
        // Without this the second round would try to prepare on a handle whose cursor is still
        // open.
        SQLFreeStmt(s, SQL_CLOSE);
    }
}

// Each Rows call frees its statement, which returns the server statement to the cache for the next
// call with the same text. Three runs therefore cost one prepare.
TEST(StatementCache, TheSameQueryRunsAgainWithoutANewPrepareUntilACatalogChange)
{
    Session session;
    ScratchTables tables(session);
    const std::string table = tables.Create("CAC", "A INTEGER");
    const std::string query = "SELECT A FROM " + table;
    int before = PrepareCount(session);
    Rows(session, query);
    Rows(session, query);
    Rows(session, query);
    EXPECT_EQ(PrepareCount(session), before + 1);

    // Another text is another prepare; dropping a table empties the cache.
    Rows(session, query + " WHERE A > 0");
    EXPECT_EQ(PrepareCount(session), before + 2);
    // Another table than the query's, so what follows shows that a drop discards cached statements
    // that have nothing to do with it. It is dropped here by hand, since the tables object does
    // not know it.
    session.RunOnce("CREATE TABLE " + table + "U (B INTEGER)");
    ASSERT_EQ(session.RunOnce("DROP TABLE " + table + "U"), SQL_SUCCESS);
    // Read afresh, so prepares made by the CREATE and DROP would not be counted against the query.
    // The query must then cost one more, where a surviving cache entry would cost none.
    int afterDrop = PrepareCount(session);
    Rows(session, query);
    EXPECT_EQ(PrepareCount(session), afterDrop + 1);
}
