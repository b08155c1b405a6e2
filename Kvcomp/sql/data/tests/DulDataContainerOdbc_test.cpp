// A container filled from SQLite through unixODBC, one column of every type
// the container makes, with nulls, and read back equal to what the driver
// gave; then the same with a tiny block size across more containers than
// the cell buffers keep files open.
#include "DulDataContainer.h"
#include "DulEditMaskCharacter.h"
#include "DulEditMaskDate.h"
#include "DulEditMaskNumeric.h"
#include "TestLocale.h"
#include "DulDateTimeData.h"
#include "../../engine/tests/EngineOdbcFixture.h"
#include "SpillFolder.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <cmath>
#include <dlfcn.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Picks the C type in which a column's cells are fetched, appended and compared. BIGINT is listed
// as Text because an Integer cell is fetched through a 32-bit SQLINTEGER, which can't hold
// 9223372036854775807.
enum class Kind { Text, Integer, Number, DateTime };

// One column of the table under test. The declaration does double duty: the whole string goes into
// CREATE TABLE, and the part before its first space names the container's column. Length,
// precision and scale are handed to AddColumn as they stand.
struct ColumnCase {
    const char* declaration;
    SqlDataType type;
    long length;
    long precision;
    short scale;
    Kind kind;
};

// A position in this array is the column number in the table, in the container and in each row of
// kRows. The tests also use bare numbers, such as 8 for c_long and 15 for c_varchar, so inserting
// or reordering entries means changing those and the values in kRows.
const ColumnCase kColumns[] = {
    {"c_bigint BIGINT", SqlBigInt, 20, 20, 0, Kind::Text},
    {"c_bit BIT", SqlBit, 1, 1, 0, Kind::Integer},
    {"c_char CHAR(8)", SqlChar, 8, 8, 0, Kind::Text},
    {"c_date DATE", SqlDate, 6, 0, 0, Kind::DateTime},
    {"c_decimal DECIMAL(9,2)", SqlDecimal, 11, 9, 2, Kind::Number},
    {"c_double DOUBLE", SqlDouble, 8, 15, 0, Kind::Number},
    {"c_float FLOAT", SqlFloat, 8, 15, 0, Kind::Number},
    {"c_integer INTEGER", SqlInteger, 4, 10, 0, Kind::Integer},
    {"c_long LONGVARCHAR", SqlLongVarChar, 4000, 4000, 0, Kind::Text},
    {"c_numeric NUMERIC(7,3)", SqlNumeric, 9, 7, 3, Kind::Number},
    {"c_real REAL", SqlReal, 4, 7, 0, Kind::Number},
    {"c_smallint SMALLINT", SqlSmallInt, 2, 5, 0, Kind::Integer},
    {"c_time TIME", SqlTime, 6, 0, 0, Kind::DateTime},
    {"c_timestamp TIMESTAMP", SqlTimeStamp, 16, 26, 6, Kind::DateTime},
    {"c_tinyint TINYINT", SqlTinyInt, 1, 3, 0, Kind::Integer},
    {"c_varchar VARCHAR(40)", SqlVarChar, 40, 40, 0, Kind::Text},
    {"c_wvarchar WVARCHAR(10)", SqlWVarChar, 10, 10, 0, Kind::Text},
};
// An int, because the loops and the container count columns in int. It also sizes the all-null
// row, which therefore grows with the array.
constexpr int kColumnCount = sizeof kColumns / sizeof kColumns[0];

// Rows of values in column order; the last row is all nulls.
const std::vector<std::string> kRows[] = {
    {"9223372036854775807", "1", "'abc'", "'2024-02-29'", "-1234.56", "1.5e300", "-0.25", "-2147483648",
     "'" + std::string(3000, 'x') + "'", "1234.567", "3.5", "-32768", "'23:59:59'",
     "'0001-01-01 00:00:00.123456'", "127", "'Grüße, world'", "'ab'"},
    {"-5", "0", "'  lead'", "'9999-12-31'", "0.01", "0", "123456789.125", "2147483647", "''", "-0.001",
     "-1e-3", "32767", "'00:00:00'", "'9999-12-31 23:59:59.999999'", "-127", "''", "NULL"},
    std::vector<std::string>(kColumnCount, "NULL"),
};

