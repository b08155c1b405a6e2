// Statements of the data engine on SQLite through the Driver Manager: run,
// describe, bind, fetch, read, catalog lists, parameters and failures; and
// the type maps between the system's type numbers and ODBC codes.
#include "EngineOdbcFixture.h"

#include <DulBindInfo.h>
#include <DulConnection.h>
#include <DulDataSourceManager.h>
#include <DulOdbcDataSource.h>
#include <DulStatement.h>
#include <DulString.h>

#include <gtest/gtest.h>
#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <sqlext.h>

#include <memory>

namespace {

// Runs SQL on a small SQLite table and checks what DulStatement reports about it, then checks the
// type maps and DulBindInfo without a database. For each test the fixture makes a manager, takes
// the data source from it, allocates one statement and builds ORDERS anew. Tests run a text, fetch
// a row and then read it through bound buffers or GetData. An open cursor must be closed before
// the statement runs again, which Run does; tests that call the catalog directly close it
// themselves. The statement goes back to its source before the manager is destroyed.
const char kStatementsDsn[] = "Engine Statements";

class Statements : public ::testing::Test {
protected:
    // The data source is registered once and its database file is shared by the tests, which is
    // why SetUp drops ORDERS before creating it.
    static void SetUpTestSuite() { EngineTest::AddSqliteDataSource(kStatementsDsn, "statements.db"); }

    void SetUp() override
    {
        m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
        DulDataSource* source = nullptr;
        ASSERT_EQ(m_manager->DataSource(kStatementsDsn, source), Success);
        m_source = static_cast<DulOdbcDataSource*>(source);
        ASSERT_TRUE(DulSucceeded(m_source->AllocateStatement("", m_statement)));
        ASSERT_NE(m_statement, nullptr);
        // Tests count on these rows: three ids in order, names of different lengths, and a null
        // NOTE in the first and third row.
        for (const char* sql : {"DROP TABLE IF EXISTS ORDERS",
                                "CREATE TABLE ORDERS (ID INTEGER, NAME VARCHAR(20), PRICE DECIMAL(9,2), NOTE TEXT)",
                                "INSERT INTO ORDERS VALUES (1, 'bolt', 2.50, NULL)",
                                "INSERT INTO ORDERS VALUES (2, 'nut', 0.75, 'loose')",
                                "INSERT INTO ORDERS VALUES (3, 'washer', 0.10, NULL)"})
            ASSERT_TRUE(DulSucceeded(Run(sql))) << sql << ": " << (const char*)Message();
    }
    // This runs before the fixture's members are destroyed, so the data source that takes the
    // statement back still exists.
    void TearDown() override { m_source->FreeStatement(m_statement); }

    DataEngineReturnStatus Run(const char* sql)
    {
        // ODBC refuses to execute on a statement whose cursor is open, so the cursor of the
        // previous query is closed first.
        m_statement->CloseCursor();
        return m_statement->ExecuteDirect(sql, 0);
    }
    CString Message() const
    {
        CString text;
        m_statement->StatementError().Message(text);
        return text;
    }

    std::unique_ptr<DulDataSourceManager> m_manager;
    DulOdbcDataSource* m_source = nullptr;
    DulStatement* m_statement = nullptr;
};

} // namespace

