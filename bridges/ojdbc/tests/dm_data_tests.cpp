/*
 * Sends values to H2 through bound parameters and reads them back by SQLGetData and by bound
 * columns, one row or a whole rowset at a time. The Data fixture gives each test a connection, an
 * empty table and one statement that is used again for query after query. Bindings and statement
 * attributes outlast a closed cursor, so a test has to reset what the next query must not inherit.
 * The addresses bound to the statement have to stay valid until the execute or fetch that uses
 * them.
 */
#include "dm.h"

#include <cstring>
#include <vector>

using namespace ojdbctest;

namespace {

// Builds on Db's environment and connection. The table has one column for each kind of value
// tested, and its column count is checked by the catalog test, so a new column changes that test
// too.
class Data : public Db {
protected:
    void SetUp() override
    {
        Db::SetUp();
        ASSERT_EQ(connect("DSN=H2;UID=sa"), SQL_SUCCESS) << diag(SQL_HANDLE_DBC, dbc).text;
        // The database is a file that outlives a single test, so the table left by the test before
        // has to go first.
        exec("DROP TABLE IF EXISTS T");
        exec("CREATE TABLE T(ID INT PRIMARY KEY, S VARCHAR(100), D DOUBLE, B BIGINT, DT DATE, TS TIMESTAMP, BIN VARBINARY(10),"
             " F BOOLEAN, TM TIME)");
        stmt = newStmt();
    }

    // Closes the cursor before it executes, because a statement with an open cursor cannot run
    // another query. SQL_CLOSE keeps column bindings and attributes, and the rowset tests depend
    // on this when they bind first and run afterwards. A failed assertion here leaves only this
    // function, and the test goes on.
    void run(const char* sql)
    {
        SQLFreeStmt(stmt, SQL_CLOSE);
        ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql, SQL_NTS))) << sql << ": " << diag(SQL_HANDLE_STMT, stmt).text;
    }
};

} // namespace