// Owns one environment handle and one connection handle. The implicit copy would free both twice,
// so the fixture holds it through a unique_ptr.
class OdbcConnection {
public:
    // A failed connection throws nothing; it is kept in fConnected, and the caller has to ask
    // Connected() before running statements.
    OdbcConnection()
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &fEnv);
        // The ODBC version has to be set before a connection handle is allocated, or the Driver
        // Manager refuses the allocation with a sequence error.
        SQLSetEnvAttr(fEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, fEnv, &fDbc);
        fConnected = SQL_SUCCEEDED(SQLConnect(fDbc, (SQLCHAR*)"ContainerTest", SQL_NTS, nullptr, 0, nullptr, 0));
    }
    ~OdbcConnection()
    {
        // Handles go in the reverse order of their making: a connection must be disconnected
        // before it is freed, and the environment can't be freed while a connection handle exists.
        // Disconnecting one that was never connected would be an error, hence the test.
        if (fConnected)
            SQLDisconnect(fDbc);
        SQLFreeHandle(SQL_HANDLE_DBC, fDbc);
        SQLFreeHandle(SQL_HANDLE_ENV, fEnv);
    }
    bool Connected() const { return fConnected; }
    // Gives the executed statement to the caller, who must free it. A failing statement is
    // recorded as a test failure with its SQL text, but the run goes on and the handle is returned
    // all the same.
    SQLHSTMT Run(const std::string& sql)
    {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, fDbc, &stmt);
        EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS))) << sql;
        return stmt;
    }
    // For statements without a result set: the handle is freed at once, so no cursor stays open on
    // the table.
    void Exec(const std::string& sql) { SQLFreeHandle(SQL_HANDLE_STMT, Run(sql)); }

private:
    SQLHENV fEnv = SQL_NULL_HENV;
    SQLHDBC fDbc = SQL_NULL_HDBC;
    bool fConnected = false;
};

// One cell as the driver gives it, in the C type of its kind.
struct Cell {
    // A cell starts as null, and Fetch overwrites this from the indicator. Of the value fields
    // below, the one that matches the column's kind is filled and the others keep their zeros.
    bool isNull = true;
    std::string text;
    long integer = 0;
    double number = 0;
    TIMESTAMP_STRUCT stamp{};
};

// Dates and times in their own C types, kept as the fields of a timestamp.
void FetchStamp(SQLHSTMT stmt, int c, TIMESTAMP_STRUCT& stamp, SQLLEN& indicator)
{
    // ODBC numbers result columns from 1, while c counts from 0.
    SQLUSMALLINT column = SQLUSMALLINT(c + 1);
    if (kColumns[c].type == SqlDate) {
        // The hour, minute, second and fraction of the stamp stay zero here. StampText and
        // AppendStamp look at the same column type and so never read them.
        DATE_STRUCT date{};
        SQLGetData(stmt, column, SQL_C_TYPE_DATE, &date, 0, &indicator);
        stamp.year = date.year, stamp.month = date.month, stamp.day = date.day;
    } else if (kColumns[c].type == SqlTime) {
        TIME_STRUCT time{};
        SQLGetData(stmt, column, SQL_C_TYPE_TIME, &time, 0, &indicator);
        stamp.hour = time.hour, stamp.minute = time.minute, stamp.second = time.second;
    } else {
        // A timestamp is written straight into the caller's structure, including its fraction in
        // nanoseconds.
        SQLGetData(stmt, column, SQL_C_TYPE_TIMESTAMP, &stamp, 0, &indicator);
    }
}

