// Change notices of a data folder: every kind of change to a file in it
// moves the generation a job compares, and nothing else does.
#include "folder_watch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string freshFolder()
{
    char folder[] = "/tmp/kvhost_watch_XXXXXX";
    EXPECT_NE(::mkdtemp(folder), nullptr);
    return folder;
}

void write(const fs::path& path, const char* text, std::ios::openmode mode = std::ios::out)
{
    std::ofstream(path, mode) << text;
}

TEST(FolderWatch, EveryChangeOfAFileInTheFolderMovesTheGeneration)
{
    const fs::path folder = freshFolder();
    const fs::path outside = freshFolder();
    write(folder / "object_settings.sqlite", "rows");
    kvhost::FolderWatch* watch = kvhost::FolderWatch::of(folder);
    ASSERT_NE(watch, nullptr);
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a write", [&] { write(folder / "object_settings.sqlite", " more", std::ios::app); }},
        {"a new file", [&] { write(folder / "KESTROVA.db", "new"); }},
        {"a file moved in", [&] { write(outside / "QSYS.db", "x"); fs::rename(outside / "QSYS.db", folder / "QSYS.db"); }},
        {"a removal", [&] { fs::remove(folder / "KESTROVA.db"); }},
        {"new rights", [&] { ::chmod((folder / "QSYS.db").c_str(), 0600); }},
    };
    for (const auto& c : cases) {
        const uint64_t before = watch->generation();
        EXPECT_EQ(watch->generation(), before) << c.name << ": moved with no change";
        c.change();
        const uint64_t after = watch->generation();
        EXPECT_NE(after, before) << c.name;
        EXPECT_EQ(after % 2, 0u) << c.name << ": still reading";
    }
    write(outside / "elsewhere", "x");
    const uint64_t quiet = watch->generation();
    EXPECT_EQ(watch->generation(), quiet) << "a file of another folder moved it";
    fs::remove_all(folder);
    fs::remove_all(outside);
}

// Once the folder is gone no notice comes any more: every call answers a
// change, so a job looks at its files each statement as without a watch.
TEST(FolderWatch, AFolderThatWentAnswersAChangeAtEveryCall)
{
    const fs::path folder = freshFolder();
    kvhost::FolderWatch* watch = kvhost::FolderWatch::of(folder);
    ASSERT_NE(watch, nullptr);
    fs::remove_all(folder);
    const uint64_t first = watch->generation();
    EXPECT_NE(watch->generation(), first);
    EXPECT_NE(watch->generation(), watch->generation());
}

} // namespace
