// Table and column references on the suite's own driver and the host
// stand-in: libraries SALES and ARCHIVE both holding ORDERS with a library
// list naming both, the field descriptions of the columns, members, owner
// variables, and texts whose SELECTs run on the stand-in.
#include "HostSuiteFixture.h"
#include "PredicateTestSupport.h"
#include "SqlObjectTestSupport.h"

#include <DulAbstractSyntaxTree.h>
#include <DulColumnReference.h>
#include <DulDataSourceReference.h>
#include <DulResultColumn.h>
#include <DulSelectStatement.h>
#include <DulConnection.h>
#include <DulStatement.h>
#include <DulTableAlias.h>
#include <DulVariable.h>
#include <DulVariableManager.h>
#include <KvlSubQuery.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The not-found messages that the table cases expect spell this name out as "data source < KVREFS
// >", so both have to change together.
const char kDsn[] = "KVREFS";

// A null pointer becomes Null() and not an empty string, so a case can leave an owner or member
// out altogether.
DulString Part(const char* text)
{
    return text ? DulString(text) : Null();
}

// The libraries and tables are made once for the whole process, while the sign-on, variable
// manager and statement are set up anew for each test. Tests therefore share the rows, and one
// that changed them would upset the expected rows of the tests after it.
class ReferencesHost : public EngineTest::HostSuiteTest<ReferencesHost> {
protected:
    static void SetUpTestSuite()
    {
        StartHost("/tmp/kvsql-refs-dm", kDsn,
                  {"--user", "TESTER:SECRET1", "--catalog-names"});
    }
    void SetUp() override
    {
        HostSuiteTest::SetUp();
        // A skip raised inside the base SetUp only ends that function, so this one has to look for
        // it and leave before it touches the host.
        if (IsSkipped())
            return;
        m_previous = InstallObjectModel();
        static bool made = false;
        if (!made) {
            MakeLibraries();
            made = true;
        }
        Open(kDsn, "TESTER", "SECRET1");
        // Naming both libraries is what makes a bare ORDERS ambiguous, since each of them has a
        // table of that name. The refusals of "ORDERS" and "*LIBL.ORDERS" rest on this list.
        m_manager->SetLibraryList("SALES ARCHIVE");
        ASSERT_TRUE(DulSucceeded(m_manager->SetDefaultDataSource(kDsn, 0)));
        // MakeTables runs its SQL through the signed-on source, so it has to wait until after
        // Open, unlike MakeLibraries, which only writes files. The static flag keeps later tests
        // from creating the same tables again.
        static bool tables = false;
        if (!tables) {
            MakeTables();
            tables = true;
        }
        m_globals = std::make_unique<DulVariableManager>(nullptr);
        // This pointer is static state shared by the table references, and owner names such as
        // &LIB are looked up through it. It has to be set before a test validates such a
        // reference, and cleared before m_globals goes.
        DulTableReference::GlobalVariables(m_globals.get());
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
        // Borrowed from m_statement and valid only as long as that statement lives.
        m_select = &m_statement->SubQueryAt(0);
    }
    void TearDown() override
    {
        // The statement was built on a raw pointer to the variable manager, so it goes first. The
        // static pointer is cleared next, so that it does not outlive the manager it names, and
        // the string loader found in SetUp comes back last.
        m_statement.reset();
        DulTableReference::GlobalVariables(nullptr);
        m_globals.reset();
        KvSetStringLoader(m_previous);
    }
    // The libraries exist before the first sign-on names them in its list.
    static void MakeLibraries()
    {
        WriteHostFile("SALES.db", "SELECT 1");
        WriteHostFile("ARCHIVE.db", "SELECT 1");
        // The tests' expected headings, limits and join texts come from these rows. Doubled quotes
        // are SQL escapes: the literal stored for TAG in SALES reads 'A' CONCAT ID CONCAT 'B',
        // which joins on a number, while the one in ARCHIVE joins on the date SHIPPED.
        WriteHostFile("column_descriptions.sqlite",
                      "CREATE TABLE IF NOT EXISTS column_descriptions (library, table_name, column_name, heading1, "
                      "heading2, heading3, edit_code, edit_word, lower_limit, upper_limit, justify, display_decimals, "
                      "edit_routine, list_available, join_literal);"
                      "INSERT INTO column_descriptions VALUES ('SALES', 'ORDERS', 'AMT', 'Order', 'amount', NULL, 'J', "
                      "NULL, '0', '99999', 'R', 2, '*RAB', 0, NULL);"
                      "INSERT INTO column_descriptions VALUES ('SALES', 'ORDERS', 'TAG', 'Tag', NULL, NULL, NULL, "
                      "'  -  ', NULL, NULL, 'L', NULL, '*RAZ', 1, '''A'' CONCAT ID CONCAT ''B''');"
                      "INSERT INTO column_descriptions VALUES ('ARCHIVE', 'ORDERS', 'TAG', NULL, NULL, NULL, NULL, "
                      "NULL, NULL, NULL, NULL, NULL, NULL, 1, '''D'' CONCAT SHIPPED CONCAT ''E''');");
    }
    void Exec(const char* sql)
    {
        DulStatement* statement = nullptr;
        ASSERT_TRUE(DulSucceeded(m_source->AllocateStatement("", statement)));
        statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite);
        const DataEngineReturnStatus status = statement->ExecuteDirect(sql, 0);
        // The message is copied while the statement still exists, and the assertion waits until
        // after FreeStatement, because a failing ASSERT returns at once and would leave the
        // statement open.
        CString message;
        statement->StatementError().Message(message);
        statement->CloseCursor();
        m_source->FreeStatement(statement);
        ASSERT_TRUE(DulSucceeded(status)) << sql << ": " << Str(message);
    }
    void MakeTables()
    {
        // The IDs tell the tables apart in a result: 1 and 2 come from SALES.ORDERS, 9 from
        // ARCHIVE.ORDERS and 3 from the quoted table. AMT has no decimals of its own, so 1050
        // reads as 10.50 only once the two display decimals of its description are applied.
        for (const char* sql : {"CREATE TABLE SALES.ORDERS (ID NUMERIC(5,0), AMT DECIMAL(7,0), SHIPPED DATE, TAG CHAR(9))",
                                "INSERT INTO SALES.ORDERS VALUES (1, 1050, '2026-01-02', 'x')",
                                "INSERT INTO SALES.ORDERS VALUES (2, 2025, '2026-03-04', 'y')",
                                "CREATE TABLE SALES.CUSTOMERS (ID NUMERIC(5,0), CITY CHAR(10))",
                                "CREATE TABLE ARCHIVE.ORDERS (ID NUMERIC(5,0), AMT DECIMAL(7,0), SHIPPED DATE, TAG CHAR(9))",
                                "INSERT INTO ARCHIVE.ORDERS VALUES (9, 900, '2025-01-01', 'z')",
                                "CREATE TABLE SALES.\"Mixed Case\" (ID NUMERIC(5,0), AMT DECIMAL(7,0))",
                                "INSERT INTO SALES.\"Mixed Case\" VALUES (3, 300)"})
            Exec(sql);
    }
    // The rows of a query through the data source, "|" between columns.
    std::string Rows(const CString& sql)
    {
        DulStatement* statement = nullptr;
        std::string rows;
        if (!DulSucceeded(m_source->AllocateStatement("", statement)))
            return "<no statement>";
        short count = 0;
        if (!DulSucceeded(statement->ExecuteDirect(sql, 0)) || !DulSucceeded(statement->NumberOfResultColumns(count)))
            rows = "<failed>";
        // Text that is empty or ends in ";" means that nothing has gone wrong so far. After a
        // failed execute the text is "<failed>", which ends in ">", so no fetch is tried on that
        // statement.
        while (rows.empty() || rows.back() == ';') {
            const DataEngineReturnStatus fetched = statement->Fetch(0);
            if (!DulSucceeded(fetched)) {
                // NoDataFound is the normal end of the rows and adds nothing. Another failure is
                // appended after the rows already read, so a partial result cannot pass for a
                // complete one.
                if (fetched != NoDataFound) {
                    CString message;
                    statement->StatementError().Message(message);
                    rows += "<fetch failed: " + Str(message) + ">";
                }
                break;
            }
            for (short column = 1; column <= count; ++column) {
                CString text;
                int isNull = 0;
                statement->GetData(column, text, 512, isNull);
                // A null column is written as NULL, which keeps it apart from an empty text.
                rows += (column > 1 ? "|" : "") + (isNull ? std::string("NULL") : Str(text));
            }
            rows += ";";
        }
        statement->CloseCursor();
        m_source->FreeStatement(statement);
        return rows;
    }
    // References made through this share the one data source of the statement under test,
    // including whatever that source holds from earlier reads.
    DulDataSourceReference& Source() { return *m_statement->GetDataSourceAt(0); }
    std::string Quote() { return Str(Source()->DataSourceInfo().IdentifierQuoteCharacter()); }
    // The expected text with the data source's quote character in place of
    // each double quote, and a double quote in place of each backquote.
    std::string WithSourceQuotes(const std::string& text)
    {
        std::string out;
        for (char c : text)
            out += c == '"' ? Quote() : c == '`' ? std::string("\"") : std::string(1, c);
        return out;
    }
    DulTableReference Table(const char* owner, const char* table, const char* member = nullptr)
    {
        return DulTableReference(Source(), Null(), Part(owner), DulString(table), Part(member), Null());
    }
    // The variable goes into this test's own manager, so a name set here is gone in the next test.
    // It has to be set before the reference that uses it is validated.
    void SetVariable(const char* name, const char* value)
    {
        auto* variable = new DulVariable(name, SqlVarChar, OneValue);
        variable->SetValue(value);
        m_globals->AddVariable(variable);
    }

    KvStringLoader m_previous = nullptr;
    // Declared before m_statement so that, with members destroyed in reverse order, the statement
    // goes first even where TearDown has not reset them.
    std::unique_ptr<DulVariableManager> m_globals;
    std::unique_ptr<DulSelectStatement> m_statement;
    KvlSubQuery* m_select = nullptr;
};