TEST_F(Statements, RunsDescribesBindsAndFetchesToTheEnd)
{
    ASSERT_EQ(Run("SELECT ID, NAME, PRICE FROM ORDERS ORDER BY ID"), Success);
    short columns = 0;
    ASSERT_EQ(m_statement->NumberOfResultColumns(columns), Success);
    EXPECT_EQ(columns, 3);
    CString name;
    // The outputs start with values other than the expected ones, so a call that succeeded without
    // filling them would be noticed.
    SqlDataType type = SqlAllTypes;
    long precision = 0;
    short scale = -1;
    NullCapability nullable = NoNulls;
    ASSERT_TRUE(DulSucceeded(m_statement->ResultColumnAttributes(2, name, type, precision, scale, nullable)));
    EXPECT_EQ(name, "NAME");
    EXPECT_EQ(type, SqlVarChar);
    EXPECT_EQ(precision, 20);
    EXPECT_EQ(nullable, Nullable);
    ASSERT_TRUE(DulSucceeded(m_statement->ResultColumnName(3, name)));
    EXPECT_EQ(name, "PRICE");

    // The text buffer has 21 bytes: the 20 characters of VARCHAR(20) and the terminating zero.
    DulBindInfo id(sizeof(int)), text(21);
    id.AllocateBuffers();
    text.AllocateBuffers();
    // Bound buffers belong to the caller, and each Fetch writes the next row into them. They must
    // stay allocated as long as the columns are bound.
    ASSERT_EQ(m_statement->BindColumn(1, OdbcCLong, id.DataBuffer(), 0, id.IndicatorBuffer()), Success);
    ASSERT_EQ(m_statement->BindColumn(2, OdbcCChar, text.DataBuffer(), text.BindBufferLength(),
                                      text.IndicatorBuffer()),
              Success);
    CString names;
    while (m_statement->Fetch(0) == Success)
        names += CString(static_cast<const char*>(text.DataBuffer())) + "/";
    EXPECT_EQ(names, "bolt/nut/washer/");
    // The fetch that found the end left the buffers alone, so the indicator still holds the 6
    // bytes of "washer".
    EXPECT_EQ(text.IndicatorValue(), 6);

    // The end of the data leaves the error record as it was.
    m_statement->StatementError().SetMessage("earlier");
    EXPECT_EQ(m_statement->Fetch(0), NoDataFound);
    EXPECT_EQ(Message(), "earlier");
    // The buffers are locals and die with this test, before TearDown frees the statement, so the
    // statement must let go of their addresses here.
    EXPECT_EQ(m_statement->UnbindAllColumns(), Success);
}

TEST_F(Statements, ADataSourceNamedWithDoubleQuotesReachesItsDatabase)
{
    // SQLite's driver takes a braced name as it stands and would open an
    // empty database in memory, where ORDERS is missing.
    const char quoted[] = "Engine \"Q\" Statements";
    // The second name points to the same database file, so the ORDERS that SetUp made is visible
    // through it.
    EngineTest::AddSqliteDataSource(quoted, "statements.db");
    // The manager read its list of sources before this one was added and finds it only after a
    // refresh.
    m_manager->Refresh();
    DulDataSource* source = nullptr;
    ASSERT_EQ(m_manager->DataSource(quoted, source), Success);
    DulStatement* statement = nullptr;
    ASSERT_TRUE(DulSucceeded(source->AllocateStatement("", statement)));
    EXPECT_EQ(statement->ExecuteDirect("SELECT ID FROM ORDERS", 0), Success);
    // The statement is returned before its source is removed, and the source is removed so that it
    // does not stay registered for later tests.
    source->FreeStatement(statement);
    EngineTest::RemoveDataSource(quoted);
}

TEST_F(Statements, ColumnAttributesComeFromTheDriver)
{
    ASSERT_EQ(Run("SELECT ID, NAME FROM ORDERS"), Success);
    SqlDataType type = SqlAllTypes;
    CString typeName, name;
    long length = 0;
    NullCapability nullable = NullableUnknown;
    // The start value lies outside the range checked below, so the two comparisons also prove that
    // the call has written an answer.
    SearchCapability searchable = static_cast<SearchCapability>(-1);
    EXPECT_EQ(m_statement->ResultColumnSqlDataType(1, type), Success);
    EXPECT_EQ(type, SqlInteger);
    EXPECT_EQ(m_statement->ResultColumnDataTypeName(1, typeName), Success);
    // The spelling of the type name is up to the driver, so case is ignored.
    EXPECT_EQ(typeName.CompareNoCase("integer"), 0) << (const char*)typeName;
    EXPECT_EQ(m_statement->ResultColumnLength(2, length), Success);
    EXPECT_EQ(length, 20);
    EXPECT_EQ(m_statement->ResultColumnNullCapability(2, nullable), Success);
    EXPECT_EQ(nullable, Nullable);
    EXPECT_EQ(m_statement->ResultColumnSearchCapability(2, searchable), Success);
    EXPECT_GE(searchable, SearchNone);
    EXPECT_LE(searchable, SearchSearchable);
    // A column that is not there fails and leaves the answer.
    name = "kept";
    EXPECT_EQ(m_statement->ResultColumnName(9, name), Error);
    EXPECT_EQ(name, "kept");

    // A name longer than the first buffer comes whole.
    const CString longName(CString('N', 700));
    ASSERT_EQ(Run("SELECT 1 AS \"" + longName + "\""), Success);
    EXPECT_EQ(m_statement->ResultColumnName(1, name), Success);
    EXPECT_EQ(name, longName);
    long precision = 0;
    short scale = 0;
    // The name is emptied so that the second check cannot pass on what the first call left in it.
    // Both calls have to cope with the long name on their own.
    name.Empty();
    EXPECT_TRUE(DulSucceeded(m_statement->ResultColumnAttributes(1, name, type, precision, scale, nullable)));
    EXPECT_EQ(name, longName);
}

