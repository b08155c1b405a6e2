// Linked into every test program that loads the library: before any test,
// the process attaches the client-identity block through the ODBC driver's
// own code, as a driver process would, so that the library finds the
// driver's workstation id and only reads it.
#include "sharedblock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

namespace {

class DriverBlockFirst : public testing::Environment {
public:
    void SetUp() override
    {
        char id[16];
        std::snprintf(id, sizeof id, "KV%lX", static_cast<unsigned long>(std::time(nullptr)));
        std::string why;
        ASSERT_TRUE(block_.Attach(id, &why)) << why;
    }
    static const std::string& Id() { return block_.WorkstationId(); }

private:
    static SharedBlock block_;
};

SharedBlock DriverBlockFirst::block_;

const auto* const g_environment = testing::AddGlobalTestEnvironment(new DriverBlockFirst);

} // namespace

namespace pvapitest {
std::string DriverWorkstationId()
{
    return DriverBlockFirst::Id();
}
} // namespace pvapitest