// One table name and what is expected of it. A null owner or member is left out of the reference,
// a null user skips the check of the user-supplied name, and a null runTime ends the case before
// any SQL runs, so rows then goes unread.
struct HostName {
    const char* owner;
    const char* table;
    const char* member;
    DulSqlReference::ValidationState state;
    const char* message;
    const char* user;
    const char* runTime;
    const char* rows;
};

TEST_F(ReferencesHost, TableNamesOfTheHostAreCheckedAndTheirTextsSelectTheRows)
{
    SetVariable("&LIB", "SALES");
    // The message repeats the name as the user gave it, with *LIBL kept in front, so the bare name
    // and the *LIBL form need a text each.
    const char ambiguous[] = "Table reference < ORDERS > is ambiguous.  An additional qualifier is required";
    const char ambiguousList[] =
        "Table reference < *LIBL.ORDERS > is ambiguous.  An additional qualifier is required";
    const HostName cases[] = {
        {"SALES", "ORDERS", nullptr, DulSqlReference::Valid, "No error", "SALES.ORDERS", "\"SALES\".\"ORDERS\"",
         "1|1050;2|2025;"},
        {"sales", "orders", nullptr, DulSqlReference::Valid, "No error", "SALES.ORDERS", "\"SALES\".\"ORDERS\"",
         "1|1050;2|2025;"},
        {"ARCHIVE", "ORDERS", nullptr, DulSqlReference::Valid, "No error", "ARCHIVE.ORDERS",
         "\"ARCHIVE\".\"ORDERS\"", "9|900;"},
        {"*LIBL", "ORDERS", nullptr, DulSqlReference::NotValid, ambiguousList, "*LIBL.ORDERS", nullptr, nullptr},
        {nullptr, "ORDERS", nullptr, DulSqlReference::NotValid, ambiguous, "ORDERS", nullptr, nullptr},
        // The user has no current library: *CURLIB, upper-cased, finds nothing.
        {"*curlib", "ORDERS", nullptr, DulSqlReference::NotValid,
         "Collection.Table < *CURLIB.ORDERS > is not found in data source < KVREFS >.\n\n"
         "(Note: If collection is blank, desired collection must be in library list)",
         "*CURLIB.ORDERS", nullptr, nullptr},
        {"SALES", "ORDERS", "ORDERS", DulSqlReference::Valid, "No error", "SALES.ORDERS:ORDERS",
         "\"SALES\".\"ORDERS\":\"ORDERS\"", "1|1050;2|2025;"},
        {"SALES", "ORDERS", "OTHER", DulSqlReference::NotValid, "Member not found", nullptr, nullptr, nullptr},
        {"&LIB", "ORDERS", nullptr, DulSqlReference::Valid, "No error", "&LIB.ORDERS", "\"SALES\".\"ORDERS\"",
         "1|1050;2|2025;"},
        // A table created under a quoted name keeps its case on the host; the
        // catalog's quoted name goes between the source's quotes as it is.
        {"SALES", "Mixed Case", nullptr, DulSqlReference::Valid, "No error", "SALES.\"Mixed Case\"",
         "\"SALES\".\"`Mixed Case`\"", "3|300;"},
        {"SALES", "\"Mixed Case\"", nullptr, DulSqlReference::Valid, "No error", "SALES.\"Mixed Case\"",
         "\"SALES\".\"`Mixed Case`\"", "3|300;"},
        {"SALES", "ORD%", nullptr, DulSqlReference::NotValid, "Cannot add table name containing wildcard character",
         nullptr, nullptr, nullptr},
        {"SALES", "MISSING", nullptr, DulSqlReference::NotValid,
         "Collection.Table < SALES.MISSING > is not found in data source < KVREFS >.\n\n"
         "(Note: If collection is blank, desired collection must be in library list)",
         nullptr, nullptr, nullptr},
    };
    for (const HostName& c : cases) {
        // Adding a null pointer to a std::string is undefined, so a missing owner or member is
        // traced as "-".
        SCOPED_TRACE(std::string(c.owner ? c.owner : "-") + "/" + c.table + ":" + (c.member ? c.member : "-"));
        DulTableReference table = Table(c.owner, c.table, c.member);
        DulSqlError error;
        EXPECT_EQ(table->Validate(error, 0), c.state);
        EXPECT_EQ(MessageOf(error), c.message);
        CString text;
        if (c.user) {
            table->GetUserSuppliedName(text, error, DulTableReferenceCore::SqlNameFormat);
            EXPECT_EQ(Str(text), c.user);
        }
        if (!c.runTime)
            continue;
        table->GetRunTimeText(text, error);
        EXPECT_EQ(Str(text), WithSourceQuotes(c.runTime));
        // Running the text shows that it reaches the right library: SALES and ARCHIVE give
        // different rows for the same table name, which a comparison of texts alone would not
        // prove.
        EXPECT_EQ(Rows("SELECT ID, AMT FROM " + text), c.rows);
    }
}