TEST_F(Statements, GetDataGivesValuesNullsAndTheEndOfData)
{
    ASSERT_EQ(Run("SELECT ID, NAME, PRICE, NOTE FROM ORDERS WHERE ID = 1"), Success);
    ASSERT_EQ(m_statement->Fetch(0), Success);
    long id = 0;
    short small = 0;
    double price = 0;
    // The text starts non-empty to show that reading a null clears it rather than leaving the old
    // value, and isNull starts as neither 0 nor 1.
    CString note("untouched"), name;
    int isNull = -1;
    EXPECT_EQ(m_statement->GetData(1, id, isNull), Success);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(isNull, 0);
    // The same column is read again with another C type, to take the path of the short overload.
    EXPECT_EQ(m_statement->GetData(1, small, isNull), Success);
    EXPECT_EQ(small, 1);
    EXPECT_EQ(m_statement->GetData(3, price, isNull), Success);
    EXPECT_DOUBLE_EQ(price, 2.5);
    EXPECT_EQ(m_statement->GetData(4, note, 10, isNull), Success);
    EXPECT_EQ(isNull, 1);
    EXPECT_EQ(note, "");
    // A text longer than the buffer comes cut, with a warning.
    EXPECT_EQ(m_statement->GetData(2, name, 3, isNull), SuccessWithInfo);
    EXPECT_EQ(name, "bo");
    ASSERT_EQ(m_statement->Fetch(0), NoDataFound);
    // The flag is reset so that the 1 below must come from the failed read: with no row, the value
    // is reported as null.
    isNull = 0;
    EXPECT_NE(m_statement->GetData(1, id, isNull), Success);
    EXPECT_EQ(isNull, 1);
}

TEST_F(Statements, ABadStatementFailsWithTheDriversMessage)
{
    EXPECT_EQ(Run("SELECT NOSUCH FROM ORDERS"), Error);
    EXPECT_NE(Message().Find("NOSUCH"), -1) << (const char*)Message();
    EXPECT_EQ(m_statement->StatementError().CurrentStatus(), DulError::ErrorStatus);
    // A driver may report the bad syntax at Prepare or only at Execute, so the test accepts an
    // error from either one.
    const DataEngineReturnStatus prepared = m_statement->Prepare("SELEC 1");
    if (DulSucceeded(prepared)) // the SQLite driver parses at execution
        EXPECT_EQ(m_statement->Execute(), Error);
    else
        EXPECT_EQ(prepared, Error);
    EXPECT_EQ(m_statement->Fetch(0), Error) << "no cursor is open";
    // The statement stays usable after a failure.
    EXPECT_EQ(Run("SELECT COUNT(*) FROM ORDERS"), Success);
    // A successful run clears the error status that the failures above had set.
    EXPECT_EQ(m_statement->StatementError().CurrentStatus(), DulError::NoError);
}

