// The data source's administration options and release tests on the suite's
// own driver: KVODBC from private ini files, signing on to host stand-ins
// with chosen users, query resources and server levels.
#include "host_process.h"

#include <DulConnection.h>
#include <DulDataSourceManager.h>
#include <DulOdbcDataSource.h>
#include <DulResultSet.h>

#include <gtest/gtest.h>

#include <mfc/Arrays.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The folder is made on the first call, and later calls reuse it.
const std::string& Folder()
{
    static const std::string folder = kvtest::MakePrivateOdbcFolder("/tmp/kvsql-engine-options");
    return folder;
}

bool Built()
{
    // The names are appended directly, so ProgramFolder has to end with a separator.
    const std::string programs = kvtest::ProgramFolder();
    return std::filesystem::exists(programs + "KVODBC.so") && std::filesystem::exists(programs + "kvhost");
}

// A stand-in with the given arguments and a data source on it, named after
// its port; the data-source manager connects as the stored user.
class OwnDriverHost {
public:
    // The name is derived from the port, so m_host must be declared before m_dsn: members are
    // initialised in the order of their declaration. Different ports also keep the names of two
    // running hosts apart.
    explicit OwnDriverHost(const std::vector<std::string>& args)
        : m_host(kvtest::ProgramFolder() + "kvhost", args), m_dsn("KVOPT" + std::to_string(m_host.port()))
    {
        m_registered = kvtest::RegisterHostDsn(KV_SOURCE_DIR, Folder(), m_dsn, m_host.port());
    }

    // A data source of a fresh manager whose stored user is user.
    DulOdbcDataSource* Source(const char* user, const char* password)
    {
        // A fresh manager keeps the sign-on of one user from carrying over to the next. It
        // replaces the previous one, so finish with an earlier source before calling this again.
        m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 6000L, 0, "", 1);
        m_manager->SetUserPassword(user, password);
        // PromptForLogin returns a reference, so this assignment turns the prompt off. Nobody
        // could answer it in a test run.
        m_manager->PromptForLogin() = 0;
        DulDataSource* source = nullptr;
        EXPECT_EQ(m_manager->DataSource(m_dsn.c_str(), source), Success);
        // The cast is unchecked and relies on the manager creating ODBC data sources.
        return static_cast<DulOdbcDataSource*>(source);
    }
    bool Registered() const { return m_registered; }

private:
    kvtest::HostProcess m_host;
    std::string m_dsn;
    bool m_registered = false;
    // Declared last and so destroyed first, while the host process is still running.
    std::unique_ptr<DulDataSourceManager> m_manager;
};

class OwnDriverOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Built())
            GTEST_SKIP() << "the driver or the stand-in is not built";
        // Called for its effect: the private ODBC folder is in place before the test starts a
        // host.
        Folder();
    }
};

std::string Message(DulOdbcDataSource* source)
{
    CString message;
    source->DataSourceError().Message(message);
    return std::string(message);
}

} // namespace