// Reads one column of the current row in the C type its kind calls for. A null is recognised by
// the indicator and not by the value, since 0 and an empty text are legitimate values in kRows.
Cell Fetch(SQLHSTMT stmt, int c)
{
    Cell cell;
    SQLLEN indicator = 0;
    switch (kColumns[c].kind) {
    case Kind::Text: {
        // The vector is zero-filled, so for a null, where the driver writes no data, the text
        // comes out empty. 8192 bytes leave room for the longest value, 3000 characters, in a
        // single call.
        std::vector<char> buffer(8192);
        SQLGetData(stmt, SQLUSMALLINT(c + 1), SQL_C_CHAR, buffer.data(), SQLLEN(buffer.size()), &indicator);
        cell.text = buffer.data();
        break;
    }
    case Kind::Integer: {
        // SQL_C_SLONG writes exactly 32 bits. Passing the address of cell.integer instead would
        // fill half of it where long has 64 bits, so the value goes through a variable of the
        // right size.
        SQLINTEGER value = 0;
        SQLGetData(stmt, SQLUSMALLINT(c + 1), SQL_C_SLONG, &value, 0, &indicator);
        cell.integer = value;
        break;
    }
    case Kind::Number:
        SQLGetData(stmt, SQLUSMALLINT(c + 1), SQL_C_DOUBLE, &cell.number, 0, &indicator);
        break;
    case Kind::DateTime:
        FetchStamp(stmt, c, cell.stamp, indicator);
        break;
    }
    // The indicator was set by whichever branch ran. FetchStamp takes it by reference for this
    // reason.
    cell.isNull = indicator == SQL_NULL_DATA;
    return cell;
}

// Date and time values go in through a one-row column of their own class.
DulData::DataErrorStatus AppendStamp(DulDataContainer& container, int c, const TIMESTAMP_STRUCT& s)
{
    // The class of the one-row column has to match the type the container's column was made with,
    // so this tests the same types as FetchStamp. The single value sits in row 0, which is the
    // last argument of both calls.
    if (kColumns[c].type == SqlDate) {
        DulDateData value(1, 1);
        value.SetValueAt(DATE_STRUCT{s.year, s.month, s.day}, 0);
        return container.SetValueAt(c, value, 0);
    }
    if (kColumns[c].type == SqlTime) {
        DulTimeData value(1, 1);
        value.SetValueAt(TIME_STRUCT{s.hour, s.minute, s.second}, 0);
        return container.SetValueAt(c, value, 0);
    }
    // 6 and 26 repeat the scale and precision that kColumns gives for c_timestamp; they have to
    // change together.
    DulTimeStampData value(6, 26, 1, 1);
    value.SetValueAt(s, 0);
    return container.SetValueAt(c, value, 0);
}

// Adds the next cell to column c. No row number is passed, because each column continues after its
// own last cell; a null must therefore be written too, or the later values of that column would
// move up one row.
DulData::DataErrorStatus Append(DulDataContainer& container, int c, const Cell& cell)
{
    if (cell.isNull)
        return container.SetColumnValueNull(c);
    switch (kColumns[c].kind) {
    // In the calls for plain values the value comes first and the column second, the other way
    // round from the calls in AppendStamp.
    case Kind::Text: return container.SetValueAt(cell.text.c_str(), c);
    case Kind::Integer: return container.SetValueAt(cell.integer, c);
    case Kind::Number: return container.SetValueAt(cell.number, c);
    case Kind::DateTime: return AppendStamp(container, c, cell.stamp);
    }
    // Reached when a kind has no case above. Fill expects DataOk, so a new kind without a branch
    // shows up as a failure.
    return DulData::DataInvalid;
}

// The text the container's column gives for a date, time or timestamp.
std::string StampText(SqlDataType type, const TIMESTAMP_STRUCT& s)
{
    // The timestamp form is the longest, 26 characters and the terminator. Its fraction counts
    // nanoseconds and the text shows microseconds: 123456000 / 1000 prints as .123456, and %06u
    // keeps leading zeros.
    char text[48];
    if (type == SqlDate)
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", s.year, s.month, s.day);
    else if (type == SqlTime)
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", s.hour, s.minute, s.second);
    else
        std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u.%06u", s.year, s.month, s.day, s.hour,
                      s.minute, s.second, unsigned(s.fraction / 1000));
    return text;
}