TEST_F(Statements, PreparedStatementTakesBoundParameters)
{
    ASSERT_EQ(m_statement->Prepare("SELECT NAME FROM ORDERS WHERE ID = ? OR NAME = ?"), Success);
    short markers = 0;
    ASSERT_EQ(m_statement->NumberOfParameterMarkers(markers), Success);
    EXPECT_EQ(markers, 2);
    long id = 3, idLength = sizeof(int);
    // OdbcCLong is a 32-bit integer in ODBC, while a long may have 64 bits, so the bound variable
    // is an int and its length that of an int.
    int id32 = static_cast<int>(id);
    // Pasted into the text, this value would make the condition true for all three rows. As a
    // parameter it is compared as one name and matches none, so only id 3, "washer", is found.
    char name[] = "nut' OR '1'='1";
    long nameLength = SQL_NTS;
    // Binding stores addresses only. The values are read at Execute, so the variables have to live
    // until then, and the unbinding at the end drops the addresses again.
    ASSERT_EQ(m_statement->BindParameter(1, OdbcCLong, SqlInteger, 10, 0, &id32, &idLength), Success);
    ASSERT_EQ(m_statement->BindParameter(2, OdbcCChar, SqlVarChar, 20, 0, name, &nameLength), Success);
    ASSERT_EQ(m_statement->Execute(), Success);
    CString found;
    int isNull = 0;
    ASSERT_EQ(m_statement->Fetch(0), Success);
    EXPECT_EQ(m_statement->GetData(1, found, 32, isNull), Success);
    EXPECT_EQ(found, "washer");
    EXPECT_EQ(m_statement->Fetch(0), NoDataFound) << "the quote in the value matched nothing";
    EXPECT_EQ(m_statement->UnbindAllParameters(), Success);
}

TEST_F(Statements, CatalogListsTakeNamesAsArguments)
{
    struct Case {
        TableType type;
        bool listed;
    };
    // TableTypeNone and the unknown number 42 still list the table, because a type without a list
    // of its own sets no filter. TableTypeView does set one, and a plain table does not pass it.
    for (Case c : {Case{TableTypeAll, true}, Case{TableTypeNone, true}, Case{TableTypeTable, true},
                   Case{TableTypeView, false}, Case{static_cast<TableType>(42), true}}) {
        m_statement->CloseCursor();
        ASSERT_EQ(m_statement->Tables(DulString(), DulString(), "ORDERS", c.type), Success) << c.type;
        CString table;
        int isNull = 0;
        const bool listed = m_statement->Fetch(0) == Success;
        EXPECT_EQ(listed, c.listed) << c.type;
        if (listed) {
            // Column 3 of the ODBC table list is the table name.
            EXPECT_EQ(m_statement->GetData(3, table, 64, isNull), Success);
            EXPECT_EQ(table, "ORDERS");
        }
    }
    // A hostile name is only a name to look for.
    m_statement->CloseCursor();
    ASSERT_EQ(m_statement->Columns(DulString(), DulString(), "ORDERS' OR '1'='1", DulString()), Success);
    EXPECT_EQ(m_statement->Fetch(0), NoDataFound);
    m_statement->CloseCursor();
    ASSERT_EQ(m_statement->Columns(DulString(), DulString(), "ORDERS", "ID"), Success);
    ASSERT_EQ(m_statement->Fetch(0), Success);
    short odbcType = 0;
    int isNull = 0;
    // Column 5 of the ODBC column list is the data type as an ODBC code, which the map turns back
    // into the engine's own type.
    EXPECT_EQ(m_statement->GetData(5, odbcType, isNull), Success);
    EXPECT_EQ(DulStatement::OdbcDataTypeToSqlDataType(odbcType, 0), SqlInteger);
    EXPECT_EQ(m_statement->Fetch(0), NoDataFound);
}

TEST_F(Statements, MaximumRowsIsSetAndReadBack)
{
    unsigned long rows = 0;
    // The limit is set before the query runs and belongs to the statement. ORDERS has three rows,
    // so fetching two shows that it took effect.
    ASSERT_EQ(m_statement->SetMaximumResultRows(2), Success);
    ASSERT_EQ(m_statement->MaximumResultRows(rows), Success);
    EXPECT_EQ(rows, 2u);
    ASSERT_EQ(Run("SELECT ID FROM ORDERS"), Success);
    int fetched = 0;
    while (m_statement->Fetch(0) == Success)
        ++fetched;
    EXPECT_EQ(fetched, 2);
}