TEST_F(OwnDriverOptions, AdministrationOptionsFollowTheUsersQueryResources)
{
    // PLAIN has no settings and shows the defaults. BOSS has *ALLOBJ, which brings the admin and
    // save options, and query type 1, which leaves interactive queries but no batch. ANALYST has
    // type 2, which does the reverse.
    OwnDriverHost host({"--user", "PLAIN:SECRET1", "--user", "BOSS:SECRET2", "--user", "ANALYST:SECRET3",
                        "--special-authority", "BOSS:*ALLOBJ", "--query-resource", "BOSS:QUERY_TYPES_ALLOWED=1",
                        "--query-resource", "BOSS:ALLOW_PRINT=0", "--query-resource", "BOSS:BATCH_RESULTS_FILED=0",
                        "--query-resource", "BOSS:BATCH_RESULTS_LIB=QRESULTS", "--query-resource",
                        "ANALYST:QUERY_TYPES_ALLOWED=2"});
    ASSERT_TRUE(host.Registered());
    const struct {
        const char* user;
        const char* password;
        int admin, batch, interactive, print, toFile, saveDataView;
        const char* resultsLibrary;
    } cases[] = {
        {"PLAIN", "SECRET1", 0, 1, 1, 1, 1, 0, ""},
        {"BOSS", "SECRET2", 1, 0, 1, 0, 0, 1, "QRESULTS"},
        {"ANALYST", "SECRET3", 0, 1, 0, 1, 1, 0, ""},
    };
    for (const auto& c : cases) {
        DulOdbcDataSource* source = host.Source(c.user, c.password);
        // Starting at -1 makes a call that reports Success without writing its result fail the
        // comparison.
        int admin = -1, batch = -1, interactive = -1, print = -1, toFile = -1, saveDataView = -1;
        ASSERT_EQ(source->AdminEnabled(admin), Success) << c.user << ": " << Message(source);
        EXPECT_EQ(source->AllowBatchQuery(batch), Success);
        EXPECT_EQ(source->AllowInteractiveQuery(interactive), Success);
        EXPECT_EQ(source->AllowDataToBePrinted(print), Success);
        EXPECT_EQ(source->AllowBatchResultsToFile(toFile), Success);
        EXPECT_EQ(source->AllowSaveDataView(saveDataView), Success);
        EXPECT_EQ(admin, c.admin) << c.user;
        EXPECT_EQ(batch, c.batch) << c.user;
        EXPECT_EQ(interactive, c.interactive) << c.user;
        EXPECT_EQ(print, c.print) << c.user;
        EXPECT_EQ(toFile, c.toFile) << c.user;
        EXPECT_EQ(saveDataView, c.saveDataView) << c.user;
        // The old text must be replaced even where the user has no library, in which case the
        // result is empty.
        CString library = "old";
        EXPECT_EQ(source->BatchResultsCollection(library), Success);
        EXPECT_EQ(library, c.resultsLibrary) << c.user;
    }
}

TEST_F(OwnDriverOptions, TheConnectionReadsTheJobsTextsAndCodePage)
{
    OwnDriverHost host({"--user", "PLAIN:SECRET1", "--ccsid", "273", "--server-level", "04.04.0000"});
    ASSERT_TRUE(host.Registered());
    DulOdbcDataSource* source = host.Source("PLAIN", "SECRET1");
    DulConnection* connection = nullptr;
    ASSERT_TRUE(DulSucceeded(source->AllocateConnection("", connection))) << Message(source);
    // The host was started with CCSID 273, and both values have to follow it.
    EXPECT_EQ(connection->CodePage(), 273);
    EXPECT_EQ(connection->ChrId(), 273);
    // Find gives the position of the match, so 0 means that the job name begins with this text.
    EXPECT_EQ(connection->JobName().Find("QZDASOINIT"), 0) << (const char*)connection->JobName();
    EXPECT_EQ(connection->DBMSVersion(), "04.04.0000");
    EXPECT_EQ(connection->HostLibrary(), "KESTROVA");
    EXPECT_EQ(connection->UserLanguageId(), "ENU");
    EXPECT_EQ(connection->IsErpDataSource(), 0);
    CString version = "old";
    EXPECT_EQ(source->DBMSVersion(version), Success);
    EXPECT_EQ(version, "04.04.0000");
    // The host extension's version is a cached result set of the source.
    CString extension = "old";
    ASSERT_EQ(source->ServerVersion(extension), Success) << Message(source);
    EXPECT_EQ(extension, "6.1");
    DulResultSet* cached = nullptr;
    // The same statement with the same empty user and transaction finds the set that ServerVersion
    // left behind.
    ASSERT_EQ(source->ResultSet("SELECT @@HOST_EXT_VERSION", "", "", cached, 0, -1, 50, 0, 0, nullptr, nullptr),
              Success);
    // Nobody holds the cached set, so it can be deleted right away.
    EXPECT_EQ(cached->LockCount(), 0);
    EXPECT_EQ(source->DeleteDulResultSet(cached), 1);
}

