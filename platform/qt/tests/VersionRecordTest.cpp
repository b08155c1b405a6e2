/*
 * Tests reading a version record, first from the test program itself, which must be built with
 * one, and then from files that have none, where an empty optional is expected.
 */
#include "KvVersionRecord.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(VersionRecord, ReadsTheRecordOfTheRunningProgram) {
  auto record = KvReadVersionRecord("/proc/self/exe");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(4, record->product[0]);
  EXPECT_EQ(500, record->product[1]);
  EXPECT_EQ(60, record->product[2]);
  EXPECT_EQ(7, record->product[3]);
  EXPECT_EQ(61, record->file[2]);
  EXPECT_EQ(0x0409, record->language);
  EXPECT_EQ(0x04E4, record->codePage);
  // The text has three parts; the fourth number, 7, is found in product alone.
  EXPECT_EQ("4.500.60", record->strings["ProductVersion"]);
  EXPECT_EQ("4.500.61", record->strings["FileVersion"]);
}

TEST(VersionRecord, FilesWithoutARecordGiveNothing) {
  const std::string dir = ::testing::TempDir();
  const std::string text = dir + "/not-elf.so", cut = dir + "/cut.so";
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // read.
  std::ofstream(text) << "plain text, not a module";
  {
    // The first bytes of a real ELF file, cut short.
    std::ifstream self("/proc/self/exe", std::ios::binary);
    // Enough for the 64-byte header of a 64-bit ELF file, but the tables it points to are cut off.
    char head[80];
    self.read(head, sizeof head);
    std::ofstream(cut, std::ios::binary).write(head, sizeof head);
  }
  EXPECT_FALSE(KvReadVersionRecord(text.c_str()).has_value());
  EXPECT_FALSE(KvReadVersionRecord(cut.c_str()).has_value());
  EXPECT_FALSE(KvReadVersionRecord("/nonexistent").has_value());
  EXPECT_FALSE(KvReadVersionRecord(nullptr).has_value());
  // A library of the system has no record.
  EXPECT_FALSE(KvReadVersionRecord("/lib/x86_64-linux-gnu/libc.so.6").has_value());
}

}  // namespace