// Both naming conventions, with a member, as the query text gives them.
TEST_F(ReferencesHost, ParsedTableNamesOfEitherNamingValidateAndRun)
{
    for (const char* name : {"SALES/ORDERS", "SALES.ORDERS", "SALES/ORDERS:ORDERS", "sales.\"ORDERS\""}) {
        SCOPED_TRACE(name);
        DulAbstractSyntaxTree* tree = nullptr;
        DulSqlError error;
        // ParseText returns 0 when it succeeds. The name is parsed as a table alias entry, and the
        // first child of that tree is the node the reference is built from.
        ASSERT_EQ(DulSqlObject::ParseText(name, static_cast<int>(strlen(name)), tree, DulSqlObject::kTableAliasEntry,
                                          error),
                  0);
        DulTableReference table(tree->GetChildNode(0), Source());
        // The tree belongs to the test and is gone before the reference is validated, so the
        // reference has to take all it needs from the node in its constructor.
        delete tree;
        EXPECT_EQ(table->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        CString text;
        table->GetRunTimeText(text, error);
        EXPECT_EQ(Rows("SELECT ID, AMT FROM " + text), "1|1050;2|2025;");
    }
}

TEST_F(ReferencesHost, AnOwnerVariableThatIsNotOneNameIsRefused)
{
    // None of these values is a single name: one has a quote and further SQL after the library,
    // one has two parts, and one is empty. &UNKNOWN in the list below is never set at all.
    SetVariable("&HOSTILE", "SALES\"; DROP TABLE X --");
    SetVariable("&DOTTED", "A.B");
    SetVariable("&EMPTY", "");
    for (const char* owner : {"&HOSTILE", "&DOTTED", "&EMPTY", "&UNKNOWN"}) {
        SCOPED_TRACE(owner);
        DulTableReference table = Table(owner, "ORDERS");
        DulSqlError error;
        EXPECT_EQ(table->Validate(error, 0), DulSqlReference::NotValid);
        EXPECT_EQ(MessageOf(error), "Table Reference");
        CString text;
        // A refused owner gives an empty run-time text, so no part of the variable's value reaches
        // a statement. Owner() still returns the variable's name, such as &DOTTED, and not its
        // value.
        table->GetRunTimeText(text, error);
        EXPECT_EQ(Str(text), "");
        EXPECT_EQ(Str(table->Owner()), owner);
    }
    // The two rows inserted by MakeTables are still there after the four refused owners.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM SALES.ORDERS"), "2;");
}

TEST_F(ReferencesHost, ATableMovesToAnotherLibraryOrStaysWhereItWas)
{
    DulTableReference table = Table("SALES", "ORDERS");
    DulSqlError error;
    ASSERT_EQ(table->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
    // A successful ChangeLink changes the reference in place: the same object now selects ID 9,
    // which only ARCHIVE.ORDERS has.
    EXPECT_EQ(table->ChangeLink(Null(), DulString("ARCHIVE"), DulString("ORDERS"), Null(), Null(), error),
              DulSqlReference::Valid);
    CString text;
    table->GetRunTimeText(text, error);
    EXPECT_EQ(Rows("SELECT ID FROM " + text), "9;");
    // ARCHIVE has no table NOPE. The failed move has to leave the reference at its last good
    // place, ARCHIVE.ORDERS, and not at SALES or half changed.
    EXPECT_EQ(table->ChangeLink(Null(), DulString("ARCHIVE"), DulString("NOPE"), Null(), Null(), error),
              DulSqlReference::NotValid);
    EXPECT_EQ(Str(table->Owner()), "ARCHIVE");
    EXPECT_EQ(Str(table->TableSystemName()), "ORDERS");
}

TEST_F(ReferencesHost, ColumnsCarryTheHostsFieldDescriptions)
{
    DulTableReference orders = Table("SALES", "ORDERS");
    DulSqlError error;
    ASSERT_EQ(orders->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
    m_select->FromClause().InsertAlias(DulTableAlias("T", orders, nullptr), -1);
    // The values expected of this column are those of the SALES AMT row written by MakeLibraries;
    // its justify value 'R' comes back as AlignRight.
    DulColumnReference amt(CString("AMT"), &m_select->FromClause());
    ASSERT_EQ(amt->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
    int isNull = 1;
    CString text;
    amt->ColumnHeading1(isNull, text);
    EXPECT_EQ(Str(text), "Order");
    amt->EditCode(isNull, text);
    EXPECT_EQ(Str(text), "J");
    amt->UpperLimit(isNull, text);
    EXPECT_EQ(Str(text), "99999");
    amt->EditRoutine(isNull, text);
    EXPECT_EQ(Str(text), "*RAB");
    short decimals = 0;
    amt->DisplayDecimals(isNull, decimals);
    EXPECT_EQ(decimals, 2);
    DulCatalogInfo::Alignment alignment;
    amt->ColumnAlignment(isNull, alignment);
    EXPECT_EQ(alignment, DulCatalogInfo::AlignRight);
    Descriptor descriptor;
    // The column was asked for as plain AMT, yet the descriptor names it T.AMT, with the alias it
    // was found under in the from clause.
    EXPECT_TRUE(amt->HasExtendedAttributes(descriptor, HostExtendedCatalog));
    EXPECT_EQ(descriptor.Type(), Descriptor::DisplayDecimalDescriptor);
    EXPECT_EQ(Str(descriptor.Name()), "T.AMT");

    // ID is in both tables of the query: written with its alias.
    DulTableReference customers = Table("SALES", "CUSTOMERS");
    ASSERT_EQ(customers->Validate(error, 0), DulSqlReference::Valid);
    m_select->FromClause().InsertAlias(DulTableAlias("C", customers, nullptr), -1);
    DulColumnReference id(CString("T.ID"), &m_select->FromClause());
    ASSERT_EQ(id->Validate(error, 0), DulSqlReference::Valid);
    EXPECT_TRUE(id->QualifierRequired());
    id->GetRunTimeText(text, error, 0);
    EXPECT_EQ(Str(text), "T." + WithSourceQuotes("\"ID\""));
    // CITY is in CUSTOMERS alone, so it can stand without its alias.
    EXPECT_FALSE(DulColumnReference(CString("CITY"), &m_select->FromClause())->QualifierRequired());

    // Display decimals: the host divides; a wrapped column is not wrapped again.
    PlainSqlObject item(nullptr, nullptr, m_globals.get(), m_manager.get());
    item.SetTextAt("T.AMT", DulSqlObject::kSelectItemEntry);
    ASSERT_TRUE(item.ResolveDisplayDecimals(item.GetParse(), &m_select->FromClause(), error)) << MessageOf(error);
    // Two display decimals give the divisor 100 and the scale 2, and the precision 7 is that of
    // DECIMAL(7,0). The stored 1050 is thus sent back as 10.50.
    EXPECT_EQ(TextOf(item), "DECIMAL(T.AMT/100,7,2)");
    // The item is set to its own wrapped text and parsed again. The second pass changes only the
    // spacing; another division would turn 10.50 into 0.10.
    item.SetTextAt(CString(TextOf(item).c_str()), DulSqlObject::kSelectItemEntry);
    ASSERT_TRUE(item.ResolveDisplayDecimals(item.GetParse(), &m_select->FromClause(), error));
    EXPECT_EQ(TextOf(item), "DECIMAL( T.AMT / 100, 7, 2 )");
    EXPECT_EQ(Rows(CString(("SELECT " + TextOf(item) + " FROM SALES.ORDERS T ORDER BY ID").c_str())), "10.50;20.25;");

    // An associative-join column: its join column made explicit for the host.
    DulColumnReference tag(CString("TAG"), &m_select->FromClause());
    ASSERT_EQ(tag->Validate(error, 0), DulSqlReference::Valid);
    EXPECT_TRUE(tag->HasAssociativeJoin());
    tag->GetRunTimeText(text, error, 0);
    // The join column ID gets the alias T, and DIGITS because it is numeric. NUMERIC(5,0) gives
    // five digits, so ID 1 becomes 00001 and the whole text A00001B.
    EXPECT_EQ(Str(text), "'A' CONCAT DIGITS(T.ID) CONCAT 'B'");
    EXPECT_EQ(Rows("SELECT " + text + " FROM SALES.ORDERS T ORDER BY ID"), "A00001B;A00002B;");

    // A date join column goes through CHAR.
    DulTableReference archive = Table("ARCHIVE", "ORDERS");
    ASSERT_EQ(archive->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
    m_select->FromClause().InsertAlias(DulTableAlias("A", archive, nullptr), -1);
    DulColumnReference dated(CString("A.TAG"), &m_select->FromClause());
    ASSERT_EQ(dated->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
    dated->GetRunTimeText(text, error, 0);
    EXPECT_EQ(Str(text), "'D' CONCAT CHAR(A.SHIPPED) CONCAT 'E'");
    EXPECT_EQ(Rows("SELECT " + text + " FROM ARCHIVE.ORDERS A"), "D2025-01-01E;");
}

// A result column sent to the host divides its display-decimal columns
// there; an associative-join column stands only as the whole item.
TEST_F(ReferencesHost, ResultColumnsSendDisplayDecimalsAndPlaceJoinColumns)
{
    DulTableReference orders = Table("SALES", "ORDERS");
    DulSqlError error;
    ASSERT_EQ(orders->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
    m_select->FromClause().InsertAlias(DulTableAlias("T", orders, nullptr), -1);
    const DulFromClause* from = m_select->GetFromClause();
    // The division applies to the column inside the expression: 1050 is 10.50 and doubled 21.00,
    // and 2025 is 20.25 and doubled 40.50.
    for (const char* item : {"T.AMT", "T.AMT * 2"}) {
        DulResultColumn column(CString(item), from);
        ASSERT_FALSE(column.GetSqlError()->HasError()) << item << ": " << MessageOf(*column.GetSqlError());
        CString text;
        ASSERT_TRUE(column.GetRunTimeText(text, error, 1)) << MessageOf(error);
        EXPECT_EQ(Rows("SELECT " + text + " FROM SALES.ORDERS T ORDER BY ID"),
                  std::string(item) == "T.AMT" ? "10.50;20.25;" : "21.00;40.50;")
            << Str(text);
    }
    DulResultColumn whole(CString("T.TAG"), from);
    EXPECT_FALSE(whole.GetSqlError()->HasError()) << MessageOf(*whole.GetSqlError());
    // Here the join column stands inside a function, inside an aggregate and as one side of a
    // concatenation. Each is refused when the result column is built, before any text is sent to
    // the host.
    for (const char* item : {"UCASE(T.TAG)", "MAX(T.TAG)", "T.TAG CONCAT 'x'"}) {
        DulResultColumn placed(CString(item), from);
        EXPECT_EQ(placed.GetSqlError()->Message(), 22227u) << item << ": " << MessageOf(*placed.GetSqlError());
        EXPECT_EQ(placed.GetSqlError()->ErrorSource(), 22240u) << item;
    }
}

// A host column name alone on a side of a predicate is typed by its column
// as a result column of the name is: library, table and alias naming, a
// date, numbers with display decimals, and a character column with an edit
// routine and an associative join.
TEST_F(ReferencesHost, NamedHostColumnsCheckLiteralsAsTheirResultColumns)
{
    DulSqlError error;
    DulTableReference orders = Table("SALES", "ORDERS");
    ASSERT_EQ(orders->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
    m_select->FromClause().InsertAlias(DulTableAlias("T", orders, nullptr), -1);
    DulTableReference archive = Table("ARCHIVE", "ORDERS");
    ASSERT_EQ(archive->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
    m_select->FromClause().InsertAlias(DulTableAlias("A", archive, nullptr), -1);
    // With T and A both in the from clause, the bare names SHIPPED and AMT match a column in each
    // table, and T.NOSUCH matches none. The list thus covers names that do not resolve to one
    // column as well as those that do.
    const std::vector<const char*> names = {"T.SHIPPED", "SHIPPED", "A.SHIPPED", "t.amt", "AMT", "T.ID",
                                            "SALES.ORDERS.ID", "ARCHIVE.ORDERS.TAG", "T.TAG", "A.TAG", "T.NOSUCH"};
    // Each tail is a predicate without its left side. Together they put numbers, quoted numbers,
    // NULL and dates in ISO, slash and ODBC escape form against every name, alone and in mixed IN
    // and BETWEEN lists.
    const std::vector<const char*> tails = {
        " = 5", " = '5'", " = 10.5", " = 'x'", " = NULL", " = '2026-01-02'", " = { d '2026-01-02' }",
        " = '01/02/2026'", " IN (1, -2, '3')", " IN ('2026-01-02', '01/02/2026')", " BETWEEN 1 AND '20.25'",
        " BETWEEN '2026-01-01' AND { d '2026-12-31' }", " LIKE 'x%'",
    };
    ExpectLikeTakesTheTypeOfResultColumns(names, &m_select->FromClause());
    ExpectNamesCheckLiteralsAsResultColumns(names, tails, &m_select->FromClause());
}

// Every attribute a column body took from its catalog row, in one text.
std::string Attributes(const DulColumnReferenceCore& column)
{
    std::string out = Str(CString(column.ColumnName())) + "|" + Str(CString(column.ColumnSystemName()));
    using Text = DulSqlError* (DulColumnReferenceCore::*)(int&, CString&) const;
    // These getters share one signature, which lets a single loop call them through a member
    // pointer. Their order here fixes the order of the parts in the expected text of the test
    // below.
    for (Text read : {&DulColumnReferenceCore::ColumnHeading1, &DulColumnReferenceCore::ColumnHeading2,
                      &DulColumnReferenceCore::ColumnHeading3, &DulColumnReferenceCore::UpperLimit,
                      &DulColumnReferenceCore::LowerLimit, &DulColumnReferenceCore::DefaultValue,
                      &DulColumnReferenceCore::EditCode, &DulColumnReferenceCore::EditWord,
                      &DulColumnReferenceCore::EditRoutine, &DulColumnReferenceCore::AssociativeJoinLiteral}) {
        int isNull = 0;
        CString text;
        (column.*read)(isNull, text);
        out += "|" + (isNull ? std::string("NULL") : Str(text));
    }
    CString description;
    column.GetDescription(description);
    long length = 0, precision = 0, size = 0;
    short scale = 0, type = 0, hostLength = 0, decimals = 0;
    int isNull = 0, list = 0;
    NullCapability nullable = NullableUnknown;
    DulCatalogInfo::Alignment alignment = DulCatalogInfo::AlignLeft;
    column.GetLength(length);
    column.GetPrecision(precision);
    column.GetScale(scale);
    column.IsNullable(nullable);
    out += "|" + Str(description) + "|" + std::to_string(column.DataType()) + "|" + std::to_string(length) + "|" +
           std::to_string(precision) + "|" + std::to_string(scale) + "|" + std::to_string(nullable);
    // Each pair calls its getter first, through the comma operator, and then reads the value and
    // isNull. Braced lists are evaluated from left to right, so each pair copies its own null flag
    // before the next getter overwrites the shared variable.
    for (auto [value, flag] : {std::pair{(column.DisplaySize(isNull, size), size), isNull},
                               {(column.AllowedValueListAvailable(isNull, list), list), isNull},
                               {(column.AS400Type(isNull, type), type), isNull},
                               {(column.AS400Length(isNull, hostLength), hostLength), isNull},
                               {(column.DisplayDecimals(isNull, decimals), decimals), isNull},
                               {(column.ColumnAlignment(isNull, alignment), long(alignment)), isNull}})
        out += "|" + (flag ? std::string("NULL") : std::to_string(value));
    // The last two flags are joined without a separator, so a column that allows both ends in
    // "11".
    return out + "|" + std::to_string(column.AllowListOfUniqueValues()) + std::to_string(column.AllowInJoinCondition());
}

// The loader in place before SecondHeadingFirst, which hands every other id on to it. It is a
// global because a loader receives only the id and the text.
KvStringLoader g_baseStrings = nullptr;

// The string table with the first heading's column named as the second's.
BOOL SecondHeadingFirst(UINT id, CString& text)
{
    if (id == 11020) {
        text = "Column_Heading2";
        return TRUE;
    }
    return g_baseStrings(id, text);
}

// A column read again from the held catalog list of its table reads as it
// did the first time, and again once the string table names other columns.
TEST_F(ReferencesHost, ColumnsReadFromAHeldListFollowItsStringTable)
{
    // Each call builds its own statement, table and column, so only what the shared data source
    // holds can carry over from one read to the next. The checks are EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    const auto read = [this](const char* name) {
        DulSelectStatement statement(nullptr, m_globals.get(), m_manager.get());
        DulTableReference orders(Source(), Null(), DulString("SALES"), DulString("ORDERS"), Null(), Null());
        DulSqlError error;
        EXPECT_EQ(orders->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        statement.SubQueryAt(0).FromClause().InsertAlias(DulTableAlias("T", orders, nullptr), -1);
        DulColumnReference column(CString(name), statement.SubQueryAt(0).GetFromClause());
        EXPECT_EQ(column->Validate(error, 0), DulSqlReference::Valid) << name << ": " << MessageOf(error);
        return Attributes(*column.Body());
    };
    const std::string amt = read("AMT"), tag = read("TAG");
    // The parts follow the getters in Attributes: 7|0 is the precision and scale of DECIMAL(7,0),
    // and in 7|2|2|11 the host length is followed by the display decimals, the alignment and the
    // two flags.
    EXPECT_EQ(amt, "AMT|AMT|Order|amount|NULL|99999|0|NULL|J|NULL|*RAB|NULL|AMT|6|9|7|0|1|9|0|484|7|2|2|11");
    EXPECT_EQ(read("AMT"), amt);
    EXPECT_EQ(read("TAG"), tag);
    g_baseStrings = KvSetStringLoader(SecondHeadingFirst);
    const std::string moved = read("AMT");
    // The former loader is put back before the result is checked, and the last read has to give
    // the first text again.
    KvSetStringLoader(g_baseStrings);
    // The moved text starts AMT|AMT|amount|amount|, with the second heading in both places, so
    // what stands before the match is "AMT|AMT". Without a match, find returns npos, substr keeps
    // the whole text, and the comparison fails.
    EXPECT_EQ(moved.substr(0, moved.find("|amount|amount|")), "AMT|AMT");
    EXPECT_EQ(read("AMT"), amt);
}

} // namespace
