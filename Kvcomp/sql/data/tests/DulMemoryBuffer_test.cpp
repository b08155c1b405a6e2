/*
 * Runs a byte buffer that keeps a window in memory and spills the rest to a file beside a plain
 * vector, and compares the two. Exercise changes both in step, ReadAll copies the buffer back out,
 * and Stored and Load pass it through an in-memory archive, either with its bytes or by naming its
 * file. The fixture's SpillFolder lists the spill files, so tests can check when one appears, how
 * many are open and that they go with their buffers.
 */
#include "DulMemoryBuffer.h"

#include "SpillFolder.h"

#include <mfc/CArchive.h>
#include <mfc/CFileException.h>
#include <mfc/CMemFile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <sys/stat.h>

namespace {

using Bytes = std::vector<unsigned char>;

// The last piece is shortened so that no request passes the end: 250 bytes at the default are read
// as 100, 100 and 50. Bytes are copied out before the next AddressSpace call, which may move the
// window.
Bytes ReadAll(DulMemoryBuffer& buffer, long piece = 100)
{
    Bytes bytes;
    for (long at = 0; at < buffer.GetUsedSize(); at += piece) {
        long size = std::min(piece, buffer.GetUsedSize() - at);
        auto* from = static_cast<unsigned char*>(buffer.AddressSpace(at, size));
        bytes.insert(bytes.end(), from, from + size);
    }
    return bytes;
}

// Random writes, reads, appends and swaps, the same on the buffer and on a
// plain vector; the two must agree after every read.
void Exercise(DulMemoryBuffer& buffer, Bytes& model, unsigned seed, int steps)
{
    std::mt19937 random(seed);
    // Gives 0 to limit - 1, and 0 for a limit of zero or less, where the remainder would otherwise
    // divide by zero.
    auto pick = [&](long limit) { return static_cast<long>(random() % std::max(limit, 1L)); };
    for (int step = 0; step < steps; ++step) {
        long length = 1 + pick(40);
        // The offset can lie up to 49 bytes past the end, so gaps are covered too: with 100 bytes
        // in the model it runs from 0 to 149.
        long offset = pick(static_cast<long>(model.size()) + 50);
        switch (random() % 4) {
        case 0: {
            auto* to = static_cast<unsigned char*>(buffer.AddressSpaceForWrite(offset, length));
            // A write past the end extends the contents. resize fills the gap with zeros, so the
            // buffer's gap bytes are expected to be zero as well.
            if (model.size() < size_t(offset + length))
                model.resize(offset + length);
            for (long i = 0; i < length; ++i)
                to[i] = model[offset + i] = static_cast<unsigned char>(random());
            break;
        }
        case 1: {
            long at = 0;
            void* to = nullptr;
            buffer.AllocateSpace(length, to, at);
            // The new bytes have to start at the old end. A failed ASSERT leaves only Exercise;
            // the calling test carries on.
            ASSERT_EQ(static_cast<long>(model.size()), at);
            model.resize(at + length, 0);
            std::memset(to, step & 0xFF, length);
            std::fill(model.begin() + at, model.end(), static_cast<unsigned char>(step & 0xFF));
            break;
        }
        case 2: {
            // Reading past the end counts as growth too: the size check after the switch expects
            // the buffer to have grown with the model.
            if (model.size() < size_t(offset + length))
                model.resize(offset + length);
            auto* from = static_cast<unsigned char*>(buffer.AddressSpace(offset, length));
            ASSERT_EQ(Bytes(model.begin() + offset, model.begin() + offset + length), Bytes(from, from + length))
                << "step " << step;
            break;
        }
        default: {
            if (model.size() < 2 * size_t(length))
                break;
            // Starts run from 0 to size - length, so both ranges end inside the contents: 100
            // bytes and length 40 give starts 0 to 60.
            long first = pick(static_cast<long>(model.size()) - length + 1);
            long second = pick(static_cast<long>(model.size()) - length + 1);
            // Starts closer than length mean overlapping ranges, which std::swap_ranges does not
            // allow.
            if (std::abs(first - second) < length)
                break;
            Bytes scratch(length);
            buffer.SwapBuffer(first, second, length, scratch.data());
            std::swap_ranges(model.begin() + first, model.begin() + first + length, model.begin() + second);
        }
        }
        ASSERT_EQ(static_cast<long>(model.size()), buffer.GetUsedSize());
    }
}

class DulMemoryBufferTest : public ::testing::Test {
protected:
    SpillFolder fFolder;
};

TEST_F(DulMemoryBufferTest, AgreesWithPlainMemoryAtEveryBlockSize)
{
    for (long blockSize : {-1L, 1L, 7L, 64L, 8192L}) {
        DulMemoryBuffer buffer;
        buffer.SetBufferSize(blockSize);
        Bytes model;
        Exercise(buffer, model, static_cast<unsigned>(blockSize + 100), 4000);
        EXPECT_EQ(model, ReadAll(buffer)) << "block size " << blockSize;
        DulMemoryBuffer copy(buffer);
        // Clearing the source before the copy is read shows that the copy does not lean on the
        // source's window or file.
        buffer.ClearBuffer();
        EXPECT_EQ(0, buffer.GetUsedSize());
        EXPECT_EQ(model, ReadAll(copy)) << "copy, block size " << blockSize;
    }
    EXPECT_TRUE(SpillFolder::FilesIn(fFolder.Path()).empty());
}

TEST_F(DulMemoryBufferTest, SpillsToAPrivateFileRemovedWithTheBuffer)
{
    {
        DulMemoryBuffer buffer;
        buffer.SetBufferSize(16);
        Bytes model;
        for (int i = 0; i < 100000; ++i) {
            model.push_back(static_cast<unsigned char>(i * 7));
            *static_cast<unsigned char*>(buffer.AllocateSpace(1)) = model.back();
        }
        auto files = SpillFolder::FilesIn(fFolder.Path());
        ASSERT_EQ(1u, files.size());
        // rfind with position 0 can match at index 0 only, so this tests for a prefix.
        EXPECT_EQ(0, files[0].rfind("KVM", 0));
        struct stat status;
        ASSERT_EQ(0, stat((fFolder.Path() + "/" + files[0]).c_str(), &status));
        EXPECT_EQ(0600u, status.st_mode & 0777);
        // Pieces of 13 do not line up with blocks of 16, so many reads straddle a block boundary.
        EXPECT_EQ(model, ReadAll(buffer, 13));
        buffer.ReleaseMemory();
        EXPECT_EQ(model, ReadAll(buffer, 4096));
    }
    EXPECT_TRUE(SpillFolder::FilesIn(fFolder.Path()).empty());
    EXPECT_TRUE(SpillFolder::FilesIn(fFolder.SystemPath()).empty());
}

TEST_F(DulMemoryBufferTest, AppendsInOrderGrowTheWindowBeforeAnythingSpills)
{
    DulMemoryBuffer buffer;
    buffer.SetBufferSize(16);
    Bytes model;
    auto append = [&](long count) {
        for (long i = 0; i < count; ++i) {
            // The value is computed from the size before the push, so the bytes run 0, 13, 26 and
            // on, wrapping at 256.
            model.push_back(static_cast<unsigned char>(model.size() * 13));
            *static_cast<unsigned char*>(buffer.AllocateSpace(1)) = model.back();
        }
    };
    append(16 * 128);
    EXPECT_TRUE(SpillFolder::FilesIn(fFolder.Path()).empty()) << "the window doubled in place up to 128 steps";
    append(1);
    EXPECT_EQ(1u, SpillFolder::FilesIn(fFolder.Path()).size()) << "a full window moves on";
    EXPECT_EQ(model, ReadAll(buffer, 7));
}

TEST_F(DulMemoryBufferTest, AnUnusableProfileFolderFallsBackToTheSystemOne)
{
    fFolder.SetProfileFolder(fFolder.Path() + "/missing");
    DulMemoryBuffer buffer;
    buffer.SetBufferSize(4);
    for (int i = 0; i < 200; ++i) // past one full window, so something spills
        static_cast<char*>(buffer.AllocateSpace(4))[0] = 'x';
    EXPECT_EQ(1u, SpillFolder::FilesIn(fFolder.SystemPath()).size());
}

TEST_F(DulMemoryBufferTest, MoreThanSixBuffersShareSixOpenFiles)
{
    constexpr int kBuffers = 11;
    std::vector<std::unique_ptr<DulMemoryBuffer>> buffers;
    std::vector<Bytes> models(kBuffers);
    for (int i = 0; i < kBuffers; ++i) {
        buffers.push_back(std::make_unique<DulMemoryBuffer>());
        buffers.back()->SetBufferSize(8);
    }
    // Interleaved, so each buffer's file is closed and reopened many times.
    for (int round = 0; round < 300; ++round) {
        for (int i = 0; i < kBuffers; ++i) {
            // Offsets advance by 37 a round and wrap at 2000, beyond a full window of 8 * 128 =
            // 1024 bytes, so writes leave gaps and later jump back. For buffer 0, round 55 gives
            // 2035 % 2000 = 35.
            long offset = (round * 37 + i * 11) % 2000;
            auto* to = static_cast<unsigned char*>(buffers[i]->AddressSpaceForWrite(offset, 3));
            if (models[i].size() < size_t(offset + 3))
                models[i].resize(offset + 3);
            for (int k = 0; k < 3; ++k)
                to[k] = models[i][offset + k] = static_cast<unsigned char>(round + i + k);
        }
        ASSERT_LE(SpillFolder::OpenFilesIn(fFolder.Path()), 6);
    }
    // A closed spill file stays on disk, so there are eleven files although at most six are open.
    EXPECT_EQ(size_t(kBuffers), SpillFolder::FilesIn(fFolder.Path()).size());
    for (int i = 0; i < kBuffers; ++i)
        EXPECT_EQ(models[i], ReadAll(*buffers[i], 5)) << "buffer " << i;
    buffers.clear();
    EXPECT_TRUE(SpillFolder::FilesIn(fFolder.Path()).empty());
    EXPECT_EQ(0, SpillFolder::OpenFilesIn(fFolder.Path()));
}

TEST_F(DulMemoryBufferTest, AFileSwappedInUnderItsNameIsNotRead)
{
    DulMemoryBuffer buffer;
    buffer.SetBufferSize(4);
    for (int i = 0; i < 8; ++i)
        static_cast<char*>(buffer.AllocateSpace(4))[0] = 'a';
    // The 32 bytes still fit in the window, so it is this call that puts them in a file whose name
    // can be taken over.
    buffer.ReleaseMemory();
    std::string name = fFolder.Path() + "/" + SpillFolder::FilesIn(fFolder.Path())[0];
    ASSERT_EQ(0, std::rename(name.c_str(), (name + ".moved").c_str()));
    // The replacement holds 20 bytes, enough for the 4-byte read below, so the refusal cannot come
    // from running short.
    FILE* other = std::fopen(name.c_str(), "w");
    std::fputs("someone else's bytes", other);
    std::fclose(other);
    // MFC exceptions are thrown as pointers that the catcher must Delete. The inner handler checks
    // the cause, frees the object and throws an int for EXPECT_THROW to match.
    EXPECT_THROW(
        try { buffer.AddressSpace(0, 4); } catch (CFileException* error) {
            EXPECT_EQ(CFileException::accessDenied, error->m_cause);
            error->Delete();
            throw 1;
        },
        int);
}

Bytes Stored(DulMemoryBuffer& buffer, bool withoutCopy)
{
    CMemFile file;
    {
        // The scope ends the archive before the length is taken, because its destructor flushes
        // buffered bytes into the file.
        CArchive ar(&file, CArchive::store);
        if (withoutCopy)
            buffer.SerializeWithoutCopy(ar);
        else
            buffer.Serialize(ar);
    }
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Loads bytes into a buffer; false when the archive is refused.
bool Load(DulMemoryBuffer& buffer, Bytes bytes, bool withoutCopy)
{
    // CMemFile attaches to this block without copying it, so bytes is a by-value parameter that
    // outlives both file and archive.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try {
        if (withoutCopy)
            buffer.SerializeWithoutCopy(ar);
        else
            buffer.Serialize(ar);
        return true;
    } catch (CException* error) {
        error->Delete();
        return false;
    }
}

TEST_F(DulMemoryBufferTest, CopyFormRoundTripsAndRefusesDamage)
{
    DulMemoryBuffer buffer;
    buffer.SetBufferSize(32);
    Bytes model;
    Exercise(buffer, model, 7, 500);
    Bytes archive = Stored(buffer, false);
    // Twelve bytes precede the contents, with the used size at offset 2 and the block size at
    // offset 6; the damage table below relies on these positions.
    ASSERT_EQ(2 + 4 + 4 + 2 + model.size(), archive.size());

    DulMemoryBuffer loaded;
    ASSERT_TRUE(Load(loaded, archive, false));
    EXPECT_EQ(32, loaded.GetBufferSize());
    EXPECT_EQ(model, ReadAll(loaded));

    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;
    } damages[] = {
        {"used size beyond the bytes", 2, uint32_t(model.size() + 1)},
        {"negative used size", 2, 0x80000000u},
        {"block size 0", 6, 0},
        {"block size -2", 6, 0xFFFFFFFEu},
        {"block size of a gigabyte", 6, 1u << 30},
    };
    for (const Damage& damage : damages) {
        Bytes bad = archive;
        std::memcpy(bad.data() + damage.at, &damage.value, 4);
        DulMemoryBuffer refused;
        EXPECT_FALSE(Load(refused, bad, false)) << damage.what;
    }
    archive.resize(archive.size() - 1);
    DulMemoryBuffer truncated;
    EXPECT_FALSE(Load(truncated, archive, false));
}

