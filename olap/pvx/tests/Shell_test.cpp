// The PC's folders over a small tree in a private home: the id-list helpers,
// the desktop's two children, a folder's items with their types and times,
// the sort order, and folders that cannot be opened.
#include "KvlPvxListItems.h"
#include "KvlWinShell.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The parts of an id list, read by the helpers' own walk.
std::vector<std::string> Parts(const ITEMIDLIST* pidl)
{
    std::vector<std::string> parts;
    // The size in cb includes its own two bytes, so the name is cb - 2 bytes long and is read by
    // length, not up to a null. An item with cb 0 ends the list.
    for (; pidl->mkid.cb != 0; pidl = KvWinShell::Next(pidl))
        parts.emplace_back(reinterpret_cast<const char*>(pidl->mkid.abID), pidl->mkid.cb - 2u);
    return parts;
}

// Gives an id list back to the shell's allocator at the end of the scope. A copy would free the
// same list twice, so it is used as a plain local.
struct Freed {
    ITEMIDLIST* pidl;
    ~Freed() { KvShellGetMalloc()->Free(pidl); }
};

class Shell : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The temporary directory is resolved first, since canonical needs an existing path and a
        // symbolic link in it would make later path comparisons fail.
        home = fs::canonical(dir.path().toStdString()) / "home";
        fs::create_directories(home / "Docs" / "sub");
        fs::create_directories(home / "Locked");
        for (const char* file : {"Docs/b.txt", "Docs/A.pdf", "notes.txt", ".hidden"})
            std::ofstream(home / file) << "x";
        // The link's target does not exist, so the entry is listed but has no time to read.
        fs::create_symlink(home / "missing", home / "dangling");
        saved = getenv("HOME") != nullptr ? getenv("HOME") : "";
        setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override
    {
        // This call throws on a missing path, so a test may remove Docs but must leave Locked in
        // place.
        fs::permissions(home / "Locked", fs::perms::owner_all);
        setenv("HOME", saved.c_str(), 1);
    }

    QTemporaryDir dir;
    fs::path home;
    std::string saved;
};

TEST_F(Shell, IdListsHoldPathParts)
{
    const Freed file{KvWinShell::PidlOfPath(home / "Docs" / "b.txt")};
    ASSERT_NE(nullptr, file.pidl);
    // The whole home path is one part, and each folder or file below it is a further one.
    EXPECT_EQ((std::vector<std::string>{home, "Docs", "b.txt"}), Parts(file.pidl));
    // Two bytes end the list, and each item takes two bytes for its size plus its name: 6 for
    // "Docs" and 7 for "b.txt", so 17 bytes and the length of the home path in all.
    EXPECT_EQ(2 + (2 + home.string().size()) + (2 + 4) + (2 + 5), KvWinShell::GetSize(file.pidl));
    const Freed outside{KvWinShell::PidlOfPath("/usr/lib")};
    EXPECT_EQ((std::vector<std::string>{"/", "usr", "lib"}), Parts(outside.pidl));
    EXPECT_EQ(nullptr, KvWinShell::PidlOfPath("relative/x"));
    EXPECT_EQ(0u, KvWinShell::GetSize(nullptr));

    const Freed first{KvWinShell::CopyITEMID(KvShellGetMalloc(), file.pidl)};
    EXPECT_EQ((std::vector<std::string>{home}), Parts(first.pidl));
    // With null as the first list this copies the second. Next points into the middle of the
    // file's list, so its result must not be freed itself; the copy may be.
    const Freed rest{KvWinShell::ConcatPidls(nullptr, KvWinShell::Next(file.pidl))};
    EXPECT_EQ((std::vector<std::string>{"Docs", "b.txt"}), Parts(rest.pidl));
    const Freed joined{KvWinShell::ConcatPidls(first.pidl, rest.pidl)};
    // The sizes must match before the comparison below, which would otherwise read past the
    // shorter list.
    ASSERT_EQ(KvWinShell::GetSize(file.pidl), KvWinShell::GetSize(joined.pidl));
    EXPECT_EQ(0, std::memcmp(file.pidl, joined.pidl, KvWinShell::GetSize(file.pidl)));

    KvShellFolder docs((home / "Docs").string());
    // Two steps skip the home and "Docs", which leaves "b.txt" as seen from the docs folder.
    const Freed child{KvWinShell::ConcatPidls(nullptr, KvWinShell::Next(KvWinShell::Next(file.pidl)))};
    const Freed qualified{KvWinShell::GetFullyQualPidl(&docs, child.pidl)};
    EXPECT_EQ(Parts(file.pidl), Parts(qualified.pidl));
    // Six bytes hold "b.txt" and its null exactly, while the full path asked for below cannot fit.
    char name[6];
    EXPECT_TRUE(KvWinShell::GetName(&docs, child.pidl, SHGDN_NORMAL, name, sizeof name));
    EXPECT_STREQ("b.txt", name);
    EXPECT_FALSE(KvWinShell::GetName(&docs, child.pidl, SHGDN_FORPARSING, name, sizeof name));
    EXPECT_STREQ("", name) << "a name that does not fit is not cut";
}

