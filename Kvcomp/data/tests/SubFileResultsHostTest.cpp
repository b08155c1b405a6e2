// Cached result sets on the suite's own driver: KVODBC loaded by the Driver
// Manager from private ini files, on the host stand-in. The driver describes
// numbers by their byte width, so the text read for them must not go by it.
#include "ResultsHelpers.h"
#include "host_process.h"

#include <KvlDatabase.h>
#include <KvlEnvironment.h>
#include <KvlStatement.h>
#include <KvlSubFileResults.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

const char kDsn[] = "KVDATAHOST";

// One data source serves the whole suite, while each test makes its own environment and
// connection. When the source is not ready SetUp skips, so no test body runs without a connection.
class OwnDriverCache : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_source = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvdata-host", kDsn, {"--user", "TESTER:SECRET1"});
        if (s_source->ready())
            KvlSetSubFileCacheDirectory(s_source->folder().c_str());
    }
    static void TearDownTestSuite()
    {
        delete s_source;
        s_source = nullptr;
    }
    void SetUp() override
    {
        if (!s_source->ready())
            GTEST_SKIP() << "the driver or the stand-in is not built";
        ASSERT_TRUE(m_env.AllocEnvironment());
        m_db = std::make_unique<KvlDatabase>(m_env);
        ASSERT_TRUE(m_db->Connect(kDsn, "KVDATA_dm_tests", "1.0", "TESTER", "SECRET1", nullptr)) << Errors();
    }
    void Run(const std::string& sql)
    {
        KvlStatement statement(*m_db);
        // A failed ASSERT leaves only Run, not the calling test, which goes on to its next
        // statement.
        ASSERT_TRUE(statement.AllocateStatement());
        ASSERT_TRUE(statement.ExecuteDirect(sql.c_str())) << sql << ": " << Errors(statement.m_strErrors);
    }
    std::string Errors() { return Errors(m_db->m_strErrors); }
    static std::string Errors(const CStringArray& errors)
    {
        std::string all;
        for (int i = 0; i < errors.GetSize(); ++i)
            all += std::string(errors[i]) + "\n";
        return all;
    }

    static kvtest::HostDataSource* s_source;
    // Declared before m_db so that it is destroyed after it: the connection was built on this
    // environment.
    KvlEnvironment m_env;
    std::unique_ptr<KvlDatabase> m_db;
};

kvtest::HostDataSource* OwnDriverCache::s_source = nullptr;

TEST_F(OwnDriverCache, NumbersAtTheirLongestComeBackWhole)
{
    // The process id keeps runs apart, and the remainder holds it to five digits: 1234567 gives
    // KVDB34567, nine characters.
    const std::string library = "KVDB" + std::to_string(getpid() % 100000);
    Run("CREATE LIBRARY " + library);
    Run("CREATE TABLE " + library + ".N (I INTEGER, S SMALLINT, D DECIMAL(9,2), F DECIMAL(5,5), B BIGINT)");
    // Long texts for narrow types: -2147483648 takes 11 characters from a 4-byte INTEGER, and
    // -1234567.89 takes 11 for nine digits, with the sign and the point.
    Run("INSERT INTO " + library + ".N VALUES (-2147483648, -32768, -1234567.89, -0.12345, -999999999999999999)");
    Run("INSERT INTO " + library + ".N VALUES (2147483647, 32767, 9999999.99, 0.99999, 999999999999999999)");
    Run("INSERT INTO " + library + ".N VALUES (12345, 0, 0, 0, 0)");

    KvlSubFileResults set(*m_db);
    ASSERT_TRUE(set.Initialize(FALSE, TRUE));
    ASSERT_TRUE(set.Load(("SELECT I, S, D, F, B FROM " + library + ".N ORDER BY I").c_str(), nullptr))
        << Errors(set.m_strErrors);
    // The zeros come back with the scale of their column, 0.00 for DECIMAL(9,2) and 0.00000 for
    // DECIMAL(5,5), and ORDER BY puts 12345 between the two extremes.
    EXPECT_EQ(std::vector<std::string>({"-2147483648|-32768|-1234567.89|-0.12345|-999999999999999999",
                                        "12345|0|0.00|0.00000|0",
                                        "2147483647|32767|9999999.99|0.99999|999999999999999999"}),
              KvDataTest::Rows(set));
    set.Close();
    Run("DROP LIBRARY " + library);
}

} // namespace