TEST_F(OwnDriverOptions, TheHostsReleaseDecidesTheNewerSqlForms)
{
    const struct {
        const char* level;
        int supportsCase, v4r4, convert, coalesce, nullIf, groupBy;
    } cases[] = {
        {"03.01.0000", 0, 0, 0, 0, 0, 0},
        {"04.01.0000", 0, 0, 0, 1, 0, 0},
        {"04.04.0000", 1, 1, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        // The level is a start argument of the host, so each case needs its own process.
        OwnDriverHost host({"--user", "PLAIN:SECRET1", "--server-level", c.level});
        ASSERT_TRUE(host.Registered());
        DulOdbcDataSource* source = host.Source("PLAIN", "SECRET1");
        EXPECT_EQ(source->SupportsCase(), c.supportsCase) << c.level << ": " << Message(source);
        EXPECT_EQ(source->IsV4R4(), c.v4r4) << c.level;
        EXPECT_EQ(source->ExpressionsInGroupBy(), c.groupBy) << c.level;
        EXPECT_EQ(source->MultipleOperatorsInOuterJoins(), c.v4r4) << c.level;
        // Identifiers 1 and 2 share one expected value. At level 04.01.0000 the expected answers
        // for 1, 2, 4 and 8 are 0, 0, 1 and 0.
        const struct {
            long identifier;
            int expected;
        } functions[] = {{1, c.convert}, {2, c.convert}, {4, c.coalesce}, {8, c.nullIf}};
        for (const auto& f : functions) {
            // The call reports Success for an unsupported function too; the answer is in the
            // output value.
            int supported = -1;
            EXPECT_EQ(source->ScalarFunctionSupported(f.identifier, supported), Success) << c.level;
            EXPECT_EQ(supported, f.expected) << c.level << " function " << f.identifier;
        }
    }
}

namespace {

// Copies the list into a standard vector, so that a failed comparison prints the whole contents.
std::vector<std::string> ListTexts(const CStringArray& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetSize(); ++i)
        texts.emplace_back(list[i]);
    return texts;
}

} // namespace

// The own driver's lists follow the host's release: COALESCE from V3R2,
// NULLIF and CASE from V4R2; DISTINCT set functions from version 3 on.
TEST_F(OwnDriverOptions, TheOwnDriversListsFollowTheHostsRelease)
{
    const struct {
        const char* level;
        bool distinct;
        std::vector<std::string> valueExpressions;
    } cases[] = {
        {"03.01.0000", true, {}},
        {"04.01.0000", true, {"COALESCE( expression , expression )"}},
        {"04.04.0000", true, {"COALESCE( expression , expression )", "NULLIF( expression, expression )"}},
    };
    for (const auto& c : cases) {
        OwnDriverHost host({"--user", "PLAIN:SECRET1", "--server-level", c.level});
        ASSERT_TRUE(host.Registered());
        DulOdbcDataSource* source = host.Source("PLAIN", "SECRET1");
        CStringArray list;
        EXPECT_EQ(source->ValueExpFunctionList(list), Success) << c.level << ": " << Message(source);
        std::vector<std::string> texts = ListTexts(list);
        // Cuts off surplus entries but does not pad a short list, so a missing expression still
        // fails the comparison.
        if (texts.size() > c.valueExpressions.size())
            texts.resize(c.valueExpressions.size()); // the CASE templates follow from V4R2
        EXPECT_EQ(texts, c.valueExpressions) << c.level;
        // Entries beyond the expected ones must be there exactly when the source supports CASE. At
        // level 04.04.0000 that means more than two entries, at 03.01.0000 none.
        EXPECT_EQ(list.GetSize() > int(c.valueExpressions.size()), source->SupportsCase() != 0) << c.level;
        EXPECT_EQ(source->DistinctSetFunctionList(list), Success) << c.level;
        EXPECT_EQ(list.GetSize() > 0, c.distinct) << c.level;
        EXPECT_EQ(source->ExpressionOperatorList(list), Success);
        // An entry holds a label and the operator text with a tab between them, and concatenation
        // comes last.
        EXPECT_EQ(std::string(list[list.GetSize() - 1]), "(Concatenate)\t||");
        EXPECT_EQ(source->SetFunctionList(list), Success);
        // The same array is passed to each call. Exactly seven entries also shows that the
        // operators from the call before were replaced, not added to.
        EXPECT_EQ(list.GetSize(), 7);
    }
}