// Compares one container cell with what the driver gave for it. An ASSERT in here leaves this
// function alone, so ExpectEqual carries on with the remaining cells.
void ExpectCell(const DulDataContainer& container, int c, long r, const Cell& cell)
{
    // Each check prints this, since a bare mismatch would not tell which of the many cells it came
    // from.
    std::string where = std::string(kColumns[c].declaration) + " row " + std::to_string(r);
    int isNull = 0;
    // An empty text goes into a column as a null.
    if (cell.isNull || (kColumns[c].kind == Kind::Text && cell.text.empty())) {
        // A null has no value to compare, so the typed reads below are skipped.
        EXPECT_TRUE(container.IsNull(c, r)) << where;
        return;
    }
    CString text;
    long integer = 0;
    double number = 0;
    switch (kColumns[c].kind) {
    case Kind::Text:
        ASSERT_EQ(container.GetValueAt(c, r, text, isNull, nullptr, -1), DulData::DataOk) << where;
        EXPECT_EQ(std::string(text), cell.text) << where;
        break;
    case Kind::Integer:
        ASSERT_EQ(container.GetValueAt(c, r, integer, isNull), DulData::DataOk) << where;
        EXPECT_EQ(integer, cell.integer) << where;
        break;
    case Kind::Number:
        ASSERT_EQ(container.GetValueAt(c, r, number, isNull), DulData::DataOk) << where;
        // REAL is compared in single precision on both sides. A value such as -1e-3 has no exact
        // binary form, so once it has passed through a float it no longer equals the driver's
        // double; rounding both to float removes that difference. The other number types must
        // match exactly.
        EXPECT_EQ(kColumns[c].type == SqlReal ? double(float(number)) : number,
                  kColumns[c].type == SqlReal ? double(float(cell.number)) : cell.number) << where;
        break;
    case Kind::DateTime:
        ASSERT_EQ(container.GetValueAt(c, r, text, isNull, nullptr, -1), DulData::DataOk) << where;
        EXPECT_EQ(std::string(text), StampText(kColumns[c].type, cell.stamp)) << where;
        break;
    }
    // The status and the null flag are separate results, so a value that reads back well must also
    // not be reported as null.
    EXPECT_FALSE(isNull) << where;
}

// Gives a container the table's columns in the table's order. It has to run before the first cell
// is written, because a column added to a container that already has rows becomes a mere
// placeholder.
void AddColumns(DulDataContainer& container)
{
    for (const ColumnCase& column : kColumns) {
        // Builds the name from the characters before the first space: in "c_bigint BIGINT" the
        // space is at 8, which leaves "c_bigint".
        std::string name(column.declaration, std::string(column.declaration).find(' '));
        container.AddColumn(column.type, OdbcCDataType(1), name.c_str(), "", name.c_str(), 0, column.length,
                            column.precision, column.scale, 1, 0, 0, "", UpdateAttribute(2), 0, 0,
                            SearchCapability(3));
    }
}

// The data source lives in the process's private unixODBC files that the
// data-engine tests keep (the Driver Manager reads its files once).
void PrepareDataSource()
{
    // The initialiser of a static local runs once per process, so the second and later tests get
    // through here without registering the data source again.
    static const bool prepared = [] {
        EngineTest::AddSqliteDataSource("ContainerTest", "container.db");
        // The installer library the driver loads stays loaded, so what it
        // keeps until the process ends is known by name (and suppressed).
        dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
        return true;
    }();
    (void)prepared;
}

// Gives each test a connection and a freshly filled table. Test bodies make their containers, call
// AddColumns and then Fill, in that order.
class ContainerFromSqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data source must be registered before the first connection looks it up.
        PrepareDataSource();
        fOdbc = std::make_unique<OdbcConnection>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use fOdbc
        // without checking it.
        ASSERT_TRUE(fOdbc->Connected());
        // No test drops the table when it ends, so it may still be in the database from the one
        // before.
        fOdbc->Exec("DROP TABLE IF EXISTS every_type");
        std::string create = "CREATE TABLE every_type (";
        for (int c = 0; c < kColumnCount; ++c)
            create += std::string(c ? ", " : "") + kColumns[c].declaration;
        fOdbc->Exec(create + ")");
        // The values in kRows are SQL literals with their own quotes and are joined in unchanged;
        // NULL has to stay unquoted.
        for (const auto& row : kRows) {
            std::string insert = "INSERT INTO every_type VALUES (";
            for (int c = 0; c < kColumnCount; ++c)
                insert += (c ? ", " : "") + row[size_t(c)];
            fOdbc->Exec(insert + ")");
        }
    }
    void TearDown() override { fOdbc.reset(); }

    // Fills each container with every row (row by row, container by
    // container) and returns what the driver gave.
    std::vector<std::vector<Cell>> Fill(std::vector<DulDataContainer>& containers, int repeat)
    {
        // With several passes the result is the table repeated: 40 passes over 3 rows give 120
        // rows, in the same order in which each container got them.
        std::vector<std::vector<Cell>> cells;
        for (int pass = 0; pass < repeat; ++pass) {
            // There is no ORDER BY. SQLite scans such a table by rowid, which here is the order of
            // insertion, and the tests rely on it when they address rows by number.
            SQLHSTMT stmt = fOdbc->Run("SELECT * FROM every_type");
            // The loop ends on an error as well as at the end of the data, so the number of rows
            // is worth checking afterwards.
            while (SQL_SUCCEEDED(SQLFetch(stmt))) {
                // The whole row is fetched once, from left to right, and then shared by the
                // containers. SQLGetData doesn't promise to give the same column twice, nor
                // columns out of order.
                std::vector<Cell> row;
                for (int c = 0; c < kColumnCount; ++c)
                    row.push_back(Fetch(stmt, c));
                for (auto& container : containers)
                    for (int c = 0; c < kColumnCount; ++c)
                        EXPECT_EQ(Append(container, c, row[size_t(c)]), DulData::DataOk) << kColumns[c].declaration;
                // The row is moved away here, so this has to follow the appends that read it.
                cells.push_back(std::move(row));
            }
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        }
        return cells;
    }

    // Lives from SetUp to TearDown. Tests may run queries of their own on it, as the comparison
    // with SQLite's formatting does.
    std::unique_ptr<OdbcConnection> fOdbc;
};

