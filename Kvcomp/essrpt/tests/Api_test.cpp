// The C interface, loaded with dlopen as the outside query program does:
// reports from hand-written XML validated without a window and run on the
// stand-in, every cell against the sums SQLite computes from the outline,
// ranking by the server and by the engine, texts through the callback with
// the caller's pointer, and indexes outside the table.
#include "EssTestFolder.h"
#include "KvEssRpt.h"
#include "OutlineSums.h"

#include <KvlCipher.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

// The one list of entry points: it is expanded once to declare the pointers in Api and once to
// look them up in SetUpTestSuite, so a name added here gets both.
#define KV_ESSRPT_FUNCTIONS(X)                                                                                       \
    X(Initialize) X(Terminate) X(CreateReport) X(DeleteReport) X(CopyReport) X(FromString) X(AsString)               \
    X(IsEssbaseXMLString) X(Validate) X(GetResultSet) X(ReleaseResultSet) X(TableRowCount) X(TableColCount)          \
    X(ColumnName) X(ColumnHandle) X(ColumnDataType) X(TableStringAt) X(TableFloatAt) X(GetReportScript)              \
    X(ResultVariables) X(ReportVariables) X(VariableCount) X(ValidToRun) X(ValidToModify) X(ServerVersion)           \
    X(EssbaseAPIVersion) X(MainDialog)

struct Api {
#define KV_MEMBER(name) decltype(&EssRpt_##name) name = nullptr;
    KV_ESSRPT_FUNCTIONS(KV_MEMBER)
#undef KV_MEMBER
};

// Appends every text to the string the user value points at.
void Collect(intptr_t user, const char* text, int length)
{
    // Each call replaces what the string held, so after several callbacks only the last text is
    // left. The length is used as given, and the text needs no terminator.
    reinterpret_cast<std::string*>(user)->assign(text, static_cast<std::size_t>(length));
}

// RANKED stands where Load puts the id of the column to rank by: _17 is Sales, _19 is COGS and _23
// is the calculation Margin. The restriction refers to _17 as well. In the formula, C1 and C2 are
// the data columns, Sales and COGS, not the columns of the whole table, where Market comes first.
const char* const kReport = R"(<Report id="_1"><Queries><EssQuery id="_2" ver="1">)"
    R"(<Server>localhost</Server><Application>Sample</Application><Database>Basic</Database>)"
    R"(<SuppressMissing>0</SuppressMissing><DescriptionFormat>3</DescriptionFormat>)"
    R"(<RowDimensions><Dimension id="_3"><Name>Market</Name><SelectedMembers>)"
    R"(<SelectedMember id="_4"><Name>East</Name><SelectedMbrMode>7</SelectedMbrMode></SelectedMember>)"
    R"(<SelectedMember id="_5"><Name>West</Name><SelectedMbrMode>1</SelectedMbrMode></SelectedMember>)"
    R"(</SelectedMembers></Dimension></RowDimensions>)"
    R"(<ColDimensions><Dimension id="_6"><Name>Measures</Name><SelectedMembers>)"
    R"(<SelectedMember id="_7"><Name>Sales</Name></SelectedMember><SelectedMember id="_8"><Name>COGS</Name>)"
    R"(</SelectedMember></SelectedMembers></Dimension></ColDimensions>)"
    R"(<FilterDimensions><Dimension id="_9"><Name>Scenario</Name><SelectedMembers>)"
    R"(<SelectedMember id="_10"><Name>Actual</Name></SelectedMember></SelectedMembers></Dimension>)"
    R"(</FilterDimensions><ResultDefinitions><ResultDefinition id="_11"><NextHandle>3</NextHandle>)"
    R"(<RowDimensions><Dimension id="_12"><Name>Market</Name><Columns><Column id="_13"><Handle>1</Handle>)"
    R"(</Column></Columns></Dimension></RowDimensions><ColDimensions><Dimension id="_14"><Name>Measures</Name>)"
    R"(<Members><Member id="_15"><Name>Sales</Name></Member><Member id="_16"><Name>COGS</Name></Member>)"
    R"(</Members></Dimension></ColDimensions><ColDimColumns>)"
    R"(<Column id="_17"><Handle>2</Handle><Members><Member id="_18" href="#_15"/></Members></Column>)"
    R"(<Column id="_19"><Handle>3</Handle><Members><Member id="_20" href="#_16"/></Members></Column>)"
    R"(</ColDimColumns></ResultDefinition></ResultDefinitions>)"
    R"(<Restrictions><Restriction id="_21"><LogicalOperator>0</LogicalOperator><Comparison>7</Comparison>)"
    R"(<Elements><LeftColumn id="_22" href="#_17"/></Elements></Restriction></Restrictions>)"
    R"(<Calculations><Calculation id="_23"><Name>Margin</Name><Formula>C1 - C2</Formula><Handle>4</Handle>)"
    R"(</Calculation></Calculations><SortDefinitions><TopBottom id="_24"><Top>3</Top><Bottom>1</Bottom>)"
    R"(<Columns><Column id="_25" href="#RANKED"/></Columns></TopBottom></SortDefinitions>)"
    R"(</EssQuery></Queries></Report>)";

