// The wide entry points through unixODBC: names, statements and record texts
// beyond ASCII and beyond the first plane go whole, lengths of names and
// record texts count characters and of attributes bytes, and a buffer too
// small cuts between characters (never inside a surrogate pair) with 01004.
#include "dm.h"

#include <string>

using namespace ojdbctest;

namespace {

std::u16string wide(const SQLWCHAR* s) { return reinterpret_cast<const char16_t*>(s); }
SQLWCHAR* w(const std::u16string& s) { return const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(s.c_str())); }

const std::u16string kColumn = u"Wert\U0001F600\u20AC"; // seven units: W e r t, a pair, the euro sign
const std::u16string kMissing = u"SELECT * FROM \"N\u00F6pe\U0001F600\"";

} // namespace

TEST_F(Db, WideNamesGoWholeAndCutBetweenCharacters)
{
    ASSERT_EQ(connect("DSN=H2;UID=sa"), SQL_SUCCESS);
    stmt = newStmt();
    std::u16string create = u"CREATE TABLE \"Gr\u00F6\u00DFe\" (\"" + kColumn + u"\" VARCHAR(20))";
    ASSERT_EQ(SQLExecDirectW(stmt, w(u"DROP TABLE IF EXISTS \"Gr\u00F6\u00DFe\""), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLExecDirectW(stmt, w(create), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLPrepareW(stmt, w(u"SELECT \"" + kColumn + u"\" FROM \"Gr\u00F6\u00DFe\""), SQL_NTS), SQL_SUCCESS);

    struct Case {
        SQLSMALLINT units;
        std::u16string name;
        SQLRETURN rc;
    } cases[] = {
        {8, kColumn, SQL_SUCCESS},
        {7, u"Wert\U0001F600", SQL_SUCCESS_WITH_INFO},
        {6, u"Wert", SQL_SUCCESS_WITH_INFO}, // the pair does not fit: none of it goes
    };
    for (const Case& c : cases) {
        SQLWCHAR name[16] = {};
        SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        EXPECT_EQ(SQLDescribeColW(stmt, 1, name, c.units, &len, &type, &size, &digits, &nullable), c.rc) << c.units;
        EXPECT_EQ(wide(name), c.name) << c.units;
        EXPECT_EQ(len, 7) << c.units;
    }
    Diag d = diag(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(d.state, "01004");
    EXPECT_NE(d.text.find("SQLDescribeColW: text (8 characters, including NULL termination) was too long for receiving buffer "
                          "(6 characters)."),
              std::string::npos)
        << d.text;

    SQLWCHAR text[32] = {};
    SQLSMALLINT bytes = 0;
    EXPECT_EQ(SQLColAttributeW(stmt, 1, SQL_DESC_NAME, text, sizeof text, &bytes, nullptr), SQL_SUCCESS);
    EXPECT_EQ(wide(text), kColumn);
    EXPECT_EQ(bytes, 14);

    SQLHSTMT tables = newStmt();
    ASSERT_EQ(SQLTablesW(tables, nullptr, 0, nullptr, 0, w(u"Gr\u00F6\u00DFe"), SQL_NTS, nullptr, 0), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(tables), SQL_SUCCESS);
    SQLLEN ind = 0;
    EXPECT_EQ(SQLGetData(tables, 3, SQL_C_WCHAR, text, sizeof text, &ind), SQL_SUCCESS);
    EXPECT_EQ(wide(text), u"Gr\u00F6\u00DFe");
    SQLFreeHandle(SQL_HANDLE_STMT, tables);
}

// unixODBC reads a driver's records in their wide form only on a connection
// made through its wide connect, as wide programs make theirs.
TEST_F(Db, WideRecordTextsGoWholeWithTheirLengthInCharacters)
{
    ASSERT_EQ(SQLDriverConnectW(dbc, nullptr, w(u"DSN=H2;UID=sa"), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT), SQL_SUCCESS);
    stmt = newStmt();
    ASSERT_EQ(SQLExecDirectW(stmt, w(kMissing), SQL_NTS), SQL_ERROR);
    const std::u16string message = u"Table \"N\u00F6pe\U0001F600\" not found; SQL statement:\n" + kMissing + u" [42102-214]";

    SQLWCHAR state[6] = {}, text[256] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    ASSERT_EQ(SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, 1, state, &native, text, 256, &len), SQL_SUCCESS);
    EXPECT_EQ(wide(state), u"42S02");
    EXPECT_EQ(native, 42102);
    EXPECT_EQ(wide(text), message);
    EXPECT_EQ(len, static_cast<SQLSMALLINT>(message.size()));
    // Twelve units would end inside the pair after "Table \"Nöpe".
    EXPECT_EQ(SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, 1, state, &native, text, 13, &len), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(wide(text), u"Table \"N\u00F6pe");
    EXPECT_EQ(len, static_cast<SQLSMALLINT>(message.size()));

    SQLSMALLINT bytes = 0;
    EXPECT_EQ(SQLGetDiagFieldW(SQL_HANDLE_STMT, stmt, 1, SQL_DIAG_SQLSTATE, text, sizeof text, &bytes), SQL_SUCCESS);
    EXPECT_EQ(wide(text), u"42S02");
    EXPECT_EQ(bytes, 10);
}

TEST_F(Db, WideConnectionCallsCountTheirOwnUnits)
{
    SQLWCHAR out[512] = {};
    SQLSMALLINT len = 0;
    ASSERT_EQ(SQLDriverConnectW(dbc, nullptr, w(u"DSN=H2;UID=sa"), SQL_NTS, out, 512, &len, SQL_DRIVER_NOPROMPT), SQL_SUCCESS);
    EXPECT_EQ(wide(out).rfind(u"DSN={H2};", 0), 0u);
    EXPECT_EQ(len, static_cast<SQLSMALLINT>(wide(out).size()));

    SQLWCHAR text[16] = {};
    SQLSMALLINT bytes = 0;
    EXPECT_EQ(SQLGetInfoW(dbc, SQL_DBMS_NAME, text, sizeof text, &bytes), SQL_SUCCESS);
    EXPECT_EQ(wide(text), u"H2");
    EXPECT_EQ(bytes, 4);
    EXPECT_EQ(SQLGetInfoW(dbc, SQL_DBMS_NAME, text, 4, &bytes), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(wide(text), u"H");
    EXPECT_EQ(diag(SQL_HANDLE_DBC, dbc).state, "01004");
    SQLINTEGER attrBytes = 0;
    EXPECT_EQ(SQLGetConnectAttrW(dbc, SQL_ATTR_CURRENT_CATALOG, text, sizeof text, &attrBytes), SQL_SUCCESS);
    EXPECT_EQ(wide(text), u"MAIN");
    EXPECT_EQ(attrBytes, 8);
    SQLINTEGER units = 0;
    EXPECT_EQ(SQLNativeSqlW(dbc, w(u"SELECT '\u00E9\U0001F600'"), SQL_NTS, text, 16, &units), SQL_SUCCESS);
    EXPECT_EQ(wide(text), u"SELECT '\u00E9\U0001F600'");
    EXPECT_EQ(units, 12);
}