void ExpectEqual(const DulDataContainer& container, const std::vector<std::vector<Cell>>& cells)
{
    // Fatal, so that a wrong row count is reported once and not again for each cell of the rows
    // that differ.
    ASSERT_EQ(container.TotalNumberOfRows(), long(cells.size()));
    for (size_t r = 0; r < cells.size(); ++r)
        for (int c = 0; c < kColumnCount; ++c)
            ExpectCell(container, c, long(r), cells[r][size_t(c)]);
}

TEST_F(ContainerFromSqlite, EveryColumnTypeReadsBackAsTheDriverGaveIt)
{
    std::vector<DulDataContainer> containers(1);
    AddColumns(containers[0]);
    auto cells = Fill(containers, 1);
    // Stops the test before cells[0] is used on an empty result.
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0][8].text.size(), 3000u); // the long text came through whole
    ExpectEqual(containers[0], cells);
    std::unique_ptr<DulDataContainer> copy(containers[0].Copy());
    ExpectEqual(*copy, cells);
}

// Blocks of 64 bytes: every row record spills its windows, and nine
// containers with two buffers each compete for the six open files.
TEST_F(ContainerFromSqlite, TinyBlocksAcrossManyContainersReadBackEqual)
{
    // Declared outside the inner block so that its path can still be listed after the containers
    // are gone.
    SpillFolder spill;
    {
        std::vector<DulDataContainer> containers(9);
        for (auto& container : containers) {
            AddColumns(container);
            // Set while the container has columns but no cells yet, so the small size applies from
            // the first row on.
            container.SetCellBufferSize(64);
        }
        auto cells = Fill(containers, 40);
        // These two checks belong together: more than six files exist, yet no more than six are
        // open. Without the first, the limit would hold even if nothing had competed for it.
        EXPECT_GT(SpillFolder::FilesIn(spill.Path()).size(), 6u);
        EXPECT_LE(SpillFolder::OpenFilesIn(spill.Path()), 6);
        for (const auto& container : containers)
            ExpectEqual(container, cells);
    }
    // The containers were destroyed at the end of the block above, and their files must have gone
    // with them.
    EXPECT_TRUE(SpillFolder::FilesIn(spill.Path()).empty());
}

} // namespace