TEST_F(Statements, FreedStatementHandsItsConnectionBack)
{
    // The connection is noted while the statement still exists; afterwards there is no way to ask
    // for it.
    DulConnection* used = m_statement->GetConnection();
    m_source->FreeStatement(m_statement);
    m_statement = nullptr;
    DulConnection* again = nullptr;
    ASSERT_EQ(m_source->AllocateConnection("", again), Success);
    // Getting the same connection back shows that the freed statement gave it up for reuse instead
    // of keeping it or closing it for good.
    EXPECT_EQ(again, used);
    m_source->FreeConnection(again);
    // Freeing null is allowed and does nothing. A new statement is then allocated because TearDown
    // frees whatever m_statement holds.
    m_source->FreeStatement(nullptr);
    ASSERT_TRUE(DulSucceeded(m_source->AllocateStatement("", m_statement)));
}

TEST_F(Statements, NativeSqlComesFromTheDriver)
{
    CString native;
    // The doubled quote must come back doubled: undoing it would end the literal early.
    ASSERT_TRUE(DulSucceeded(m_source->NativeSqlStatementText("SELECT 'it''s' FROM ORDERS", native)));
    EXPECT_EQ(native, "SELECT 'it''s' FROM ORDERS");
}

TEST(StatementTypeMaps, SqlDataTypesMapBothWays)
{
    // Each pair is checked in both directions, so no two engine types listed here may share an
    // ODBC code. A new type needs its row in both maps.
    const struct {
        SqlDataType type;
        short odbc;
    } cases[] = {
        {SqlAllTypes, 0},          {SqlBigInt, SQL_BIGINT},        {SqlBinary, SQL_BINARY},
        {SqlBit, SQL_BIT},         {SqlChar, SQL_CHAR},            {SqlDate, SQL_DATE},
        {SqlDecimal, SQL_DECIMAL}, {SqlDouble, SQL_DOUBLE},        {SqlFloat, SQL_FLOAT},
        {SqlInteger, SQL_INTEGER}, {SqlLongVarBinary, SQL_LONGVARBINARY}, {SqlLongVarChar, SQL_LONGVARCHAR},
        {SqlNumeric, SQL_NUMERIC}, {SqlReal, SQL_REAL},            {SqlSmallInt, SQL_SMALLINT},
        {SqlTime, SQL_TIME},       {SqlTimeStamp, SQL_TIMESTAMP},  {SqlTinyInt, SQL_TINYINT},
        {SqlVarBinary, SQL_VARBINARY}, {SqlVarChar, SQL_VARCHAR},  {SqlWLongVarChar, SQL_WLONGVARCHAR},
        {SqlWVarChar, SQL_WVARCHAR}, {SqlWChar, SQL_WCHAR},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DulStatement::SqlDataTypeToOdbcDataType(c.type), c.odbc) << c.type;
        EXPECT_EQ(DulStatement::OdbcDataTypeToSqlDataType(c.odbc, 0), c.type) << c.odbc;
    }
    // Integers with decimal places are decimals; unknown codes are no type.
    EXPECT_EQ(DulStatement::OdbcDataTypeToSqlDataType(SQL_INTEGER, 2), SqlDecimal);
    EXPECT_EQ(DulStatement::OdbcDataTypeToSqlDataType(SQL_SMALLINT, 1), SqlDecimal);
    EXPECT_EQ(DulStatement::OdbcDataTypeToSqlDataType(SQL_BIGINT, 2), SqlBigInt);
    // The date and time codes in the table are those of ODBC 2, so the ODBC 3 code
    // SQL_TYPE_TIMESTAMP counts as unknown.
    for (short odbc : {-11, 13, SQL_TYPE_TIMESTAMP, SQL_GUID})
        EXPECT_EQ(DulStatement::OdbcDataTypeToSqlDataType(odbc, 0), SqlAllTypes) << odbc;
    // SqlNull gives 0, the same code as SqlAllTypes, so it is the one type here that does not
    // survive the way back.
    EXPECT_EQ(DulStatement::SqlDataTypeToOdbcDataType(SqlNull), 0);
}