// The children of item by name.
std::map<std::string, KvlListItem*> ChildrenOf(KvlListItem& item)
{
    KvlListItemArray* children = nullptr;
    std::map<std::string, KvlListItem*> found;
    if (item.GetChildren(children, nullptr, 1, nullptr) && children != nullptr)
        for (int i = 0; i < children->GetSize(); ++i)
            found[static_cast<const char*>(children->GetAt(i)->GetString())] = children->GetAt(i);
    return found;
}

std::vector<std::string> Keys(const std::map<std::string, KvlListItem*>& items)
{
    // The map sorts by byte value, so capitals come before small letters in the expected lists:
    // "Locked" stands before "dangling".
    std::vector<std::string> keys;
    for (const auto& [key, item] : items)
        keys.push_back(key);
    return keys;
}

TEST_F(Shell, FoldersListTheirItemsWithTypesAndTimes)
{
    KvQueryRootListItem computer(KvQueryRootListItem::kComputer, "My Computer", 0);
    auto top = ChildrenOf(computer);
    // The names are asserted first because operator[] on a missing one would add a null pointer,
    // which the next lines would use.
    ASSERT_EQ((std::vector<std::string>{"/", "home"}), Keys(top));
    CString path;
    auto* homeItem = static_cast<KvlWinShellListItem*>(top["home"]);
    homeItem->GetUniqueShellName(path);
    EXPECT_STREQ(home.c_str(), path);
    EXPECT_TRUE(homeItem->HasChildren());

    auto items = ChildrenOf(*homeItem);
    // The file ".hidden" is left out, while the dangling link is still listed.
    ASSERT_EQ((std::vector<std::string>{"Docs", "Locked", "dangling", "notes.txt"}), Keys(items));
    EXPECT_STREQ("folder", items["Docs"]->GetField(1));
    EXPECT_STREQ("plain text document", items["notes.txt"]->GetField(1));
    CString modified;
    EXPECT_TRUE(items["notes.txt"]->GetField("Modified", modified));
    struct stat info {};
    ASSERT_EQ(0, stat((home / "notes.txt").c_str(), &info));
    EXPECT_STREQ(CTime(info.st_mtime).Format("%c"), modified);
    // The string still holds the time of "notes.txt" here, so the check for empty text after it
    // shows that a failed read clears it.
    EXPECT_FALSE(items["dangling"]->GetField(2, modified)) << "a file without a time";
    EXPECT_TRUE(modified.IsEmpty());
    EXPECT_FALSE(items["notes.txt"]->HasChildren());
    EXPECT_TRUE(KvlWinShellManager::Instance()->CanAccept(items["Docs"]));
    EXPECT_EQ(std::string(home / "Docs"), std::string(KvlWinShellManager::Instance()->GetFullPathNameA(items["Docs"])));

    // Folders first, then names in any case.
    auto docs = ChildrenOf(*items["Docs"]);
    // The start order is unsorted on purpose, and "sub" must move to the front although its name
    // comes last in the alphabet.
    std::vector<KvlListItem*> order = {docs["b.txt"], docs["sub"], docs["A.pdf"]};
    std::sort(order.begin(), order.end(), [](KvlListItem* a, KvlListItem* b) { return a->CompareFunction(b, 0) < 0; });
    EXPECT_EQ(docs["sub"], order[0]);
    EXPECT_EQ(docs["A.pdf"], order[1]);
    EXPECT_EQ(docs["b.txt"], order[2]);
}

TEST_F(Shell, AFolderThatCannotBeOpenedHasNoChildren)
{
    KvQueryRootListItem computer(KvQueryRootListItem::kComputer, "My Computer", 0);
    // The items are taken while the folders can still be read, so that what fails below is opening
    // a folder, not listing it.
    auto items = ChildrenOf(*ChildrenOf(computer)["home"]);
    fs::permissions(home / "Locked", fs::perms::none);
    // Root may read a directory whatever its mode, so the check would fail for that user.
    if (geteuid() != 0) {
        EXPECT_TRUE(ChildrenOf(*items["Locked"]).empty());
    }
    fs::remove_all(home / "Docs");
    KvlListItemArray* children = nullptr;
    // The item outlives its folder on disk. GetChildren is called directly here because ChildrenOf
    // gives an empty map for a failure and for an empty folder alike.
    EXPECT_FALSE(items["Docs"]->GetChildren(children, nullptr, 1, nullptr));
    EXPECT_EQ(nullptr, children);
}

TEST(ShellPaths, OnlyAbsolutePathsArePCPaths)
{
    KvlWinShellManager* manager = KvlWinShellManager::Instance();
    for (const char* path : {"/home/x.dbq", "/"})
        EXPECT_TRUE(manager->CanAccept(path)) << path;
    // Paths with a scheme, bare file names, drive letters and the empty text are all refused.
    for (const char* path : {"pvx://S:/x", "odbc://d:/c/v", "x.dbq", "D:\\data", ""})
        EXPECT_FALSE(manager->CanAccept(path)) << path;
}

} // namespace
