// SP_REFUSE_NEXT_STATEMENT, a tool of tests: the caller's next statement of
// the verb naming the table is refused with the SQLCODE, once; other tables,
// verbs and jobs go on; a server not started for tests has no such procedure.
#include "host_client.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kvhost_test;

namespace {

class RefusalClient {
public:
    RefusalClient(uint16_t port) : c(port) { c.exchange(request(15, next++, initializeBody("tester"))); }
    std::vector<Item> send(uint16_t kind, const Body& body) { return c.exchange(request(kind, next++, body.bytes)); }
    SqlEntry call(const std::string& name, const std::vector<std::string>& args)
    {
        Body b;
        b.text("").text("").text(name).u16(1).u16(static_cast<uint16_t>(args.size()));
        for (const std::string& value : args)
            b.text("").u16(0).text(value);
        return sqlEntries(send(12, b).back()).at(0);
    }
    SqlEntry outcome(const std::string& sql)
    {
        SqlEntry prepared = sqlEntries(send(2, Body().u16(0xFFFF).text(sql).u16(0).u16(2)).back()).at(0);
        return prepared.sqlcode < 0 ? prepared : sqlEntries(send(6, Body().u16(0xFFFF).u16(0)).back()).at(0);
    }
    RawConnection c;
    uint32_t next = 1;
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