TEST(StatementTypeMaps, CTypesAndTableTypeLists)
{
    // The position in this array is the number of the OdbcCDataType value, 0 to 11, so reordering
    // the enumeration breaks the test.
    const short cTypes[] = {SQL_C_BINARY, SQL_C_BIT,  SQL_C_CHAR,  SQL_C_DATE, SQL_C_DEFAULT,   SQL_C_DOUBLE,
                            SQL_C_FLOAT,  SQL_C_LONG, SQL_C_SHORT, SQL_C_TIME, SQL_C_TIMESTAMP, SQL_C_TINYINT};
    for (int t = 0; t < 12; ++t)
        EXPECT_EQ(DulStatement::ConvertToOdbcCDataType(static_cast<OdbcCDataType>(t)), cTypes[t]) << t;
    // Numbers just outside the range on both sides, and one far away, fall back to character data.
    for (int t : {12, -1, 99})
        EXPECT_EQ(DulStatement::ConvertToOdbcCDataType(static_cast<OdbcCDataType>(t)), SQL_C_CHAR) << t;

    // A list is the quoted, comma-separated form that the ODBC table call takes. A null here means
    // that the function answers false, for "no filter", and then the text is not checked. Type 4,
    // for example, gives 'TABLE','VIEW'.
    const struct {
        int type;
        const char* list;
    } lists[] = {{0, nullptr},          {1, nullptr},           {2, "'TABLE'"},
                 {3, "'VIEW'"},         {4, "'TABLE','VIEW'"},  {5, "'SQL VIEW'"},
                 {6, "'TABLE','SQL VIEW'"}, {7, "'SYSTEM TABLE'"}, {8, "'ALIAS'"},
                 {9, "'SYNONYM'"},      {10, nullptr},          {-3, nullptr}};
    for (const auto& c : lists) {
        CString list;
        EXPECT_EQ(DulStatement::TableTypeList(static_cast<TableType>(c.type), list), c.list != nullptr) << c.type;
        if (c.list) {
            EXPECT_EQ(list, c.list);
        }
    }
}

TEST(BindInfo, CopiesAndArchivesKeepTheLengthOnly)
{
    DulBindInfo original(16);
    // The constructor only records the length; memory comes with AllocateBuffers.
    EXPECT_EQ(original.DataBuffer(), nullptr);
    original.AllocateBuffers();
    ASSERT_NE(original.DataBuffer(), nullptr);
    *original.IndicatorBuffer() = 5;

    DulBindInfo copy(original);
    EXPECT_EQ(copy.BindBufferLength(), 16);
    EXPECT_EQ(copy.DataBuffer(), nullptr);
    // Neither the buffers nor the 5 in the indicator are copied, and without a buffer the
    // indicator reads 0. A copy thus has to allocate for itself and never shares memory with its
    // original.
    EXPECT_EQ(copy.IndicatorValue(), 0);
    DulBindInfo none(0);
    // A length of 0 is no failure; there is simply no data buffer afterwards.
    EXPECT_EQ(none.AllocateBuffers(), Success);
    EXPECT_EQ(none.DataBuffer(), nullptr);
    none = original;
    EXPECT_EQ(none.BindBufferLength(), 16);
    EXPECT_EQ(none.DataBuffer(), nullptr);

    CMemFile file;
    {
        // The inner block ends the archive's life, and its destructor flushes what was written.
        // Only then is the length of the file complete.
        CArchive store(&file, CArchive::store);
        original.Serialize(store);
    }
    // Four bytes are one 32-bit number: the length alone is stored, without the data or the
    // indicator.
    EXPECT_EQ(file.GetLength(), 4u);
    // Loading starts at the current position, which is the end of the file after the store.
    file.SeekToBegin();
    CArchive load(&file, CArchive::load);
    DulBindInfo read;
    read.Serialize(load);
    EXPECT_EQ(read.BindBufferLength(), 16);
    EXPECT_EQ(read.DataBuffer(), nullptr);
}
