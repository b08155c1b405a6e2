// FROM clauses, predicates and result columns on the suite's own driver and
// the host stand-in: EXCEPTION JOIN (which SQLite lacks) in the run-time
// text, *RAZ and *RAB padding of compared literals, and the host's headings
// and edit codes in the default formats.
#include "HostSuiteFixture.h"
#include "SqlObjectTestSupport.h"

#include <DulConditionClause.h>
#include <DulConnection.h>
#include <DulDataSourceReference.h>
#include <DulJoinList.h>
#include <DulOrderByClause.h>
#include <DulPredicate.h>
#include <DulResultColumn.h>
#include <DulSelectClause.h>
#include <DulSelectStatement.h>
#include <DulStatement.h>
#include <DulTableAlias.h>
#include <DulVariableManager.h>
#include <KvlSelectItem.h>
#include <KvlSubQuery.h>

#include <memory>
#include <string>

namespace {

// The host is started under this name, and the connection and the default data source use it too,
// so the three must agree.
const char kDsn[] = "KVSELECT";

// Fixture that starts one host for the suite and gives each test a fresh statement on it. Build()
// sets the FROM clause and its join lists, Rows() runs a text and returns the first column as one
// string, and Exec() runs the statements that create the tables. Tables and host files are shared
// between the tests, so a test that changed them would affect the others.
class SelectHost : public EngineTest::HostSuiteTest<SelectHost> {
protected:
    // The user and password given here are the ones SetUp() opens the connection with.
    static void SetUpTestSuite() { StartHost("/tmp/kvsql-select-dm", kDsn, {"--user", "TESTER:SECRET1", "--catalog-names"}); }
    void SetUp() override
    {
        HostSuiteTest::SetUp();
        // A skip inside the base set-up returns from that function alone, so it has to be asked
        // for here before the connection is used.
        if (IsSkipped())
            return;
        // The former string loader is kept so that TearDown() can put it back.
        m_previous = InstallObjectModel();
        // Files and tables are made in the first set-up that gets this far. The flag is set after
        // the tables, because both blocks below depend on it and the tables need the open
        // connection.
        static bool made = false;
        if (!made) {
            WriteHostFile("SHOP.db", "SELECT 1");
            // ORDERS gets a two-part heading and an edit code for AMT, *RAZ for TAG and *RAB for
            // NOTE. REF carries a join literal in both other tables: a plain column name in LINKS
            // and, once the doubled quotes are read, the expression 'K' || CUSTNO || 'X' in
            // JOINED.
            WriteHostFile("column_descriptions.sqlite",
                          "CREATE TABLE IF NOT EXISTS column_descriptions (library, table_name, column_name, "
                          "heading1, heading2, heading3, edit_code, edit_word, lower_limit, upper_limit, justify, "
                          "display_decimals, edit_routine, list_available, join_literal);"
                          "INSERT INTO column_descriptions VALUES ('SHOP', 'ORDERS', 'AMT', 'Order', 'amount', NULL, "
                          "'J', NULL, NULL, NULL, 'R', NULL, NULL, 0, NULL);"
                          "INSERT INTO column_descriptions VALUES ('SHOP', 'ORDERS', 'TAG', NULL, 'Tag', NULL, NULL, "
                          "NULL, NULL, NULL, 'L', NULL, '*RAZ', 1, NULL);"
                          "INSERT INTO column_descriptions VALUES ('SHOP', 'ORDERS', 'NOTE', NULL, NULL, NULL, NULL, "
                          "NULL, NULL, NULL, 'L', NULL, '*RAB', 1, NULL);"
                          "INSERT INTO column_descriptions VALUES ('SHOP', 'LINKS', 'REF', NULL, NULL, NULL, NULL, "
                          "NULL, NULL, NULL, 'L', NULL, NULL, 1, 'CUSTNO');"
                          "INSERT INTO column_descriptions VALUES ('SHOP', 'JOINED', 'REF', NULL, NULL, NULL, NULL, "
                          "NULL, NULL, NULL, 'L', NULL, NULL, 1, '''K'' || CUSTNO || ''X''');");
            // Both columns of LOCKED have may_join set to N, which leaves the table without a
            // column to join on.
            WriteHostFile("object_settings.sqlite",
                          "CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, column_name, "
                          "long_name, row_condition, may_update, visible, may_join, may_distinct);"
                          "INSERT INTO object_settings VALUES ('*PUBLIC', 'SHOP', 'LOCKED', 'A', NULL, NULL, NULL, "
                          "NULL, 'N', NULL);"
                          "INSERT INTO object_settings VALUES ('*PUBLIC', 'SHOP', 'LOCKED', 'B', NULL, NULL, NULL, "
                          "NULL, 'N', NULL);");
        }
        Open(kDsn, "TESTER", "SECRET1");
        ASSERT_TRUE(DulSucceeded(m_manager->SetDefaultDataSource(kDsn, 0)));
        if (!made) {
            // The stored values are already padded: TAG has zeros up to nine characters and NOTE
            // blanks up to six, so an unpadded '12' would not equal '000000012'. CUSTOMERS holds
            // ID 2 alone, which makes order 2 the one with a match.
            for (const char* sql :
                 {"CREATE TABLE SHOP.ORDERS (ID NUMERIC(5,0), AMT DECIMAL(7,0), TAG CHAR(9), NOTE CHAR(6))",
                  "INSERT INTO SHOP.ORDERS VALUES (1, 1050, '000000012', '    ab')",
                  "INSERT INTO SHOP.ORDERS VALUES (2, 2025, '000000034', '    cd')",
                  "INSERT INTO SHOP.ORDERS VALUES (3, 3000, '000000056', '    ef')",
                  "CREATE TABLE SHOP.CUSTOMERS (ID NUMERIC(5,0), CITY CHAR(10))",
                  "CREATE TABLE SHOP.LOCKED (A INTEGER, B INTEGER)",
                  "INSERT INTO SHOP.CUSTOMERS VALUES (2, 'Oslo')",
                  "CREATE TABLE SHOP.LINKS (ID NUMERIC(5,0), REF CHAR(4))",
                  "CREATE TABLE SHOP.JOINED (ID NUMERIC(5,0), REF CHAR(4))"})
                Exec(sql);
            made = true;
        }
        // The statement is handed a bare pointer to the variable manager, so the manager is made
        // first and released last.
        m_globals = std::make_unique<DulVariableManager>(nullptr);
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
        m_select = &m_statement->SubQueryAt(0);
    }
    void TearDown() override
    {
        // The statement goes before the variable manager it points to. After a skipped set-up both
        // pointers are empty and the resets do nothing.
        m_statement.reset();
        m_globals.reset();
        KvSetStringLoader(m_previous);
    }
    // Runs one statement that returns no rows. The status is asserted after the statement is
    // freed, since a failed assertion returns at once and would leave it allocated.
    void Exec(const char* sql)
    {
        DulStatement* statement = nullptr;
        ASSERT_TRUE(DulSucceeded(m_source->AllocateStatement("", statement)));
        // The access mode is raised before execution because the callers create tables and insert
        // rows.
        statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite);
        const DataEngineReturnStatus status = statement->ExecuteDirect(sql, 0);
        statement->CloseCursor();
        m_source->FreeStatement(statement);
        ASSERT_TRUE(DulSucceeded(status)) << sql;
    }
    // The first column of each row, ";" after each.
    std::string Rows(const std::string& sql)
    {
        DulStatement* statement = nullptr;
        if (!DulSucceeded(m_source->AllocateStatement("", statement)))
            return "<no statement>";
        std::string rows;
        if (!DulSucceeded(statement->ExecuteDirect(sql.c_str(), 0)))
            rows = "<failed>";
        // The loop runs while the result is empty or ends in a semicolon, so "<failed>" stops it
        // before the first fetch. A query without rows gives an empty string, and a null value is
        // written as NULL.
        while (rows.empty() || rows.back() == ';') {
            if (!DulSucceeded(statement->Fetch(0)))
                break;
            CString text;
            int isNull = 0;
            statement->GetData(1, text, 512, isNull);
            rows += (isNull ? std::string("NULL") : Str(text)) + ";";
        }
        statement->CloseCursor();
        m_source->FreeStatement(statement);
        return rows;
    }
    // Parses and validates the FROM text, then derives the join lists from it. Tests call this
    // more than once, so the old lists are cleared before the new ones are appended. The local
    // CObArray does not delete its elements, and they live on in the sub-query's lists.
    void Build(const char* text)
    {
        DulFromClause& from = m_select->FromClause();
        from.SetText(text);
        ASSERT_FALSE(from.Validate()->HasError()) << MessageOf(*from.GetSqlError());
        CObArray lists;
        from.ExtractJoins(lists);
        m_select->ClearJoinLists();
        m_select->JoinLists().Append(lists);
    }