// The library is bound once for the suite, while each test gets its own context, report and text.
// A test normally calls Load, which also validates, then Run, and reads the result through m_api.
// Texts arrive in m_text, so one that is needed later must be copied before the next call that
// reports a text.
class EssApiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Built before the library is loaded, because its constructor sets the environment
        // variables that name the client folder. Being static, it stays until the process ends.
        static EssTestFolder folder(KV_OLAP_STANDIN, KV_OLAP_OUTLINE, KV_ESSRPT_CUBES);
        // RTLD_LOCAL keeps the library's symbols out of the global scope, so its functions are
        // reached through the pointers bound below.
        m_library = dlopen(KV_ESSRPT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
// The exported name is joined from two literals, so Validate is looked up as "EssRpt_Validate". A
// missing export stops the set-up and names the function.
#define KV_BIND(name)                                                                                                \
    m_api.name = reinterpret_cast<decltype(&EssRpt_##name)>(dlsym(m_library, "EssRpt_" #name));                     \
    ASSERT_NE(m_api.name, nullptr) << #name;
        KV_ESSRPT_FUNCTIONS(KV_BIND)
#undef KV_BIND
    }

    void SetUp() override
    {
        ASSERT_EQ(m_api.Initialize(&Collect, "Kestrova Query", &m_context, Pointer()), 1) << m_text;
        ASSERT_EQ(m_api.CreateReport(m_context, &m_report, Pointer()), 1) << m_text;
    }

    void TearDown() override
    {
        // Teardown runs against the order of creation: results, then the report, then the context
        // that the report was created in.
        for (EssRptResultSet* result : m_results)
            m_api.ReleaseResultSet(result);
        m_api.DeleteReport(m_report);
        m_api.Terminate(m_context);
    }

    // The user value handed to the calls, which Collect turns back into a pointer to this test's
    // m_text.
    intptr_t Pointer() { return reinterpret_cast<intptr_t>(&m_text); }

    // The report of kReport ranked by the column whose element id is given.
    void Load(const char* ranked)
    {
        std::string text = kReport;
        text.replace(text.find("RANKED"), 6, ranked);
        // The hand-written text carries no checksum, so 1 is the expected answer: the report is
        // read, but with a warning. Validate and the run that follow rely on the report being
        // usable all the same.
        ASSERT_EQ(m_api.FromString(m_report, text.data(), static_cast<int>(text.size()), Pointer()), 1);
        EXPECT_EQ(m_text, "The report was changed outside the program after it was saved.") << "no CRC";
        Validate();
    }

    // Checks the report without a window as the administrator.
    void Validate()
    {
        // The interface is given the password in the form KvlPwdEncrypt leaves in the string, not
        // as plain text.
        CString password = "Secret1";
        KvlPwdEncrypt(password);
        // 7 is only a marker: the check below shows that validating without a window leaves the
        // caller's variable alone.
        int changed = 7;
        ASSERT_EQ(m_api.Validate(m_report, nullptr, "admin", password, &changed, Pointer()), 0) << m_text;
        EXPECT_EQ(changed, 7);
    }

    EssRptResultSet* Run(int withData = 1)
    {
        EssRptResultSet* result = nullptr;
        EXPECT_EQ(m_api.GetResultSet(m_report, nullptr, withData, &result, Pointer()), 1) << m_text;
        // TearDown releases what is kept here, so a test must not release a result it got from
        // Run.
        m_results.push_back(result);
        return result;
    }

    std::string Text(void (*read)(EssRptResultSet*, int, int, intptr_t), EssRptResultSet* result, int a, int b)
    {
        // The marker tells a callback that never came from one that brought an empty text.
        m_text = "unset";
        read(result, a, b, Pointer());
        return m_text;
    }

    // Reads column 0, the Market names, from top to bottom, so comparing two lists compares the
    // order of the rows too.
    std::vector<std::string> RowNames(EssRptResultSet* result)
    {
        std::vector<std::string> names;
        for (int row = 0; row < m_api.TableRowCount(result); ++row)
            names.push_back(Text(m_api.TableStringAt, result, row, 0));
        return names;
    }

    static const OutlineSums& Sums()
    {
        // Computed on first use and then shared by the tests of this process.
        static const OutlineSums sums(KV_ESSRPT_OUTLINE);
        return sums;
    }

    static inline void* m_library = nullptr;
    static inline Api m_api;
    std::string m_text;
    EssRptContext* m_context = nullptr;
    EssRptReport* m_report = nullptr;
    std::vector<EssRptResultSet*> m_results;
};

