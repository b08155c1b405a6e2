/*
 * Takes and gives back pieces through kvshm::SharedHeap's calls, then reads the raw bookkeeping
 * words at fixed offsets in the view. That pins the byte layout other processes depend on, not
 * just what the calls return. Offset 12 is expected to count free pieces and offset 20 pieces
 * handed out, so a heap at rest shows 1 and 0. The last tests open one heap twice, first within a
 * process and then across two, to check closing and sharing.
 */
#include "kvshm/SharedHeap.h"
#include "LeftObjects.h"
#include "ProcessHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kvshm::SharedHeap;

constexpr unsigned kTotal = 64 * 1024;
constexpr unsigned kHeaderArea = 4;
// The first piece follows 28 bytes of fields and the header area, here at 32. ViewField steps back
// by the same 28, so the two must change together.
constexpr unsigned kHeapStart = 28 + kHeaderArea;

// The process id keeps two test runs at once from opening each other's heaps. A child process
// would get a different name, so a shared name has to be built before the child starts.
std::string HeapName(const char* what)
{
    return std::string("kvtest") + std::to_string(getpid()) + what;
}

// The view's fields, read at their fixed offsets.
std::uint32_t ViewField(const SharedHeap& memory, unsigned offset)
{
    std::uint32_t value;
    // Copied rather than dereferenced because an offset such as 39 is not aligned for a 32-bit
    // read.
    std::memcpy(&value, static_cast<const char*>(memory.HeaderArea()) - 28 + offset, 4);
    return value;
}

TEST(SharedHeapTest, NewViewIsLaidOutWithOneFreePiece)
{
    const auto memoryHeap = SharedHeap::Open(HeapName("layout"), kHeaderArea, kTotal);
    ASSERT_TRUE(memoryHeap);
    SharedHeap& memory = *memoryHeap;
    EXPECT_EQ(1u, ViewField(memory, 0));
    EXPECT_EQ(kHeapStart, ViewField(memory, 4));
    EXPECT_EQ(1u, ViewField(memory, 12));
    EXPECT_EQ(0u, ViewField(memory, 20));
    EXPECT_EQ(kTotal, ViewField(memory, 24));
    // A piece's size leaves out its own 8-byte head: 65536 - 32 - 8 = 65496.
    EXPECT_EQ(kTotal - kHeaderArea - 36, ViewField(memory, kHeapStart));
    EXPECT_EQ(0u, *static_cast<std::uint32_t*>(memory.HeaderArea()));
    // Offset 0 and the null pointer map to each other, so 0 can stand for "no piece", as it does
    // when Allocate fails.
    EXPECT_EQ(nullptr, memory.ToAddress(0));
    EXPECT_EQ(0u, memory.ToOffset(nullptr));
}

TEST(SharedHeapTest, HeaderAreaOfAnySizeIsLaidOutExactlyAsPeersExpect)
{
    // The driver's client-identity block: an 11-byte id area in 4096 bytes.
    const auto heap = SharedHeap::Open(HeapName("odd"), 11, 4096);
    ASSERT_TRUE(heap);
    // 28 + 11 = 39, with no rounding up; behind the piece's head 4096 - 39 - 8 = 4049 bytes
    // remain.
    EXPECT_EQ(39u, ViewField(*heap, 4));
    EXPECT_EQ(4049u, ViewField(*heap, 39));
    EXPECT_EQ(4096u, ViewField(*heap, 24));

    // Pieces behind it are unaligned and still hand out and merge back.
    const std::uint32_t a = heap->Allocate(10), b = heap->Allocate(3);
    // Data starts 8 bytes into the piece, at 39 + 8 = 47. The 10 bytes asked for take up 12, so
    // the next head lies at 59 and its data at 67.
    ASSERT_EQ(47u, a);
    ASSERT_EQ(67u, b);
    std::memset(heap->ToAddress(a), 0x5A, 10);
    heap->Free(a);
    heap->Free(b);
    EXPECT_EQ(1u, ViewField(*heap, 12));
    EXPECT_EQ(4049u, ViewField(*heap, 39));
}