    KvStringLoader m_previous = nullptr;
    std::unique_ptr<DulVariableManager> m_globals;
    std::unique_ptr<DulSelectStatement> m_statement;
    // Points into m_statement and is not owned; it is set again in each set-up and is of no use
    // once the statement is released.
    KvlSubQuery* m_select = nullptr;
};

TEST_F(SelectHost, AnExceptionJoinGivesTheRowsWithoutAMatch)
{
    Build("SHOP.ORDERS O EXCEPTION JOIN SHOP.CUSTOMERS C ON O.ID = C.ID");
    // One list stands for each table, and the join type sits on the second, for CUSTOMERS.
    ASSERT_EQ(m_select->JoinLists().GetSize(), 2);
    EXPECT_EQ(m_select->JoinListAt(1)->GetJoinType(), DulJoinList::ExceptionJoin);
    CString runTime;
    DulSqlError error;
    m_select->GetFromClause()->GetRunTimeText(runTime, error);
    ASSERT_FALSE(error.HasError()) << MessageOf(error);
    // Searching backwards from position 0 tests for a prefix. "{ oj " opens the ODBC escape
    // sequence for outer joins, in which the driver receives the join.
    EXPECT_EQ(Str(runTime).rfind("{ oj ", 0), 0u) << Str(runTime);
    EXPECT_EQ(Rows("SELECT O.ID FROM " + Str(runTime) + " ORDER BY 1"),
              Rows("SELECT ID FROM SHOP.ORDERS WHERE ID NOT IN (SELECT ID FROM SHOP.CUSTOMERS) ORDER BY 1"));
    // The literal rows are needed besides the comparison above: if both queries failed, Rows()
    // would return "<failed>" twice and they would still be equal. Orders 1 and 3 have no
    // customer.
    EXPECT_EQ(Rows("SELECT O.ID FROM " + Str(runTime) + " ORDER BY 1"), "1;3;");
}