TEST_F(EssApiTest, CellsAndHeadingsAreTheOutlineSums)
{
    Load("_17");
    EssRptResultSet* result = Run();
    ASSERT_EQ(m_api.TableColCount(result), 4);
    std::vector<std::string> headings;
    for (int column = 0; column < 4; ++column) {
        m_api.ColumnName(result, column, nullptr, Pointer());
        headings.push_back(m_text);
    }
    EXPECT_EQ(headings, (std::vector<std::string>{"Market", "Sales", "COGS", "Margin"}));
    EXPECT_EQ(m_api.TableRowCount(result), 4) << "top 3 and bottom 1 by the server";
    for (int row = 0; row < m_api.TableRowCount(result); ++row) {
        const std::string market = Text(m_api.TableStringAt, result, row, 0);
        // Holds the two operands of the margin: table column 1 goes to cells[0] and column 2 to
        // cells[1].
        double cells[2] = {0, 0};
        for (int column = 1; column < 3; ++column) {
            const std::string sum = Sums().Cell(
                {{"Market", market}, {"Measures", column == 1 ? "Sales" : "COGS"}, {"Scenario", "Actual"}});
            EXPECT_EQ(Text(m_api.TableStringAt, result, row, column), sum) << market;
            double value = -1;
            // An empty sum stands for a cell without data: its text must be empty and the number
            // call must answer 0.
            EXPECT_EQ(m_api.TableFloatAt(result, row, column, &value), sum.empty() ? 0 : 1);
            cells[column - 1] = sum.empty() ? 0 : std::stod(sum);
            if (!sum.empty()) {
                EXPECT_DOUBLE_EQ(value, cells[column - 1]);
            }
        }
        double margin = 0;
        // An empty sum was stored as 0 above, so the expected margin treats a missing operand as
        // 0.
        ASSERT_EQ(m_api.TableFloatAt(result, row, 3, &margin), 1);
        EXPECT_DOUBLE_EQ(margin, cells[0] - cells[1]) << market;
    }
    EXPECT_EQ(m_api.ColumnHandle(result, 3), 4);
    EXPECT_EQ(m_api.ValidToModify(m_report), 1);
    m_api.GetReportScript(result, Pointer());
    // Sales is data column 1 in the script though it is also table column 1 only because a single
    // row dimension precedes it. The top and bottom counts are the 3 and 1 of kReport.
    EXPECT_NE(m_text.find("<RESTRICT( @DATACOL(1) != #MISSING ) <TOP ( 3, @DATACOL(1)) <BOTTOM ( 1, @DATACOL(1))"),
              std::string::npos)
        << m_text;
    m_api.ServerVersion(result, Pointer());
    EXPECT_EQ(m_text, "11.1.2");
    m_api.EssbaseAPIVersion(result, Pointer());
    EXPECT_NE(m_text, "");
}