TEST_F(DulMemoryBufferTest, NameFormTakesTheBytesOfTheLiveOwnerOnly)
{
    Bytes model;
    Bytes archive;
    DulMemoryBuffer loaded;
    {
        DulMemoryBuffer buffer;
        buffer.SetBufferSize(16);
        Exercise(buffer, model, 11, 800);
        archive = Stored(buffer, true);
        // Loading has to happen while buffer is alive, since the archive names its file instead of
        // carrying the bytes.
        ASSERT_TRUE(Load(loaded, archive, true));
    }
    // The owner and its file are gone; the loaded buffer has its own bytes.
    EXPECT_EQ(model, ReadAll(loaded));
    DulMemoryBuffer late;
    EXPECT_FALSE(Load(late, archive, true)) << "a file no live buffer owns";

    CString name = "/etc/passwd";
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << WORD(0) << LONG(10) << name;
    }
    Bytes named(file.GetLength());
    file.SeekToBegin();
    file.Read(named.data(), static_cast<UINT>(named.size()));
    DulMemoryBuffer outside;
    EXPECT_FALSE(Load(outside, named, true));
}

TEST_F(DulMemoryBufferTest, NameFormRefusesASizeBeyondTheOwners)
{
    DulMemoryBuffer buffer;
    buffer.SetBufferSize(8);
    for (int i = 0; i < 40; ++i)
        static_cast<char*>(buffer.AllocateSpace(1))[0] = char('a' + i % 26);
    Bytes archive = Stored(buffer, true);
    // The buffer holds 40 bytes, so 41 is the smallest size that exceeds it.
    uint32_t larger = 41;
    std::memcpy(archive.data() + 2, &larger, 4);
    DulMemoryBuffer refused;
    EXPECT_FALSE(Load(refused, archive, true));
    // Written to again after storing: its file reopens for writing.
    static_cast<char*>(buffer.AddressSpaceForWrite(0, 1))[0] = 'Z';
    buffer.ReleaseMemory();
    EXPECT_EQ('Z', *static_cast<char*>(buffer.AddressSpace(0, 1)));
}

} // namespace