// The same rows through edit masks and through SQLite's own printf() and
// strftime(); a null cell shows the null text where SQLite gives NULL.
TEST_F(ContainerFromSqlite, MaskedCellsMatchSqlitesOwnFormatting)
{
    // SQLite's printf writes commas between thousands and a decimal point whatever the machine's
    // settings, so the masks are run under United States items. The object has to live until the
    // end of the test.
    TestLocale locale(UnitedStatesItems());
    std::vector<DulDataContainer> containers(1);
    AddColumns(containers[0]);
    Fill(containers, 1);
    struct Case {
        int column;
        const char* mask;
        DulEditMask::Type type;
        // An SQL expression giving the text the mask should show. The one for c_double joins the
        // grouped integer part to the decimals of the fraction plus one, cut after the first
        // digit: for 0 that is "0" and "1.000" without its 1, so "0.000".
        const char* sqlite;
    } cases[] = {
        {0, "#,##0", DulEditMask::Numeric, "printf('%,d', c_bigint)"},
        {1, "0", DulEditMask::Numeric, "printf('%d', c_bit)"},
        {4, "0.000", DulEditMask::Numeric, "printf('%.3f', c_decimal)"},
        {5, "#,##0.000", DulEditMask::Numeric,
         "CASE WHEN abs(c_double) < 1e15 THEN printf('%,d', CAST(c_double AS INTEGER)) || substr(printf('%.3f', "
         "c_double - CAST(c_double AS INTEGER) + 1), 2) ELSE 'too large for SQLite''s digits' END"},
        {6, "0.000", DulEditMask::Numeric, "printf('%.3f', c_float)"},
        {7, "#,##0", DulEditMask::Numeric, "printf('%,d', c_integer)"},
        {9, "0.000", DulEditMask::Numeric, "printf('%.3f', c_numeric)"},
        {10, "0.000", DulEditMask::Numeric, "printf('%.3f', c_real)"},
        {11, "0", DulEditMask::Numeric, "printf('%d', c_smallint)"},
        {14, "0", DulEditMask::Numeric, "printf('%d', c_tinyint)"},
        {15, "@* ", DulEditMask::Character, "printf('%-45s', c_varchar)"},
        {3, "yyyy\\-MM\\-dd", DulEditMask::Date, "strftime('%Y-%m-%d', c_date)"},
        {12, "hh\\:mm\\:ss", DulEditMask::Time, "strftime('%H:%M:%S', c_time)"},
        // SQLite rounds 9999-12-31 23:59:59.999999 past its range: its seconds only.
        {13, "yyyy\\-MM\\-dd hh\\:mm\\:ss", DulEditMask::TimeStamp, "strftime('%Y-%m-%d %H:%M:%S', substr(c_timestamp, 1, 19))"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<DulEditMask> mask;
        if (c.type == DulEditMask::Numeric)
            mask = std::make_unique<DulEditMaskNumeric>(c.mask, TRUE);
        else if (c.type == DulEditMask::Character)
            mask = std::make_unique<DulEditMaskCharacter>(c.mask, TRUE);
        else if (c.type == DulEditMask::Date)
            mask = std::make_unique<DulEditMaskDate>(c.mask, TRUE);
        else if (c.type == DulEditMask::Time)
            mask = std::make_unique<DulEditMaskTime>(c.mask, TRUE);
        else
            mask = std::make_unique<DulEditMaskTimeStamp>(c.mask, TRUE);
        std::string declaration = kColumns[c.column].declaration;
        std::string name = declaration.substr(0, declaration.find(' '));
        // Nulls are caught before the expression runs, because SQLite's printf turns a NULL into 0
        // or an empty text and would hide it.
        SQLHSTMT stmt = fOdbc->Run("SELECT CASE WHEN " + name + " IS NULL THEN NULL ELSE " + c.sqlite +
                                   " END FROM every_type");
        // The row number doubles as the container's row, as Fill read the table in the same order.
        for (long row = 0; SQL_SUCCEEDED(SQLFetch(stmt)); ++row) {
            char expected[512] = {};
            SQLLEN indicator = 0;
            SQLGetData(stmt, 1, SQL_C_CHAR, expected, sizeof expected, &indicator);
            std::string reference = indicator == SQL_NULL_DATA ? "NULL" : expected;
            // Searching backwards from position 0 amounts to a prefix test; it skips the 1.5e300
            // row of c_double. Row 1 of c_varchar is the empty text, which SQLite would pad to 45
            // blanks.
            if (reference.rfind("too large", 0) == 0 || (c.column == 15 && row == 1))
                continue; // beyond SQLite's printf digits; an empty text is a null cell here
            CString shown;
            int isNull = 0;
            // The 45 is the width in '%-45s', to which the character mask must pad.
            EXPECT_EQ(DulData::DataOk, containers[0].GetValueAt(c.column, row, shown, isNull, mask.get(), 45));
            EXPECT_EQ(reference, std::string(shown)) << c.mask << " row " << row;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
}