TEST_F(EssApiTest, TheServerAndTheEngineRankAlike)
{
    // Ranks by Sales first, which the server does. The second report ranks by a calculation whose
    // formula is just C1, so the values are the same but the script must hold no <TOP, and the
    // rows must still come out in the same order.
    Load("_17");
    const std::vector<std::string> byServer = RowNames(Run());
    EssRptReport* byCalculation = nullptr;
    ASSERT_EQ(m_api.CreateReport(m_context, &byCalculation, Pointer()), 1);
    // Validate and Run work on m_report, so the new report takes that place. From here on
    // byCalculation holds the first report, the one ranked by the server.
    std::swap(byCalculation, m_report);
    std::string text = kReport;
    text.replace(text.find("C1 - C2"), 7, "C1");
    text.replace(text.find("RANKED"), 6, "_23");
    ASSERT_EQ(m_api.FromString(m_report, text.data(), static_cast<int>(text.size()), Pointer()), 1);
    Validate();
    EssRptResultSet* result = Run();
    m_api.GetReportScript(result, Pointer());
    EXPECT_EQ(m_text.find("<TOP"), std::string::npos);
    EXPECT_EQ(RowNames(result), byServer);
    // Deletes the first report, because of the swap; the new one is left to TearDown. The result
    // drawn from the first report is released only later, in TearDown.
    m_api.DeleteReport(byCalculation);
}

TEST_F(EssApiTest, IndexesOutsideTheTableReadNothing)
{
    Load("_17");
    EssRptResultSet* result = Run();
    const int rows = m_api.TableRowCount(result);
    const int columns = m_api.TableColCount(result);
    // One step outside on each side in turn: above, below, left and right, with the other index
    // valid. The 42 must survive, so a refused read may not write to the caller's variable.
    for (const auto& [row, column] : std::vector<std::pair<int, int>>{{-1, 1}, {rows, 1}, {0, -1}, {0, columns}}) {
        double value = 42;
        EXPECT_EQ(m_api.TableFloatAt(result, row, column, &value), 0);
        EXPECT_EQ(value, 42);
        // For the last pair the number is read just past the last column, and the text at column
        // 99.
        EXPECT_EQ(Text(m_api.TableStringAt, result, row, column == columns ? 99 : column), "");
    }
    for (const int column : {-1, columns}) {
        EXPECT_EQ(m_api.ColumnHandle(result, column), 0);
        EXPECT_EQ(m_api.ColumnDataType(result, column), 0);
        m_api.ColumnName(result, column, "/", Pointer());
        EXPECT_EQ(m_text, "");
    }
}

TEST_F(EssApiTest, TheSavedFormRoundTripsAndWindowsAreNotOffered)
{
    Load("_17");
    Run(0);
    m_api.AsString(m_report, Pointer());
    // A copy, since the later AsString calls write to m_text again.
    const std::string first = m_text;
    EXPECT_EQ(m_api.IsEssbaseXMLString(first.data(), static_cast<int>(first.size())), 1);
    EXPECT_EQ(m_api.IsEssbaseXMLString("<Report/>", 9), 0);
    EssRptReport* copy = m_api.CopyReport(m_report);
    m_api.AsString(copy, Pointer());
    EXPECT_EQ(m_text, first);
    EssRptReport* read = nullptr;
    ASSERT_EQ(m_api.CreateReport(m_context, &read, Pointer()), 1);
    // The answer is 0 here, not the 1 that Load expects: text written by AsString reads back
    // without the warning about outside changes.
    EXPECT_EQ(m_api.FromString(read, first.data(), static_cast<int>(first.size()), Pointer()), 0) << m_text;
    m_api.AsString(read, Pointer());
    EXPECT_EQ(m_text, first);
    // The definition sheet through the C interface, cancelled once it is up.
    if (QApplication::instance() == nullptr) {
        // QApplication keeps references to argc and argv, so they must live as long as it does.
        static int argc = 1;
        static char name[] = "ESSRPT_api_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    // MainDialog does not return while its window is open, so the timer has to be running before
    // the call. It repeats every 10 ms, and a tick that finds no modal dialog does nothing.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [] {
        if (auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            sheet->reject();
    });
    cancel.start(10);
    EXPECT_EQ(m_api.MainDialog(read, nullptr, 0, 0), 1) << "cancelled";
    m_api.DeleteReport(read);
    m_api.DeleteReport(copy);
    // The third outcome of FromString: 0 is read, 1 is read with a warning, 2 is not read at all.
    EXPECT_EQ(m_api.FromString(m_report, "not xml", 7, Pointer()), 2);
    EXPECT_EQ(m_text, "The text is not an XML document.");
}

} // namespace
