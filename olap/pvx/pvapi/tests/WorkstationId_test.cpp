// The workstation id and the client-identity block it is shared through
// with the ODBC driver: a valid id there is only read, both ways.
#include "PvapiModule.h"
#include "WorkstationId.h"
#include "sharedblock.h"

#include <kvshm/RobustMutex.h>
#include <kvshm/SharedHeap.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace pvapi;

namespace {

TEST(WorkstationId, IsTheLastTenDigitsOfTheDateAndTheTickCount)
{
    setenv("TZ", "UTC", 1);
    tzset();
    // 2 January 1970 is day 25570: 5F4173C80 millionths; 123456789 ms is 5A787 tenths.
    EXPECT_EQ("73C805A787", NewWorkstationId(86400, 123456789));
    unsetenv("TZ");
    tzset();
}

TEST(WorkstationId, AnAreaHoldsOneWhenTerminatedNonEmptyAndOfIdCharacters)
{
    struct Case {
        const char* name;
        char area[11];
        bool holds;
    };
    const Case cases[] = {
        {"Empty", {0}, false},
        {"DriversId", {'K', 'V', '6', '5', 'F', '0', 0}, true},
        {"LibrarysId", {'7', '3', 'C', '8', '0', '5', 'A', '7', '8', '7', 0}, true},
        {"Unterminated", {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1'}, false},
        {"ControlByte", {'K', 'V', 1, 0}, false},
        {"PastZ", {'a', 'b', '{', 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.holds, HoldsWorkstationId(c.area)) << c.name;
}

// The block's id area, under the driver's lock; what it held is put back, so
// that other processes of the user see the block as it was.
class IdArea {
public:
    IdArea() : block_(kvshm::SharedHeap::Open("KVODBCMEM", 11, 4096)), lock_(kvshm::RobustMutex::OpenNamed("SEM32_KVODBCMEMLOCK"))
    {
        held_ = block_ && lock_ && lock_->Wait(10000) != kvshm::RobustMutex::Failed;
        if (held_)
            std::memcpy(saved_, Area(), sizeof saved_);
    }
    ~IdArea()
    {
        if (!held_)
            return;
        std::memcpy(Area(), saved_, sizeof saved_);
        lock_->Release();
    }
    bool Held() const { return held_; }
    char* Area() const { return static_cast<char*>(block_->HeaderArea()); }

private:
    std::unique_ptr<kvshm::SharedHeap> block_;
    std::unique_ptr<kvshm::RobustMutex> lock_;
    bool held_ = false;
    char saved_[11] = {};
};

TEST(WorkstationId, TheDriversIdIsOnlyRead)
{
    const std::string driver = pvapitest::DriverWorkstationId();
    ASSERT_FALSE(driver.empty());
    auto block = WorkstationBlock::Open("73C805A787");
    EXPECT_EQ(driver, block->Id());
}

TEST(WorkstationId, AnAreaWithoutAValidIdGetsTheLibrarysWhichTheDriverThenReads)
{
    for (const char* found : {"", "KV\x01\x02", "12345678901"}) {
        IdArea area; // held across both opens (the lock is recursive for its thread)
        ASSERT_TRUE(area.Held());
        std::memset(area.Area(), 0, 11);
        std::memcpy(area.Area(), found, std::strlen(found));
        auto library = WorkstationBlock::Open("73C805A787");
        EXPECT_EQ("73C805A787", library->Id());
        SharedBlock driver;
        std::string why;
        ASSERT_TRUE(driver.Attach("KVFFFF", &why)) << why;
        EXPECT_EQ("73C805A787", driver.WorkstationId()) << "found " << found;
    }
}

} // namespace