TEST_F(SelectHost, ATableWithoutJoinableColumnsIsNotAddedBesideAnother)
{
    Build("SHOP.ORDERS O");
    // A null string, as opposed to an empty one, is passed for the name parts that are not given.
    DulString none;
    none.SetNull(TRUE);
    CString alias;
    DulFromClause& from = m_select->FromClause();
    // ORDERS is already present, so LOCKED is refused and the table count stays at 1.
    EXPECT_EQ(from.AddTable("", none, DulString("SHOP"), DulString("LOCKED"), none, none, "", alias, -1)->Message(),
              22094u);
    EXPECT_EQ(from.GetNumberOfTables(), 1);
    // With the clause emptied, LOCKED is accepted as the sole table. Adding ORDERS beside it then
    // fails with the same message, so the rule holds whichever table comes first.
    from.RemoveTableAt(0);
    from.ExpungeTables();
    ASSERT_FALSE(from.AddTable("", none, DulString("SHOP"), DulString("LOCKED"), none, none, "", alias, -1)->HasError());
    EXPECT_EQ(from.AddTable("", none, DulString("SHOP"), DulString("ORDERS"), none, none, "", alias, -1)->Message(),
              22094u);
}

TEST_F(SelectHost, PaddedLiteralsFindTheirRows)
{
    Build("SHOP.ORDERS O");
    // TAG is filled with zeros on the left to nine places and NOTE with blanks to six, so '12'
    // becomes '000000012' and 'ab' gets four blanks. The literal may stand on either side, in a
    // list or in a range. A LIKE pattern stays as written, since padding would change what it
    // matches.
    struct {
        const char* predicate;
        const char* padded;
        const char* rows;
    } cases[] = {
        {"O.TAG = '12'", "O.TAG = '000000012'", "1;"},
        {"'34' = O.TAG", "'000000034' = O.TAG", "2;"},
        {"O.TAG IN ('12', '56')", "O.TAG IN( '000000012', '000000056' )", "1;3;"},
        {"O.NOTE BETWEEN 'ab' AND 'cd'", "O.NOTE BETWEEN '    ab' AND '    cd'", "1;2;"},
        {"O.TAG LIKE '%12'", "O.TAG LIKE '%12'", "1;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.predicate);
        DulPredicate predicate(CString(c.predicate), ConjunctionAnd, 0);
        ASSERT_FALSE(predicate.GetSqlError()->HasError());
        DulSqlError error;
        // The call also succeeds for the LIKE case, where it has nothing to change.
        EXPECT_TRUE(predicate.ApplyColumnEditRoutines(m_select->GetFromClause(), error));
        CString text;
        predicate.GetPredicateText(text);
        EXPECT_EQ(Str(text), c.padded);
        EXPECT_EQ(Rows("SELECT ID FROM SHOP.ORDERS O WHERE " + Str(text) + " ORDER BY 1"), c.rows);
    }
}

TEST_F(SelectHost, ConditionsPadTheirLiteralsAndRefuseAssociativeJoinColumns)
{
    Build("SHOP.ORDERS O");
    // The unquoted cd names no column and is taken as a literal, which is then padded like a
    // quoted one. Row 1 is found through TAG and row 2 through NOTE, which gives "1;2;".
    DulConditionClause where(CString("TAG = '12' OR NOTE = cd"), nullptr, m_globals.get(), m_manager.get(),
                             m_select->GetFromClause(), m_select->GetSelectClause(), m_select);
    ASSERT_FALSE(where.GetSqlError()->HasError()) << MessageOf(*where.GetSqlError());
    CString text;
    DulSqlError error;
    ASSERT_TRUE(where.GetRunTimeText(text, error)) << MessageOf(error);
    EXPECT_NE(Str(text).find("'000000012'"), std::string::npos) << Str(text);
    EXPECT_EQ(Rows("SELECT ID FROM SHOP.ORDERS O WHERE " + Str(text) + " ORDER BY 1"), "1;2;");

    Build("SHOP.LINKS L");
    DulConditionClause linked(CString("ID = 1 AND REF = 'a'"), nullptr, m_globals.get(), m_manager.get(),
                              m_select->GetFromClause(), m_select->GetSelectClause(), m_select);
    // REF has a join literal in the host's descriptions. The condition is refused on construction,
    // before a run-time text is asked for.
    EXPECT_EQ(linked.GetSqlError()->Message(), 22227u) << MessageOf(*linked.GetSqlError());
}

TEST_F(SelectHost, AnAssociativeJoinColumnIsNoSortKey)
{
    Build("SHOP.LINKS L");
    // The select list accepts the associative-join column. That puts it at position 2, which the
    // numbered sort key below refers to.
    ASSERT_FALSE(m_select->SelectClause().SetText("L.ID, L.REF")->HasError())
        << MessageOf(*m_select->SelectClause().GetSqlError());
    DulOrderByClause named(CString("L.REF DESC"), nullptr, m_globals.get(), m_manager.get(),
                           m_select->GetFromClause(), m_select->GetSelectClause());
    DulOrderByClause numbered(CString(""), nullptr, m_globals.get(), m_manager.get(), m_select->GetFromClause(),
                              m_select->GetSelectClause());
    EXPECT_FALSE(numbered.GetSqlError()->HasError());
    // Naming the column and giving its position must lead to the same refusal, so both errors go
    // through the same checks.
    for (const DulSqlError* error : {named.GetSqlError(), numbered.AddColumn(CString("2"), 0, -1)}) {
        EXPECT_EQ(error->Message(), 22227u) << MessageOf(*error);
        EXPECT_EQ(error->ErrorSource(), 22256u);
        EXPECT_EQ(MessageOf(*error), "Associative join column < REF > is not allowed in this context");
    }
    // A refused sort key is not kept in the clause, so a valid one can still be added to it.
    EXPECT_EQ(named.GetNumberOfColumns(), 0);
    EXPECT_EQ(numbered.GetNumberOfColumns(), 0);
    ASSERT_FALSE(numbered.AddColumn(CString("L.ID"), 1, -1)->HasError()) << MessageOf(*numbered.GetSqlError());
    CString order;
    DulSqlError error;
    numbered.GetRunTimeText(order, error, nullptr);
    // L.ID is first in the select list and is written as its position, 1. The second argument of
    // AddColumn, 1 here, asks for descending order.
    EXPECT_EQ(Str(order), "1 DESC");
}

// Host system names take at most 10 bytes, quotes included; lower case and
// characters outside the host's invariant set keep their quotes.
TEST_F(SelectHost, ItemNamesOnTheHostStayWithinTheirLimit)
{
    // The limit of 10 counts bytes and includes both quotes, which leaves 8 for a quoted name:
    // Total Pa or amount_v. PRIX takes 4 bytes and two accented letters 2 each, which fills those
    // 8; a third would go past the limit and is dropped whole.
    struct {
        const char* source;
        const char* made;
    } cases[] = {
        {"TOTALPAYMENT", "TOTALPAYME"},
        {"\"Total Pay Period\"", "\"Total Pa\""},
        {"amount_value", "\"amount_v\""},
        {"PRIX\xC3\xA9\xC3\xA9\xC3\xA9", "\"PRIX\xC3\xA9\xC3\xA9\""}, // whole characters
    };
    for (const auto& c : cases) {
        CString made;
        m_statement->MakeItemName(CString(c.source), made, 10, 1);
        EXPECT_EQ(Str(made), c.made) << c.source;
    }
}

TEST_F(SelectHost, ASelectListRunsWithAFromTextNamingAMember)
{
    Build("SHOP.ORDERS:ORDERS, SHOP.CUSTOMERS C");
    // The table is written with a member after the colon and without an alias. ORDERS then serves
    // as its alias, which lets the select list below qualify columns with it.
    EXPECT_EQ(Str((*m_select->GetFromClause()->GetTableAt(0))->Alias()), "ORDERS");
    DulSelectClause& select = m_select->SelectClause();
    ASSERT_FALSE(select.SetText("ORDERS.ID, ORDERS.AMT * 2 AS DOUBLED, C.CITY")->HasError())
        << MessageOf(*select.GetSqlError());
    CString list, from;
    DulSqlError error;
    select.GetRunTimeText(list, error);
    m_select->GetFromClause()->GetRunTimeText(from, error);
    ASSERT_FALSE(error.HasError()) << MessageOf(error);
    // The FROM text lists both tables without a join condition, so the WHERE added here does the
    // matching. ID 2 is the one value present in both.
    EXPECT_EQ(Rows("SELECT " + Str(list) + " FROM " + Str(from) + " WHERE ORDERS.ID = C.ID"), "2;");
    EXPECT_EQ(Rows("SELECT AMT * 2 FROM " + Str(from) + " WHERE ORDERS.ID = C.ID"),
              Rows("SELECT AMT * 2 FROM SHOP.ORDERS WHERE ID = 2"));
}

TEST_F(SelectHost, HeadingsAndEditCodesComeFromTheHost)
{
    Build("SHOP.ORDERS O");
    DulResultColumn amount(CString("O.AMT"), m_select->GetFromClause());
    ASSERT_FALSE(amount.GetSqlError()->HasError()) << MessageOf(*amount.GetSqlError());
    // The filled heading parts are joined with a line break. TAG has its text in the second part
    // alone and gets no empty line before it.
    EXPECT_EQ(Str(amount.FormatInfo().HeadingText()), "Order\r\namount");
    EXPECT_NE(amount.FormatInfo().EditMask(), nullptr);
    DulResultColumn tag(CString("O.TAG"), m_select->GetFromClause());
    EXPECT_EQ(Str(tag.FormatInfo().HeadingText()), "Tag");
    // The width follows from the column's declaration as CHAR(9).
    EXPECT_EQ(tag.FormatInfo().Width(), 9.0);
}

TEST_F(SelectHost, AResultColumnAnswersForItsReferences)
{
    Build("SHOP.JOINED J");
    DulResultColumn joined(CString("J.REF"), m_select->GetFromClause());
    DulResultColumn plain(CString("J.ID + 1"), m_select->GetFromClause());
    // The text is filled beforehand to show that a column without an associative-join reference
    // leaves the argument untouched.
    CString text = "kept";
    plain.AssociativeJoinColumnReference(text);
    EXPECT_EQ(Str(text), "kept");
    joined.AssociativeJoinColumnReference(text);
    // The result is the column inside the join literal and not the whole expression 'K' || CUSTNO
    // || 'X'.
    EXPECT_EQ(Str(text), "CUSTNO");
    EXPECT_TRUE(joined.DataSourceIsKestrova());
    EXPECT_TRUE(plain.AllowColumnInJoinCondition());
    // The columns made from JOINED are checked before this point, as the call replaces the FROM
    // clause they were made with.
    Build("SHOP.LOCKED K");
    DulResultColumn locked(CString("K.A + K.B"), m_select->GetFromClause());
    EXPECT_FALSE(locked.AllowColumnInJoinCondition());
    // A column made from a type alone refers to no table column, so nothing forbids it in a join
    // condition and no data source answers for it.
    EXPECT_TRUE(DulResultColumn(SqlInteger).AllowColumnInJoinCondition());
    EXPECT_FALSE(DulResultColumn(SqlInteger).DataSourceIsKestrova());
}

// Host columns with an extended attribute (*RAZ here) are listed; another
// catalog kind lists none.
TEST_F(SelectHost, ExtendedColumnsOfTheFirstMemberAreListed)
{
    ASSERT_FALSE(m_statement->SetText("SELECT O.TAG, O.ID FROM SHOP.ORDERS O")->HasError());
    ASSERT_FALSE(m_statement->Validate(0)->HasError()) << MessageOf(*m_statement->GetSqlError());
    DescriptorArray descriptors;
    // The other catalog kind is asked first, while the array is still empty, so the size of 0
    // shows that the call added nothing.
    EXPECT_FALSE(m_statement->HasExtendedSelectedColumns(descriptors, ExternalCatalogType(1)));
    EXPECT_EQ(descriptors.Size(), 0);
    ASSERT_TRUE(m_statement->HasExtendedSelectedColumns(descriptors, HostExtendedCatalog));
    // Of the two selected columns just TAG has an edit routine, so ID must be missing from the
    // list.
    ASSERT_EQ(descriptors.Size(), 1);
    EXPECT_NE(Str(descriptors.At(0).Name()).find("TAG"), std::string::npos);
}

// The statement's own OPTIMIZE clause for rows below 0, one for the rows
// given above 0 (the host only), none for 0; each runs on the host.
TEST_F(SelectHost, OptimizeFollowsTheRowsAskedFor)
{
    ASSERT_FALSE(m_statement->SetText("SELECT ID FROM SHOP.ORDERS WHERE ID > 1 OPTIMIZE FOR 20 ROWS")->HasError());
    ASSERT_FALSE(m_statement->Validate(0)->HasError()) << MessageOf(*m_statement->GetSqlError());
    // The statement's own clause asks for 20 rows. With 500 that figure is replaced, with 0 the
    // clause is left out, and with -1 it comes through as written.
    const std::pair<long, const char*> cases[] = {
        {500, "OPTIMIZE FOR 500 ROWS"}, {0, ""}, {-1, "OPTIMIZE FOR 20 ROWS"}};
    for (const auto& [rows, clause] : cases) {
        SCOPED_TRACE(rows);
        CString text;
        DulSqlError error;
        m_statement->GetRunTimeText(text, error, 0, nullptr, nullptr, rows);
        ASSERT_FALSE(error.HasError()) << MessageOf(error);
        std::string written = Str(text);
        const size_t at = written.find("OPTIMIZE");
        // Compares everything from OPTIMIZE to the end, so the clause must also be the last thing
        // in the text.
        EXPECT_EQ(at == std::string::npos ? "" : written.substr(at), clause);
        // The clause is a hint and no limit: WHERE ID > 1 gives the same two rows in each case.
        EXPECT_EQ(Rows(written), "2;3;");
    }
}

// A UNION member with no column of its own at a position runs with a
// placeholder that never matches.
TEST_F(SelectHost, PlaceholdersLetAUnionRunOnTheHost)
{
    ASSERT_FALSE(m_statement->SetText("SELECT ID FROM SHOP.ORDERS UNION ALL SELECT ID FROM SHOP.CUSTOMERS")->HasError());
    ASSERT_FALSE(m_statement->Validate(0)->HasError()) << MessageOf(*m_statement->GetSqlError());
    // CITY is a column of CUSTOMERS, so the first member, which reads ORDERS, has nothing to
    // supply at that position.
    DulSqlError& added = m_statement->AddSelectItem("CITY", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0, 1, 1);
    ASSERT_FALSE(added.HasError()) << MessageOf(added);
    // The statement is validated again because the added item changed its members.
    ASSERT_FALSE(m_statement->Validate(0)->HasError()) << MessageOf(*m_statement->GetSqlError());
    CUIntArray positions;
    ASSERT_TRUE(m_statement->HasPlaceHolderColumns(positions));
    // Positions count from 1, so 2 means the added item behind ID.
    EXPECT_EQ(positions[0], 2u);
    CString text;
    DulSqlError error;
    m_statement->GetRunTimeText(text, error, 0, nullptr, nullptr, 0);
    ASSERT_FALSE(error.HasError()) << MessageOf(error);
    // UNION ALL keeps duplicates: three orders and then customer 2. The placeholder drops no row
    // of the first member.
    EXPECT_EQ(Rows(Str(text)), "1;2;3;2;") << Str(text);
}

} // namespace

