// FOR UPDATE cursors: the first fetch locks the table until the job commits
// or rolls back; another job's fetch waits up to the lock wait, then gets
// SQL0913 and may wait again; a job that ends lets its lock go.
#include "host_client.h"

#include <gtest/gtest.h>

using namespace kvhost_test;

namespace {

constexpr const char* kUpdateQuery = "SELECT ID FROM KVDEMO.IDS ORDER BY ID DESC FOR UPDATE OF ID";

class LockSession {
public:
    explicit LockSession(uint16_t port) : c(port) { c.exchange(request(15, next++, initializeBody("tester"))); }
    std::vector<Item> send(uint16_t kind, const Body& body) { return c.exchange(request(kind, next++, body.bytes)); }
    SqlEntry run(const std::string& sql)
    {
        SqlEntry p = sqlEntries(send(2, Body().u16(0xFFFF).text(sql).u16(0).u16(2)).back()).at(0);
        return p.sqlcode < 0 ? p : sqlEntries(send(6, Body().u16(0xFFFF).u16(0)).back()).at(0);
    }
    void holdWork() { send(10, Body().text("AUTOCOMMIT").u16(0)); }
    // Prepares and opens the update cursor as statement 1.
    SqlEntry openCursor()
    {
        SqlEntry p = sqlEntries(send(19, Body().u16(1).text(kUpdateQuery).u16(0).u16(2)).back()).at(0);
        return p.sqlcode < 0 ? p : sqlEntries(send(20, Body().u16(1).u16(4).u16(0)).back()).at(0);
    }
    // The first ID one fetch gives, or the SQLCODE of its refusal.
    int32_t fetchId(std::string* state = nullptr)
    {
        std::vector<Item> items = send(5, Body().u16(1).u32(1).u16(0));
        if (const Item* row = find(items, 0x0401))
            return static_cast<int32_t>(be32(&row->data[2]));
        SqlEntry e = sqlEntries(items.back()).at(0);
        if (state)
            *state = e.state;
        return e.sqlcode;
    }
    RawConnection c;
    uint32_t next = 1;
};

struct UpdateLocks : ::testing::Test {
    void SetUp() override
    {
        LockSession setup(host.port());
        ASSERT_EQ(setup.run("CREATE TABLE KVDEMO.IDS (ID INTEGER NOT NULL)").sqlcode, 0);
        ASSERT_EQ(setup.run("INSERT INTO KVDEMO.IDS VALUES (1)").sqlcode, 0);
    }
    TempFolder data;
    HostProcess host{data.path(), {"--lock-wait", "0.3"}};
};

} // namespace

TEST_F(UpdateLocks, AFetchWaitsForTheHolderAndSeesWhatItCommitted)
{
    LockSession holder(host.port()), waiter(host.port());
    holder.holdWork();
    waiter.holdWork();
    ASSERT_EQ(holder.openCursor().sqlcode, 0);
    ASSERT_EQ(holder.fetchId(), 1);

    // The open succeeds; each fetch waits the lock wait and is refused.
    ASSERT_EQ(waiter.openCursor().sqlcode, 0);
    std::string state;
    EXPECT_EQ(waiter.fetchId(&state), -913);
    EXPECT_EQ(state, "57033");
    EXPECT_EQ(waiter.fetchId(), -913);

    // The holder's committed row is what the waiter's fetch then reads.
    ASSERT_EQ(holder.run("INSERT INTO KVDEMO.IDS VALUES (2)").sqlcode, 0);
    ASSERT_EQ(sqlEntries(holder.send(7, Body().u16(1)).back()).at(0).sqlcode, 0);
    EXPECT_EQ(waiter.fetchId(), 2);

    // Now the waiter holds it until its rollback.
    ASSERT_EQ(holder.openCursor().sqlcode, 0);
    EXPECT_EQ(holder.fetchId(), -913);
    waiter.send(8, Body().u16(1));
    ASSERT_EQ(holder.openCursor().sqlcode, 0);
    EXPECT_EQ(holder.fetchId(), 2);
}

TEST_F(UpdateLocks, NoLockOutlivesItsJobOrAStatementWithoutHeldWork)
{
    LockSession other(host.port());
    {
        LockSession gone(host.port());
        gone.holdWork();
        ASSERT_EQ(gone.openCursor().sqlcode, 0);
        ASSERT_EQ(gone.fetchId(), 1);
    }
    // The server ends the job once it sees the connection gone.
    LockSession plain(host.port());
    ASSERT_EQ(plain.openCursor().sqlcode, 0);
    int32_t id = -913;
    for (int tries = 0; tries < 50 && id == -913; ++tries)
        id = plain.fetchId();
    EXPECT_EQ(id, 1);
    other.holdWork();
    ASSERT_EQ(other.openCursor().sqlcode, 0);
    EXPECT_EQ(other.fetchId(), 1);
}