TEST_F(Data, EveryParameterTypeIsSentAndReadBack)
{
    ASSERT_EQ(SQLPrepare(stmt, (SQLCHAR*)"INSERT INTO T(ID,S,D,B,DT,TS,BIN,F,TM) VALUES(?,?,?,?,?,?,?,?,?)", SQL_NTS), SQL_SUCCESS);
    SQLINTEGER id = 1;
    // The text mixes one, two and four byte characters: 11 bytes in UTF-8, but 8 units in UTF-16,
    // where the last character becomes a surrogate pair.
    char text[] = "h\xC3\xA9llo \xF0\x9F\x98\x80";
    double d = 2.5;
    SQLUBIGINT big = 9000000000ULL;
    SQL_DATE_STRUCT date {2024, 2, 29};
    // The fraction counts nanoseconds, so 600000000 is six tenths of a second.
    SQL_TIMESTAMP_STRUCT ts {2024, 1, 2, 3, 4, 5, 600000000};
    // The zero in the middle shows that binary data goes by its length and does not end at a NUL.
    unsigned char bin[3] = {1, 0, 2};
    unsigned char bit = 1;
    SQL_TIME_STRUCT tm {13, 14, 15};
    SQLLEN nts = SQL_NTS, binLen = 3, zero = 0;
    // Binding stores addresses, and the values are read at SQLExecute. This lets the second row
    // change id to 2 without binding parameter 1 again.
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_ULONG, SQL_INTEGER, 0, 0, &id, 0, nullptr);
    SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 100, 0, text, 0, &nts);
    SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &d, 0, nullptr);
    SQLBindParameter(stmt, 4, SQL_PARAM_INPUT, SQL_C_UBIGINT, SQL_BIGINT, 0, 0, &big, 0, nullptr);
    SQLBindParameter(stmt, 5, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 0, 0, &date, 0, nullptr);
    SQLBindParameter(stmt, 6, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 0, 0, &ts, 0, nullptr);
    SQLBindParameter(stmt, 7, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, 10, 0, bin, 3, &binLen);
    SQLBindParameter(stmt, 8, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 0, 0, &bit, 0, nullptr);
    SQLBindParameter(stmt, 9, SQL_PARAM_INPUT, SQL_C_TYPE_TIME, SQL_TYPE_TIME, 0, 0, &tm, 0, nullptr);
    ASSERT_EQ(SQLExecute(stmt), SQL_SUCCESS) << diag(SQL_HANDLE_STMT, stmt).text;
    // A NULL, an empty text and a numeric value on a second row.
    id = 2;
    // Bound as the indicator, this marks a parameter as NULL whatever its value buffer holds. The
    // parameters not bound again below send the same values as in the first row.
    SQLLEN nullInd = SQL_NULL_DATA;
    char empty[] = "";
    SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 100, 0, empty, 0, &nts);
    SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &d, 0, &nullInd);
    SQLBindParameter(stmt, 5, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 0, 0, &date, 0, &nullInd);
    SQL_NUMERIC_STRUCT num {};
    num.precision = 10;
    num.scale = 0;
    // In this structure sign 0 means negative and 1 positive, and val holds the number with its
    // low byte first. The 42 below is therefore sent as -42, which the second row checks.
    num.sign = 0;
    num.val[0] = 42;
    SQLBindParameter(stmt, 4, SQL_PARAM_INPUT, SQL_C_NUMERIC, SQL_NUMERIC, 10, 0, &num, 0, nullptr);
    ASSERT_EQ(SQLExecute(stmt), SQL_SUCCESS) << diag(SQL_HANDLE_STMT, stmt).text;
    (void)zero;

    // The parameters are dropped before the query, which has no markers for them.
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    run("SELECT S, D, B, DT, TS, BIN, F, TM FROM T ORDER BY ID");
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    char s[64];
    SQLLEN ind = 0;
    EXPECT_EQ(SQLGetData(stmt, 1, SQL_C_CHAR, s, sizeof s, &ind), SQL_SUCCESS);
    EXPECT_STREQ(s, text);
    EXPECT_EQ(ind, static_cast<SQLLEN>(std::strlen(text)));
    // The whole text went out in the read before, so asking again for the same column gives the
    // end of the data and not a second copy.
    EXPECT_EQ(SQLGetData(stmt, 1, SQL_C_CHAR, s, sizeof s, &ind), SQL_NO_DATA);
    double gd = 0;
    EXPECT_EQ(SQLGetData(stmt, 2, SQL_C_DOUBLE, &gd, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(gd, 2.5);
    SQLBIGINT gb = 0;
    EXPECT_EQ(SQLGetData(stmt, 3, SQL_C_SBIGINT, &gb, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(gb, 9000000000LL);
    SQL_DATE_STRUCT gdt {};
    EXPECT_EQ(SQLGetData(stmt, 4, SQL_C_TYPE_DATE, &gdt, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(gdt.year, 2024);
    EXPECT_EQ(gdt.day, 29);
    SQL_TIMESTAMP_STRUCT gts {};
    EXPECT_EQ(SQLGetData(stmt, 5, SQL_C_TYPE_TIMESTAMP, &gts, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(gts.second, 5);
    EXPECT_EQ(gts.fraction, 600000000u);
    unsigned char gbin[10] = {};
    EXPECT_EQ(SQLGetData(stmt, 6, SQL_C_BINARY, gbin, sizeof gbin, &ind), SQL_SUCCESS);
    EXPECT_EQ(ind, 3);
    EXPECT_EQ(gbin[2], 2);
    unsigned char gbit = 0;
    EXPECT_EQ(SQLGetData(stmt, 7, SQL_C_BIT, &gbit, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(gbit, 1);
    SQL_TIME_STRUCT gtm {};
    EXPECT_EQ(SQLGetData(stmt, 8, SQL_C_TYPE_TIME, &gtm, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(gtm.minute, 14);
    SQLWCHAR w[16] = {};
    // Other columns were read in between, so column 1 starts again from its first character, this
    // time in another type.
    EXPECT_EQ(SQLGetData(stmt, 1, SQL_C_WCHAR, w, sizeof w, &ind), SQL_SUCCESS);
    EXPECT_EQ(ind, 2 * 8); // "héllo " and a surrogate pair
    EXPECT_EQ(w[6], 0xD83D);

    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    EXPECT_EQ(SQLGetData(stmt, 1, SQL_C_CHAR, s, sizeof s, &ind), SQL_SUCCESS);
    EXPECT_EQ(ind, 0) << "an empty text is no NULL";
    EXPECT_EQ(SQLGetData(stmt, 2, SQL_C_DOUBLE, &gd, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(ind, SQL_NULL_DATA);
    EXPECT_EQ(SQLGetData(stmt, 3, SQL_C_SBIGINT, &gb, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(gb, -42);
    // The second row's number is NULL, and without an indicator there is no place to report that.
    // The date below is NULL as well but gets another SQLSTATE, so the state depends on the type
    // asked for.
    EXPECT_EQ(SQLGetData(stmt, 2, SQL_C_DOUBLE, &gd, 0, nullptr), SQL_ERROR);
    EXPECT_EQ(diag(SQL_HANDLE_STMT, stmt).state, "22002");
    EXPECT_EQ(SQLGetData(stmt, 4, SQL_C_TYPE_DATE, &gdt, 0, nullptr), SQL_ERROR);
    EXPECT_EQ(diag(SQL_HANDLE_STMT, stmt).state, "22022");
    // Column 0 is the bookmark column, which this statement does not offer.
    EXPECT_EQ(SQLGetData(stmt, 0, SQL_C_CHAR, s, sizeof s, &ind), SQL_ERROR);
    EXPECT_EQ(diag(SQL_HANDLE_STMT, stmt).state, "07009");
    EXPECT_EQ(SQLFetch(stmt), SQL_NO_DATA);
}

// Stores 10,485,760 bytes, which are 2,621,440 characters of four bytes, and reads them back
// through a buffer far smaller than the value.
TEST_F(Data, LongTextComesInPartsThatJoinByteByByte)
{
    std::string big;
    for (int i = 0; i < 10 * 1024 * 1024 / 4; ++i)
        big += "\xF0\x9F\x98\x80";
    exec("DROP TABLE IF EXISTS L");
    exec("CREATE TABLE L(C CLOB)");
    ASSERT_EQ(SQLPrepare(stmt, (SQLCHAR*)"INSERT INTO L VALUES(?)", SQL_NTS), SQL_SUCCESS);
    SQLLEN len = static_cast<SQLLEN>(big.size());
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_LONGVARCHAR, big.size(), 0, big.data(), 0, &len);
    ASSERT_EQ(SQLExecute(stmt), SQL_SUCCESS) << diag(SQL_HANDLE_STMT, stmt).text;
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    run("SELECT C FROM L");
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    std::string back;
    // The odd size is chosen for the cuts. A part holds 1,000,002 bytes, which is 250,000
    // characters and two bytes more, so parts end in the middle of a character and fit together
    // only when joined as bytes.
    std::vector<char> part(1000003);
    SQLLEN ind = 0;
    SQLRETURN rc;
    while ((rc = SQLGetData(stmt, 1, SQL_C_CHAR, part.data(), static_cast<SQLLEN>(part.size()), &ind)) != SQL_NO_DATA) {
        ASSERT_TRUE(SQL_SUCCEEDED(rc)) << diag(SQL_HANDLE_STMT, stmt).text;
        // The text holds no NUL, so strlen gives the size of the part. The indicator would not do,
        // as it tells what was left before the read.
        std::size_t got = std::strlen(part.data());
        // Every part but the last fills the buffer, as ODBC programs count on.
        if (rc == SQL_SUCCESS_WITH_INFO) {
            EXPECT_EQ(got, part.size() - 1);
        }
        back += std::string(part.data(), got);
        // SQL_SUCCESS marks the last part, so the loop does not need a further read that answers
        // SQL_NO_DATA.
        if (rc == SQL_SUCCESS)
            break;
    }
    EXPECT_EQ(back.size(), big.size());
    EXPECT_TRUE(back == big);
}

// Reads five rows in sets of three, first into one array per column and then into an array of
// structures. The second set holds only two rows, so it shows how an unused place is reported.
TEST_F(Data, RowsetsByColumnAndByRowWithStatus)
{
    exec("INSERT INTO T(ID,S) VALUES(1,'one'),(2,NULL),(3,'three'),(4,'four'),(5,'five')");
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(3), 0);
    SQLUSMALLINT status[3];
    SQLULEN fetched = 0;
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLINTEGER ids[3];
    SQLLEN idInd[3], sInd[3];
    char s[3][8];
    SQLBindCol(stmt, 1, SQL_C_LONG, ids, 0, idInd);
    // For arrays by column the buffer length is also the step between rows: row i is written at 8
    // * i bytes from the start.
    SQLBindCol(stmt, 2, SQL_C_CHAR, s, 8, sInd);
    run("SELECT ID, S FROM T ORDER BY ID");
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS) << diag(SQL_HANDLE_STMT, stmt).text;
    EXPECT_EQ(fetched, 3u);
    EXPECT_EQ(ids[2], 3);
    EXPECT_EQ(sInd[1], SQL_NULL_DATA);
    EXPECT_STREQ(s[2], "three");
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    EXPECT_EQ(fetched, 2u);
    // Two rows were fetched into three places, so the last status says that no row is there. The
    // data arrays at that place are not to be read.
    EXPECT_EQ(status[2], SQL_ROW_NOROW);
    EXPECT_EQ(SQLFetch(stmt), SQL_NO_DATA);

    // One row with its values and indicators side by side. s is only four bytes, so that "three"
    // does not fit.
    struct Row {
        SQLINTEGER id;
        SQLLEN idInd;
        char s[4];
        SQLLEN sInd;
    } rows[3];
    SQLFreeStmt(stmt, SQL_UNBIND);
    // With the size of Row as the bind type, the driver finds row i at i * sizeof(Row) from the
    // bound addresses, for values and indicators alike. That is why the binds below name the
    // members of rows[0].
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(sizeof(Row)), 0);
    SQLBindCol(stmt, 1, SQL_C_LONG, &rows[0].id, 0, &rows[0].idInd);
    SQLBindCol(stmt, 2, SQL_C_CHAR, rows[0].s, 4, &rows[0].sInd);
    run("SELECT ID, S FROM T ORDER BY ID");
    EXPECT_EQ(SQLFetch(stmt), SQL_SUCCESS_WITH_INFO); // "three" is cut
    EXPECT_EQ(rows[1].id, 2);
    // The indicator tells the full length, 5, though only "thr" and its NUL were stored. One cut
    // row makes the whole fetch return information, and the status array shows which row it was.
    EXPECT_EQ(rows[2].sInd, 5);
    EXPECT_STREQ(rows[2].s, "thr");
    EXPECT_EQ(status[0], SQL_ROW_SUCCESS);
    EXPECT_EQ(status[2], SQL_ROW_SUCCESS_WITH_INFO);
    // 77 is no fetch direction, so the call is refused with the state for an invalid fetch type.
    EXPECT_EQ(SQLFetchScroll(stmt, 77, 0), SQL_ERROR);
    EXPECT_EQ(diag(SQL_HANDLE_STMT, stmt).state, "HY106");
}

TEST_F(Data, TransactionsCatalogAndErrorTexts)
{
    // With autocommit on, the insert would be permanent at once and the rollback would have
    // nothing to undo.
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    exec("INSERT INTO T(ID) VALUES(7)");
    EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK), SQL_SUCCESS);
    run("SELECT COUNT(*) FROM T");
    SQLINTEGER n = -1;
    SQLLEN ind = 0;
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    SQLGetData(stmt, 1, SQL_C_LONG, &n, 0, &ind);
    EXPECT_EQ(n, 0);
    // Back to autocommit, so that the catalog calls below do not run inside an open transaction.
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);

    SQLFreeStmt(stmt, SQL_CLOSE);
    ASSERT_EQ(SQLColumns(stmt, nullptr, 0, nullptr, 0, (SQLCHAR*)"T", SQL_NTS, nullptr, 0), SQL_SUCCESS);
    int columns = 0;
    char name[64];
    SQLSMALLINT type = 0;
    while (SQLFetch(stmt) == SQL_SUCCESS) {
        // In this result column 4 is the column's name and column 5 its SQL type. The type is kept
        // for F alone, to see BOOLEAN reported as SQL_BIT.
        SQLGetData(stmt, 4, SQL_C_CHAR, name, sizeof name, &ind);
        if (std::strcmp(name, "F") == 0)
            SQLGetData(stmt, 5, SQL_C_SSHORT, &type, 0, &ind);
        ++columns;
    }
    // The nine columns are those the fixture's table is made with.
    EXPECT_EQ(columns, 9);
    EXPECT_EQ(type, SQL_BIT);
    SQLFreeStmt(stmt, SQL_CLOSE);
    ASSERT_EQ(SQLPrimaryKeys(stmt, nullptr, 0, nullptr, 0, (SQLCHAR*)"T", SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    SQLGetData(stmt, 4, SQL_C_CHAR, name, sizeof name, &ind);
    EXPECT_STREQ(name, "ID");
    SQLFreeStmt(stmt, SQL_CLOSE);
    ASSERT_EQ(SQLGetTypeInfo(stmt, SQL_INTEGER), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    // Column 2 of the type list is the SQL type code, which has to be the one asked for.
    SQLGetData(stmt, 2, SQL_C_SSHORT, &type, 0, &ind);
    EXPECT_EQ(type, SQL_INTEGER);
    SQLFreeStmt(stmt, SQL_CLOSE);
    EXPECT_EQ(SQLTables(stmt, nullptr, 0, nullptr, 0, (SQLCHAR*)"T", SQL_NTS, (SQLCHAR*)"TABLE,'BASE TABLE'", SQL_NTS), SQL_SUCCESS);
    SQLFreeStmt(stmt, SQL_CLOSE);

    // The statement comes back inside H2's error text. Its percent signs have to arrive unchanged,
    // which they would not if the text were itself used as a format.
    EXPECT_EQ(SQLExecDirect(stmt, (SQLCHAR*)"SELECT '%s %n' FROM NOPE", SQL_NTS), SQL_ERROR);
    Diag d = diag(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(d.state, "42S02");
    EXPECT_NE(d.text.find("'%s %n'"), std::string::npos) << d.text;
}

// Sends each number in a C type of its own width and sign, then reads the columns back, some of
// them in two types. Negative values and 200 show whether the sign is kept or wrongly added.
TEST_F(Data, SmallIntegerUnsignedAndFloatForms)
{
    exec("DROP TABLE IF EXISTS V");
    // The value 200 goes to a SMALLINT because H2's TINYINT is signed and ends at 127.
    exec("CREATE TABLE V(I INT, U INT, T TINYINT, UT SMALLINT, B BIGINT, R REAL, SH SMALLINT)");
    ASSERT_EQ(SQLPrepare(stmt, (SQLCHAR*)"INSERT INTO V VALUES(?,?,?,?,?,?,?)", SQL_NTS), SQL_SUCCESS);
    SQLINTEGER i = -5;
    SQLUSMALLINT u = 65000;
    SQLSCHAR t = -3;
    SQLCHAR ut = 200;
    SQLBIGINT b = -9000000000000LL;
    float r = 2.5f;
    SQLSMALLINT sh = -7;
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &i, 0, nullptr);
    SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_USHORT, SQL_INTEGER, 0, 0, &u, 0, nullptr);
    SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_STINYINT, SQL_TINYINT, 0, 0, &t, 0, nullptr);
    SQLBindParameter(stmt, 4, SQL_PARAM_INPUT, SQL_C_UTINYINT, SQL_SMALLINT, 0, 0, &ut, 0, nullptr);
    SQLBindParameter(stmt, 5, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &b, 0, nullptr);
    SQLBindParameter(stmt, 6, SQL_PARAM_INPUT, SQL_C_FLOAT, SQL_REAL, 0, 0, &r, 0, nullptr);
    SQLBindParameter(stmt, 7, SQL_PARAM_INPUT, SQL_C_SSHORT, SQL_SMALLINT, 0, 0, &sh, 0, nullptr);
    ASSERT_EQ(SQLExecute(stmt), SQL_SUCCESS) << diag(SQL_HANDLE_STMT, stmt).text;
    // A C type the bridge does not send is refused and nothing runs.
    SQLBindParameter(stmt, 7, SQL_PARAM_INPUT, SQL_C_TINYINT, SQL_SMALLINT, 0, 0, &sh, 0, nullptr);
    EXPECT_EQ(SQLExecute(stmt), SQL_ERROR);
    // The first six parameters are still bound properly, so the refusal comes from the seventh
    // alone.
    EXPECT_NE(diag(SQL_HANDLE_STMT, stmt).text.find("Unsupported Bind Type"), std::string::npos);
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);

    run("SELECT I, U, T, UT, B, R, SH FROM V");
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    SQLLEN ind = 0;
    // One read: the column, the C type asked for and the number expected, held wide enough for
    // each type in the list.
    struct Read {
        SQLUSMALLINT col;
        SQLSMALLINT cType;
        long long expected;
    } reads[] = {{1, SQL_C_SLONG, -5}, {2, SQL_C_ULONG, 65000}, {3, SQL_C_STINYINT, -3}, {4, SQL_C_USHORT, 200},
                 {3, SQL_C_TINYINT, -3}, {4, SQL_C_UTINYINT, 200}, {7, SQL_C_SSHORT, -7}, {5, SQL_C_SBIGINT, -9000000000000LL},
                 {7, SQL_C_SHORT, -7}}; // a column read whole gives SQL_NO_DATA until another is read
    for (const Read& rd : reads) {
        long long v = 0;
        ASSERT_EQ(SQLGetData(stmt, rd.col, rd.cType, &v, 0, &ind), SQL_SUCCESS) << rd.col << " " << diag(SQL_HANDLE_STMT, stmt).text;
        // The driver writes only as many bytes as the C type has, at the start of v. They have to
        // be read back in that same type: on a little-endian machine the four bytes of -5, taken
        // as a long long, would be 4294967291.
        long long got = rd.cType == SQL_C_SLONG ? *reinterpret_cast<SQLINTEGER*>(&v)
                      : rd.cType == SQL_C_ULONG ? *reinterpret_cast<SQLUINTEGER*>(&v)
                      : rd.cType == SQL_C_STINYINT || rd.cType == SQL_C_TINYINT ? *reinterpret_cast<SQLSCHAR*>(&v)
                      : rd.cType == SQL_C_UTINYINT ? *reinterpret_cast<SQLCHAR*>(&v)
                      : rd.cType == SQL_C_USHORT ? *reinterpret_cast<SQLUSMALLINT*>(&v)
                      : rd.cType == SQL_C_SSHORT || rd.cType == SQL_C_SHORT ? *reinterpret_cast<SQLSMALLINT*>(&v) : v;
        EXPECT_EQ(got, rd.expected) << "column " << rd.col << " as " << rd.cType;
    }
    float rf = 0;
    EXPECT_EQ(SQLGetData(stmt, 6, SQL_C_FLOAT, &rf, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(rf, 2.5f);
    SQL_NUMERIC_STRUCT num;
    SQLFreeStmt(stmt, SQL_CLOSE);
    run("SELECT 1 FROM DUAL");
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    // The numeric structure is accepted as a parameter, as the first data test shows, but is
    // refused as a type to read into.
    EXPECT_EQ(SQLGetData(stmt, 1, SQL_C_NUMERIC, &num, sizeof num, &ind), SQL_ERROR);
    EXPECT_EQ(diag(SQL_HANDLE_STMT, stmt).state, "HY000");
}

// Many rows of text and dates pass through bound columns in one statement. 600 rows in sets of 250
// come as 250, 250 and 100.
TEST_F(Data, LargeRowsetsMakeNoReferencesThatOutliveARow)
{
    exec("INSERT INTO T(ID, S, DT) SELECT X, 'r' || X, DATEADD(DAY, X, DATE '2024-01-01') FROM SYSTEM_RANGE(1, 600)");
    const SQLULEN rowset = 250;
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rowset), 0);
    SQLULEN fetched = 0;
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    std::vector<SQLINTEGER> ids(rowset);
    std::vector<char> texts(rowset * 8);
    std::vector<SQL_DATE_STRUCT> dates(rowset);
    // One vector holds the indicators of three columns: the first 250 places belong to ID, the
    // next 250 to S and the last 250 to DT.
    std::vector<SQLLEN> ind(3 * rowset);
    SQLBindCol(stmt, 1, SQL_C_SLONG, ids.data(), 0, &ind[0]);
    SQLBindCol(stmt, 2, SQL_C_CHAR, texts.data(), 8, &ind[rowset]);
    SQLBindCol(stmt, 3, SQL_C_TYPE_DATE, dates.data(), 0, &ind[2 * rowset]);
    run("SELECT ID, S, DT FROM T ORDER BY ID");
    SQLULEN total = 0;
    while (SQLFetch(stmt) == SQL_SUCCESS)
        total += fetched;
    EXPECT_EQ(total, 600u);
    // The last set has 100 rows, so row 600 is at index 99. Places from 100 on still hold the rows
    // of the set before.
    EXPECT_EQ(ids[99], 600);
    EXPECT_STREQ(&texts[99 * 8], "r600");
}

// Java's older date classes count days before 15 October 1582 in the Julian calendar, while H2
// keeps Gregorian dates. A plain conversion between them would shift early days. The cases take
// the first day of year 1, both sides of the reform and an ordinary later day, and compare each
// with the text H2 stores.
TEST_F(Data, DaysBeforeTheGregorianReformKeepTheirNumbers)
{
    // A date, a timestamp on the same day, and the text that proves what was stored. Without that
    // text, two opposite shifts on the way in and out would cancel each other unseen.
    struct Case {
        SQLINTEGER id;
        SQL_DATE_STRUCT date;
        SQL_TIMESTAMP_STRUCT stamp;
        const char* stored; // the date as H2 keeps it
    } cases[] = {
        {1, {1, 1, 1}, {1, 1, 1, 0, 0, 0, 0}, "0001-01-01"},
        {2, {1582, 10, 4}, {1582, 10, 4, 1, 2, 3, 500000000}, "1582-10-04"},
        {3, {1582, 10, 15}, {1582, 10, 15, 23, 59, 59, 0}, "1582-10-15"},
        {4, {1900, 2, 28}, {1900, 2, 28, 12, 0, 0, 0}, "1900-02-28"},
    };
    ASSERT_EQ(SQLPrepare(stmt, (SQLCHAR*)"INSERT INTO T(ID, DT, TS) VALUES(?, ?, ?)", SQL_NTS), SQL_SUCCESS);
    for (Case& c : cases) {
        // Each case has its own storage, so the parameters are bound anew in each pass.
        SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &c.id, 0, nullptr);
        SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 0, 0, &c.date, 0, nullptr);
        SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 0, 0, &c.stamp, 0, nullptr);
        ASSERT_EQ(SQLExecute(stmt), SQL_SUCCESS) << c.stored << ": " << diag(SQL_HANDLE_STMT, stmt).text;
    }
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    // Bound columns, a rowset of all rows, beside the text H2 keeps.
    std::vector<SQL_DATE_STRUCT> dates(4);
    std::vector<SQL_TIMESTAMP_STRUCT> stamps(4);
    // A date as text has ten characters, and the NUL makes eleven. The same 11 is the step between
    // rows in the bind and in the comparison below.
    std::vector<char> texts(4 * 11);
    std::vector<SQLLEN> ind(12);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(4), 0);
    SQLBindCol(stmt, 1, SQL_C_TYPE_DATE, dates.data(), 0, &ind[0]);
    SQLBindCol(stmt, 2, SQL_C_TYPE_TIMESTAMP, stamps.data(), 0, &ind[4]);
    SQLBindCol(stmt, 3, SQL_C_CHAR, texts.data(), 11, &ind[8]);
    run("SELECT DT, TS, CAST(DT AS VARCHAR) FROM T ORDER BY ID");
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS) << diag(SQL_HANDLE_STMT, stmt).text;
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        EXPECT_STREQ(&texts[i * 11], c.stored) << "stored";
        // The structures have no padding between their members, so comparing their bytes compares
        // each field, with the fraction included.
        EXPECT_EQ(std::memcmp(&dates[i], &c.date, sizeof c.date), 0) << c.stored << " bound: " << dates[i].year << "-"
                                                                    << dates[i].month << "-" << dates[i].day;
        EXPECT_EQ(std::memcmp(&stamps[i], &c.stamp, sizeof c.stamp), 0) << c.stored << " bound timestamp";
    }
    SQLFreeStmt(stmt, SQL_UNBIND);
    // The rowset of four has to be undone before SQLGetData, which reads from a single current
    // row.
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    // Literals, each read by SQLGetData.
    run("SELECT DATE '0001-01-01', DATE '1582-10-04', TIMESTAMP '1582-10-04 01:02:03.5' FROM DUAL");
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    SQL_DATE_STRUCT d {};
    SQL_TIMESTAMP_STRUCT ts {};
    SQLLEN len = 0;
    ASSERT_EQ(SQLGetData(stmt, 1, SQL_C_TYPE_DATE, &d, 0, &len), SQL_SUCCESS);
    EXPECT_EQ(std::memcmp(&d, &cases[0].date, sizeof d), 0) << d.year << "-" << d.month << "-" << d.day;
    ASSERT_EQ(SQLGetData(stmt, 2, SQL_C_TYPE_DATE, &d, 0, &len), SQL_SUCCESS);
    EXPECT_EQ(std::memcmp(&d, &cases[1].date, sizeof d), 0) << d.year << "-" << d.month << "-" << d.day;
    ASSERT_EQ(SQLGetData(stmt, 3, SQL_C_TYPE_TIMESTAMP, &ts, 0, &len), SQL_SUCCESS);
    // The literal's .5 second has to arrive as 500000000 nanoseconds, the same stamp the second
    // case holds.
    EXPECT_EQ(std::memcmp(&ts, &cases[1].stamp, sizeof ts), 0) << ts.year << "-" << ts.month << "-" << ts.day;
}

// What row 1 is asked for may be fetched in advance for the rows after it. The test then departs
// from that pattern in parts, types and order, and no later row may get a stale, shortened or
// wrongly converted value.
TEST_F(Data, ValuesReadAheadServeLaterRowsAndOthersAreReadWhenAsked)
{
    exec("DROP TABLE IF EXISTS A");
    exec("CREATE TABLE A(ID INT, S VARCHAR(100), N VARCHAR(10))");
    // Row 2 has 'x' where its neighbours have digits, so a number read ahead for this column
    // cannot be converted there.
    exec("INSERT INTO A VALUES(1, 'first', '10'), (2, 'second value', 'x'), (3, 'third', '30')");
    run("SELECT ID, S, N FROM A ORDER BY ID");
    SQLINTEGER n = 0;
    SQLLEN ind = 0;
    char text[16] = {};
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    EXPECT_EQ(SQLGetData(stmt, 1, SQL_C_SLONG, &n, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(SQLGetData(stmt, 2, SQL_C_CHAR, text, sizeof text, &ind), SQL_SUCCESS);
    EXPECT_EQ(SQLGetData(stmt, 3, SQL_C_SLONG, &n, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(n, 10);
    // Row 2 comes with what row 1 asked for: a text in parts, and a number that is none.
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    EXPECT_EQ(SQLGetData(stmt, 1, SQL_C_SLONG, &n, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(n, 2);
    std::string whole;
    // Six bytes hold five characters and the NUL, so "second value" arrives as "secon", "d val"
    // and "ue".
    char part[6];
    SQLRETURN rc;
    while ((rc = SQLGetData(stmt, 2, SQL_C_CHAR, part, sizeof part, &ind)) != SQL_NO_DATA) {
        ASSERT_TRUE(SQL_SUCCEEDED(rc));
        if (rc == SQL_SUCCESS_WITH_INFO) {
            EXPECT_EQ(diag(SQL_HANDLE_STMT, stmt).state, "01004");
        }
        whole += part;
    }
    EXPECT_EQ(whole, "second value");
    // The failed conversion has to be reported when this column is read. The fetch and the other
    // columns of the row succeeded before it.
    EXPECT_EQ(SQLGetData(stmt, 3, SQL_C_SLONG, &n, 0, &ind), SQL_ERROR);
    EXPECT_EQ(diag(SQL_HANDLE_STMT, stmt).state, "22018") << diag(SQL_HANDLE_STMT, stmt).text;
    // Row 3 read in other types and order than row 1.
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    EXPECT_EQ(SQLGetData(stmt, 3, SQL_C_CHAR, text, sizeof text, &ind), SQL_SUCCESS);
    EXPECT_STREQ(text, "30");
    SQLWCHAR wide[8] = {};
    EXPECT_EQ(SQLGetData(stmt, 2, SQL_C_WCHAR, wide, sizeof wide, &ind), SQL_SUCCESS);
    // The indicator counts bytes: five letters of two bytes each make 10.
    EXPECT_EQ(ind, 10);
    EXPECT_EQ(wide[4], 'd');
    EXPECT_EQ(SQLGetData(stmt, 1, SQL_C_SLONG, &n, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(SQLFetch(stmt), SQL_NO_DATA);
    // After the last row there is no current row to read from, which state 24000 reports.
    EXPECT_EQ(SQLGetData(stmt, 1, SQL_C_SLONG, &n, 0, &ind), SQL_ERROR);
    EXPECT_EQ(diag(SQL_HANDLE_STMT, stmt).state, "24000");
    // A bound column cut to its buffer is read whole by SQLGetData.
    char cut[4] = {};
    SQLLEN cutInd = 0;
    SQLBindCol(stmt, 2, SQL_C_CHAR, cut, sizeof cut, &cutInd);
    run("SELECT ID, S FROM A WHERE ID = 2");
    EXPECT_EQ(SQLFetch(stmt), SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(cut, "sec");
    // The cut in the bound buffer does not count as a first part: the text starts again at
    // "second" and not after "sec".
    EXPECT_EQ(SQLGetData(stmt, 2, SQL_C_CHAR, text, sizeof text, &ind), SQL_SUCCESS);
    EXPECT_STREQ(text, "second value");
    // cut and cutInd are local to this test, so the statement must not keep their addresses.
    SQLFreeStmt(stmt, SQL_UNBIND);
}