namespace {

// Validation names the items after their long aliases: system names within
// 10 bytes on the host, names within 30, each unique.
TEST_F(SelectHost, ItemSystemNamesOfAStatementStayWithinTenBytes)
{
    // Both aliases share their first 30 characters, so cutting alone would give two equal names.
    // The first keeps ORDER_NUMBER_OF_THE_SHOP_ORDER; the second is shortened further to make room
    // for _1.
    ASSERT_FALSE(m_statement->SetText("SELECT ID AS ORDER_NUMBER_OF_THE_SHOP_ORDER_ONE, AMT AS "
                                      "ORDER_NUMBER_OF_THE_SHOP_ORDER_TWO FROM SHOP.ORDERS")
                     ->HasError());
    ASSERT_FALSE(m_statement->Validate(0)->HasError()) << MessageOf(*m_statement->GetSqlError());
    const KvlSelectItem& first = m_statement->SelectItemAt(0);
    const KvlSelectItem& second = m_statement->SelectItemAt(1);
    EXPECT_EQ(Str(first->Name()) + "|" + Str(first->SystemName()), "ORDER_NUMBER_OF_THE_SHOP_ORDER|ORDER_NUMB");
    EXPECT_EQ(Str(second->Name()), "ORDER_NUMBER_OF_THE_SHOP_O_1");
    // For the second system name the test fixes the limit, the beginning and the difference from
    // the first, and leaves the exact spelling open.
    EXPECT_LE(second->SystemName().GetLength(), 10);
    EXPECT_EQ(Str(second->SystemName()).rfind("ORDER_", 0), 0u) << Str(second->SystemName());
    EXPECT_NE(Str(second->SystemName()), Str(first->SystemName()));
    CString text;
    DulSqlError error;
    m_statement->GetRunTimeText(text, error, 0, nullptr, nullptr, -1);
    ASSERT_FALSE(error.HasError()) << MessageOf(error);
    EXPECT_EQ(Rows(Str(text)), "1;2;3;");
}

} // namespace
