// The Expression dialog on host stand-ins of two releases through the
// suite's own driver: the categories each release offers (none of them
// empty, the DISTINCT set functions from version 3 on, operators only when
// the caller uses them), an entry of each added and run, and the variables
// with the one only the own driver knows.
#include "ExpressionDialogSteps.h"
#include "TablesPageHostFixture.h"

#include <DulVariable.h>

namespace {

const char kOlderDsn[] = "KVOLDER";

// The suite's stand-in is of release 3.1; a second one of release 2.1 is
// registered beside it in the program's own ODBC folder, which the Driver
// Manager keeps reading.
class ExpressionLevels : public TablesPageHostTest<ExpressionLevels> {
public:
    static std::vector<std::string> HostArgs()
    {
        return {"--catalog-names", "--for-tests", "--server-level", "03.01.0000"};
    }
    static void SetUpTestSuite()
    {
        TablesPageHostTest<ExpressionLevels>::SetUpTestSuite();
        if (!s_source->ready())
            return;
        s_older = new kvtest::HostProcess(kvtest::ProgramFolder() + "kvhost",
                                          {"--user", "TESTER:SECRET1", "--catalog-names", "--server-level",
                                           "02.10.0000"});
        s_olderRegistered = kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_source->folder(), kOlderDsn, s_older->port());
    }
    static void TearDownTestSuite()
    {
        delete s_older;
        s_older = nullptr;
        TablesPageHostTest<ExpressionLevels>::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        TablesPageHostTest<ExpressionLevels>::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(s_olderRegistered);
        m_locals = std::make_unique<DulVariableManager>(nullptr);
    }
    // A statement over the demo library's customers on the data source,
    // through a manager of its own that signs on as the suite's user.
    DulSelectStatement& StatementOn(const char* dsn)
    {
        auto manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 6000L, 0, "", 1);
        manager->SetUserPassword("TESTER", "SECRET1");
        manager->PromptForLogin() = 0;
        DulDataSource* source = nullptr;
        EXPECT_EQ(manager->DataSource(dsn, source), Success) << dsn;
        EXPECT_TRUE(DulSucceeded(manager->SetDefaultDataSource(dsn, 0))) << dsn;
        m_statements.push_back(
            std::make_unique<DulSelectStatement>(m_locals.get(), m_globals.get(), manager.get()));
        m_managers.push_back(std::move(manager));
        DulSelectStatement& statement = *m_statements.back();
        EXPECT_FALSE(statement.SetText("SELECT C.CUSTNO FROM KVDEMO.CUSTOMERS C")->HasError()) << dsn;
        EXPECT_FALSE(statement.Validate(0)->HasError()) << dsn;
        return statement;
    }
    void TearDown() override
    {
        m_statements.clear();
        m_managers.clear();
        m_locals.reset();
        TablesPageHostTest<ExpressionLevels>::TearDown();
    }
    // The rows of the statement, every column, through its own manager.
    std::string RowsOn(DulSelectStatement& statement)
    {
        DulSqlEngine engine(m_managers.back().get());
        DulResultSet* set = nullptr;
        engine.ExecuteStatement(&statement, "T", set, 0, -1, 50, 0, 1, DulVariableManager::PromptNothing, nullptr);
        return Rows(set);
    }

    static inline kvtest::HostProcess* s_older = nullptr;
    static inline bool s_olderRegistered = false;
    std::unique_ptr<DulVariableManager> m_locals;
    std::vector<std::unique_ptr<DulDataSourceManager>> m_managers;
    std::vector<std::unique_ptr<DulSelectStatement>> m_statements;
};

using S = ExpressionSteps;