TEST(SharedHeapTest, FreeingInAnyOrderMergesBackToOnePiece)
{
    const auto memoryHeap = SharedHeap::Open(HeapName("merge"), kHeaderArea, kTotal);
    ASSERT_TRUE(memoryHeap);
    SharedHeap& memory = *memoryHeap;
    // A fixed seed repeats the same sizes in each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::uint32_t> pieces;
        // Even 40 pieces of 700 bytes with their heads need only 40 * 708 = 28320 bytes, so no
        // allocation here may fail for lack of room.
        for (int i = 0; i < 40; ++i) {
            const std::uint32_t offset = memory.Allocate(1 + random() % 700);
            ASSERT_NE(0u, offset);
            std::memset(memory.ToAddress(offset), 0xAB, 1);
            pieces.push_back(offset);
        }
        EXPECT_EQ(40u, ViewField(memory, 20));
        std::shuffle(pieces.begin(), pieces.end(), random);
        for (std::uint32_t offset : pieces)
            memory.Free(offset);
        EXPECT_EQ(1u, ViewField(memory, 12));
        EXPECT_EQ(0u, ViewField(memory, 20));
        EXPECT_EQ(kHeapStart, ViewField(memory, 4));
        EXPECT_EQ(kTotal - kHeaderArea - 36, ViewField(memory, kHeapStart));
    }
}

TEST(SharedHeapTest, SmallRemainderHandsOutWholePieceAndFullHeapFails)
{
    const auto memoryHeap = SharedHeap::Open(HeapName("full"), kHeaderArea, kTotal);
    ASSERT_TRUE(memoryHeap);
    SharedHeap& memory = *memoryHeap;
    const unsigned whole = kTotal - kHeaderArea - 36;
    // Splitting would leave 8 bytes, room for a head but no data, so the whole free piece is
    // handed out instead.
    const std::uint32_t offset = memory.Allocate(whole - 8);
    ASSERT_EQ(kHeapStart + 8, offset);
    EXPECT_EQ(0u, ViewField(memory, 12));
    EXPECT_EQ(whole, ViewField(memory, kHeapStart)); // keeps its whole size
    EXPECT_EQ(0u, memory.Allocate(4));                // full: a failure, not the end of the process
    memory.Free(offset);
    memory.Free(offset); // a second free of the same piece changes nothing
    EXPECT_EQ(1u, ViewField(memory, 12));
    EXPECT_EQ(0u, ViewField(memory, 20));
    EXPECT_EQ(0u, memory.Allocate(kTotal));
}

TEST(SharedHeapTest, TotalTooSmallForTheLayoutIsRefused)
{
    // Cleared first so that an EINVAL left by an earlier call cannot satisfy the check.
    errno = 0;
    // These 100 bytes hold the fields, the header area and one piece head, leaving nothing to hand
    // out.
    EXPECT_EQ(nullptr, SharedHeap::Open(HeapName("small"), 64, 64 + 28 + 8));
    EXPECT_EQ(EINVAL, errno);
}

// What a killed process left goes when the last user of a heap closes it,
// not while another still has it.
TEST(SharedHeapTest, TheLastUserClosingTheHeapSweepsWhatEndedProcessesLeft)
{
    const std::string left = UniqueName("leftbehind");
    LeaveObjectOfKilledProcess(left);

    const std::string name = HeapName("sweep");
    auto first = SharedHeap::Open(name, kHeaderArea, kTotal);
    // A second opening in the same process counts as a user of its own, so resetting the first
    // must not trigger the sweep.
    auto second = SharedHeap::Open(name, kHeaderArea, kTotal);
    ASSERT_TRUE(first && second);
    first.reset();
    EXPECT_TRUE(SystemObjectExists(left));
    second.reset();
    EXPECT_FALSE(SystemObjectExists(left));
}

TEST(SharedHeapTest, OffsetsNameTheSamePieceInEveryProcess)
{
    const std::string name = HeapName("shared");
    const auto memoryHeap = SharedHeap::Open(name, kHeaderArea, kTotal);
    ASSERT_TRUE(memoryHeap);
    SharedHeap& memory = *memoryHeap;
    const pid_t child = RunInChild([&] {
        const auto ownHeap = SharedHeap::Open(name, kHeaderArea, kTotal);
        // The parent still holds the heap, so a child that finds it new has reached a different
        // one.
        if (!ownHeap || ownHeap->IsNew())
            return false;
        SharedHeap& own = *ownHeap;
        const std::uint32_t offset = own.Allocate(32);
        std::strcpy(static_cast<char*>(own.ToAddress(offset)), "written by the child");
        *static_cast<std::uint32_t*>(own.HeaderArea()) = offset;
        return true;
    });
    // Waiting comes before the header area is read; otherwise the parent could see it before the
    // child stored the offset. The piece outlives the child's own view because the parent keeps
    // the heap open.
    ASSERT_EQ(0, WaitForChild(child));
    const std::uint32_t offset = *static_cast<std::uint32_t*>(memory.HeaderArea());
    ASSERT_NE(0u, offset);
    EXPECT_STREQ("written by the child", static_cast<char*>(memory.ToAddress(offset)));
    EXPECT_EQ(offset, memory.ToOffset(memory.ToAddress(offset)));
    memory.Free(offset);
    EXPECT_EQ(0u, ViewField(memory, 20));
}

} // namespace
