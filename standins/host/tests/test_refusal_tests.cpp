// SP_REFUSE_NEXT_STATEMENT, a tool of tests: the caller's next statement of
// the verb naming the table is refused with the SQLCODE, once; other tables,
// verbs and jobs go on; a server not started for tests has no such procedure.
#include "signed_on_client.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kvhost_test;

namespace {

class RefusalClient : public SignedOnClient {
public:
    explicit RefusalClient(uint16_t port) : SignedOnClient(port, "tester") {}
    SqlEntry call(const std::string& name, const std::vector<std::string>& args)
    {
        return sqlEntries(SignedOnClient::call(name, CallArgs(args.begin(), args.end())).back()).at(0);
    }
};

} // namespace

TEST(TestRefusals, TheNextStatementOfTheVerbOnTheTableIsRefusedOnce)
{
    TempFolder data;
    HostProcess host(data.path(), {"--for-tests"});
    RefusalClient client(host.port()), other(host.port());
    ASSERT_EQ(client.outcome("CREATE TABLE KVDEMO.T (A INT)").sqlcode, 0);
    ASSERT_EQ(client.outcome("CREATE TABLE KVDEMO.U (A INT)").sqlcode, 0);
    ASSERT_EQ(client.call("SP_REFUSE_NEXT_STATEMENT", {"KVDEMO.T", "INSERT", "-551"}).sqlcode, 0);
    ASSERT_EQ(client.call("SP_REFUSE_NEXT_STATEMENT", {"U", "DELETE", "-913"}).sqlcode, 0);
    ASSERT_EQ(client.call("SP_REFUSE_NEXT_STATEMENT", {"SP_ECHO_VALUE", "CALL", "-443"}).sqlcode, 0);

    EXPECT_EQ(other.outcome("INSERT INTO KVDEMO.T VALUES (1)").sqlcode, 0);
    EXPECT_EQ(client.outcome("INSERT INTO KVDEMO.U VALUES (1)").sqlcode, 0);
    EXPECT_EQ(client.outcome("SELECT A FROM KVDEMO.T").sqlcode, 0);
    const SqlEntry refused = client.outcome("INSERT INTO KVDEMO.T VALUES (2)");
    EXPECT_EQ(refused.sqlcode, -551);
    EXPECT_EQ(refused.state, "42501");
    EXPECT_EQ(client.outcome("INSERT INTO KVDEMO.T VALUES (3)").sqlcode, 0);
    EXPECT_EQ(client.outcome("DELETE FROM KVDEMO.U").sqlcode, -913);
    EXPECT_EQ(client.call("SP_ECHO_VALUE", {"x"}).sqlcode, -443);
    EXPECT_EQ(client.call("SP_ECHO_VALUE", {"x"}).sqlcode, 0);

    TempFolder plainData;
    HostProcess plain(plainData.path());
    RefusalClient plainClient(plain.port());
    EXPECT_EQ(plainClient.call("SP_REFUSE_NEXT_STATEMENT", {"T", "INSERT", "-551"}).sqlcode, -440);
}