TEST_F(ExpressionLevels, EachReleaseOffersItsOwnCategories)
{
    // CONVERT comes with release 4.4: the conversions' category is empty here.
    const std::vector<std::string> functions = {"String Functions", "Numeric Functions", "Time/Date Functions",
                                                "System Functions", "Set Functions"};
    const std::vector<std::string> operators = {"Join Operators", "Predicate Operators", "Expression Operators",
                                                "Boolean Operators"};
    const struct {
        const char* dsn;
        bool distinct;
    } levels[] = {{kCatalogDsn, true}, {kOlderDsn, false}};
    for (const auto& level : levels) {
        DulSelectStatement& statement = StatementOn(level.dsn);
        for (const int usesOperators : {0, 1}) {
            std::vector<std::string> expected = functions;
            if (level.distinct)
                expected.push_back("Distinct Set Functions");
            if (usesOperators)
                expected.insert(expected.end(), operators.begin(), operators.end());
            expected.push_back("Variables");
            m_attributes.UsesOperators(usesOperators);
            std::vector<std::string> categories, empty;
            CString text;
            S::Run(m_attributes, statement, text, [&](KvlExpressionDialog* shown) {
                categories = S::Texts(S::Categories(shown));
                for (const std::string& category : categories)
                    if (category != "Variables" && S::EntriesOf(shown, category).empty())
                        empty.push_back(category);
            });
            EXPECT_EQ(categories, expected) << level.dsn << " operators " << usesOperators;
            EXPECT_TRUE(empty.empty()) << level.dsn << ": " << empty.front();
        }
    }
}

// An entry of the release's lists added, its placeholder replaced by a
// column, gives the rows of the hand-written query on that release.
TEST_F(ExpressionLevels, AnAddedEntryRunsOnItsRelease)
{
    const struct {
        const char* dsn;
        const char* category;
        const char* entry;
        const char* text;
        const char* query;
    } cases[] = {
        {kCatalogDsn, "Distinct Set Functions", "COUNT( DISTINCT column-name )", "COUNT( DISTINCT C.CITY ) ",
         "SELECT COUNT(DISTINCT CITY) FROM KVDEMO.CUSTOMERS"},
        {kOlderDsn, "Set Functions", "MAX( expression )", "MAX( C.CITY ) ",
         "SELECT MAX(CITY) FROM KVDEMO.CUSTOMERS"},
    };
    for (const auto& c : cases) {
        DulSelectStatement& statement = StatementOn(c.dsn);
        CString text;
        std::string typed;
        EXPECT_EQ(S::Run(m_attributes, statement, text,
                         [&](KvlExpressionDialog* shown) {
                             S::PickEntry(shown, c.category, c.entry);
                             S::PressAdd(shown);
                             S::PickColumn(shown, 1, "CITY");
                             S::PressAdd(shown);
                             typed = S::Text(shown);
                             Picture(shown, (std::string("expression-dialog-") + c.dsn).c_str());
                             QTest::mouseClick(S::Button(shown, IDOK), Qt::LeftButton);
                         }),
                  IDOK)
            << c.dsn;
        EXPECT_EQ(typed, c.text) << c.dsn;
        EXPECT_EQ(Str(text), c.text) << c.dsn;
        DulSqlError error;
        ASSERT_FALSE(statement.ReplaceResultColumnAt(0, text, error).HasError()) << c.dsn;
        const std::string rows = RowsOn(statement);
        EXPECT_FALSE(rows.empty()) << c.dsn;
        DulSqlEngine engine(m_managers.back().get());
        DulResultSet* set = nullptr;
        engine.ExecuteStatement(c.dsn, c.query, "T", set, 0, -1, 50, 0, 1, 0);
        EXPECT_EQ(rows, Rows(set)) << c.dsn;
    }
}

// The statement's variables, the global ones first; the own driver's
// library variable shows on either release.
TEST_F(ExpressionLevels, TheVariablesIncludeTheOwnDriversLibrary)
{
    m_globals->AddVariable(new DulVariable("&&REGION", SqlVarChar, OneValue));
    m_locals->AddVariable(new DulVariable("&LIMIT", SqlInteger, OneValue));
    for (const char* dsn : {kCatalogDsn, kOlderDsn}) {
        DulSelectStatement& statement = StatementOn(dsn);
        std::vector<std::string> variables;
        CString text;
        S::Run(m_attributes, statement, text, [&](KvlExpressionDialog* shown) {
            variables = S::EntriesOf(shown, "Variables");
        });
        EXPECT_EQ(variables, (std::vector<std::string>{"&&&KvServerLibrary", "&&REGION", "&LIMIT"})) << dsn;
    }
}

} // namespace
