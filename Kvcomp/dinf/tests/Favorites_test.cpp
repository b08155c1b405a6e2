// Favourites and the settings files they live in: round trips through the
// favourites file, hostile file contents, file names made from DSN and user,
// and the user-collection line reader.
#include "DemoSource.h"

#include <KvlConnection.h>
#include <KvlFavoriteListItem.h>
#include <KvlSettingsFiles.h>
#include <KvlSortedFavoritesList.h>
#include <KvlSubFileResults.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace KvDinfTest;

namespace {

// Each helper works out the path again from the demo source, so the tests read and write the very
// file the list under test uses.
class Favorites : public DemoConnected {
protected:
    // The user's name is part of the file name and comes from the connection, so the source is
    // attached for the call and released again before returning. The path is copied into a
    // std::string because the CString ends with the method.
    std::string FilePath()
    {
        EXPECT_TRUE(m_source.Attach());
        CString path;
        KvlSettingsFilePath(kDemoDsn, m_source.GetConnection()->GetUser(), "FAV.TRB", 1, path);
        m_source.Release();
        return static_cast<const char*>(path);
    }
    // The temporary stream closes at the end of the statement, so the text is on file before a
    // list reads it. Binary mode keeps CRLF endings as given, and writing a std::string keeps a
    // NUL and what follows it.
    void WriteFile(const std::string& text) { std::ofstream(FilePath(), std::ios::binary) << text; }
    std::string ReadFile()
    {
        std::string text;
        KvlReadWholeFile(FilePath().c_str(), text);
        return text;
    }
    // One line per favourite of the folders: folder|display|image|value text.
    std::string Listing(KvlSortedFavoritesList& list, std::initializer_list<const char*> folders)
    {
        std::ostringstream out;
        CString itemText;
        for (const char* folder : folders) {
            // A null result means there is nothing to list for that folder. The loop condition
            // tests for it, so such a folder adds no lines.
            const KvlListItemArray* items = list.GetFavorites(m_source, folder);
            for (int i = 0; items != nullptr && i < items->GetSize(); ++i) {
                static_cast<KvlFavoriteListItem*>((*items)[i])->GetItemSpec(itemText);
                out << folder << "|" << (*items)[i]->GetString() << "|" << (*items)[i]->GetResource() << "|"
                    << itemText << "\n";
            }
        }
        return out.str();
    }
};

// One list writes the favourites and a second one, made afterwards, reads them. The file text is
// checked between the two, so an error shared by writer and reader still shows.
TEST_F(Favorites, WrittenFavoritesReadBackEqual)
{
    // Favourites left by an earlier test would appear in the exact texts compared below. Removing
    // a file that does not exist is no error.
    std::filesystem::remove(FilePath());
    std::string before;
    {
        KvlSortedFavoritesList list;
        KvlConnection* connection = nullptr;
        // Accepted items are not deleted here: they stay with the list. Only a refused one is left
        // to the caller, as the duplicate test shows.
        const auto add = [&](KvlFavoriteListItem* item, const char* folder) {
            EXPECT_TRUE(list.AddFavorite(m_source, item, folder, 1, 0));
        };
        add(new KvlFavoriteFolderListItem("FOLDER\tFavorites.Reports", "Favorites", connection), "Favorites");
        add(new KvlFavoriteCollectionListItem("LIBRARY\tSALES\tSALES\tSales data", "Favorites", connection),
            "Favorites");
        add(new KvlFavoriteTableListItem("View\tOPEN\tOPEN00001\tOpen orders\tSALES\tSALES", "Favorites.Reports",
                                         connection),
            "Favorites.Reports");
        // A host text holding a tab and a line feed stays one line of the file.
        add(new KvlFavoriteTableListItem(
                KvlFavoriteTableListItem::GenerateValueText("Logical File", "BY_DATE", "BYDATE", "By\tdate\nfirst",
                                                            "SALES", "SALES"),
                "Favorites.Reports", connection),
            "Favorites.Reports");
        before = Listing(list, {"Favorites", "Favorites.Reports"});
    }
    // A folder line starts with "*" and an entry with "-". The view was added before the logical
    // file but stands after it, since a folder's entries are sorted: SALES.BY_DATE comes before
    // SALES.OPEN. The tab and the line feed in the host text have each become one blank.
    EXPECT_EQ(ReadFile(), "*Favorites\n"
                          "-FOLDER\tFavorites.Reports\n"
                          "-LIBRARY\tSALES\tSALES\tSales data\n"
                          "*Favorites.Reports\n"
                          "-Logical File\tBY_DATE\tBYDATE\tBy date first\tSALES\tSALES\n"
                          "-View\tOPEN\tOPEN00001\tOpen orders\tSALES\tSALES\n");
    KvlSortedFavoritesList again;
    const std::string after = Listing(again, {"Favorites", "Favorites.Reports"});
    // The display text is derived from the value text. A folder shows what follows the last dot,
    // Favorites.Reports giving Reports; a table type shows its fifth field, a dot and its second
    // field, giving SALES.OPEN.
    EXPECT_EQ(after, "Favorites|Reports|16919|FOLDER\tFavorites.Reports\n"
                     "Favorites|SALES|16934|LIBRARY\tSALES\tSALES\tSales data\n"
                     "Favorites.Reports|SALES.BY_DATE|16957|Logical File\tBY_DATE\tBYDATE\tBy date first\tSALES\tSALES\n"
                     "Favorites.Reports|SALES.OPEN|16937|View\tOPEN\tOPEN00001\tOpen orders\tSALES\tSALES\n");
    // The listing taken before the reload must match too, so the blanks replace the tab and line
    // feed in the item itself and not just in the file.
    EXPECT_EQ(before, after);
}

// Covers what counts as a duplicate, who owns a refused item and which name removes an entry.
TEST_F(Favorites, ADuplicateIsRefusedAndLeftToItsMaker)
{
    std::filesystem::remove(FilePath());
    KvlSortedFavoritesList list;
    auto* first = new KvlFavoriteTableListItem("Table\tT\tT\t\tL\tL", "Favorites", nullptr);
    // Differs from the first item in the fourth field alone, the descriptive text, which therefore
    // plays no part in the comparison.
    auto* second = new KvlFavoriteTableListItem("Table\tT\tT\tother text\tL\tL", "Favorites", nullptr);
    ASSERT_TRUE(list.AddFavorite(m_source, first, "Favorites", 0, 0));
    EXPECT_FALSE(list.AddFavorite(m_source, second, "Favorites", 0, 0));
    // The list did not take the refused item, so it is deleted here. The first one belongs to the
    // list and must not be.
    delete second;
    EXPECT_EQ(list.GetFavorites(m_source, "Favorites")->GetSize(), 1);
    // Entries are removed by their display text: "T" alone finds nothing, "L.T" does.
    EXPECT_FALSE(list.RemoveFavorite("T", "Favorites", 1));
    EXPECT_TRUE(list.RemoveFavorite("L.T", "Favorites", 1));
    // With its last entry gone the folder line goes as well, leaving an empty file.
    EXPECT_EQ(ReadFile(), "");
}

TEST_F(Favorites, HostileFilesReadWhatTheyCan)
{
    const std::string longName(100000, 'N');
    // Entries ahead of any folder line land in the folder named "". When fields are missing, the
    // last piece goes to the last field and the ones between stay empty: "Table, T, REST" puts
    // REST in the sixth field, so the library is empty and the display text is ".T".
    const struct {
        const char* name;
        // A std::string and not a plain pointer, because one case holds a NUL that would end a C
        // string early.
        std::string file;
        std::string listing;
    } cases[] = {
        {"entries before any folder line", "-LIBRARY\tL1\tL1\t\n*Favorites\n-LIBRARY\tL2\tL2\t\n",
         "|L1|16934|LIBRARY\tL1\tL1\t\nFavorites|L2|16934|LIBRARY\tL2\tL2\t\n"},
        {"unknown kind is a table type", "*Favorites\n-Gadget\tT\tTS\t\tLIB\tLIBS\n",
         "Favorites|LIB.T|16936|Gadget\tT\tTS\t\tLIB\tLIBS\n"},
        {"fewer tabs than fields", "*Favorites\n-Table\tT\tREST\n",
         "Favorites|.T|16935|Table\tT\t\t\t\tREST\n"},
        {"very long line", "*Favorites\n-LIBRARY\t" + longName + "\tS\t\n",
         "Favorites|" + longName + "|16934|LIBRARY\t" + longName + "\tS\t\n"},
        {"NUL ends the value, invalid UTF-8 is kept",
         std::string("*Favorites\n-LIBRARY\tA\xff\xfe\tB") + '\0' + "C\tT\n-LIBRARY\tNEXT\tN\t\n",
         "Favorites|A\xff\xfe|16934|LIBRARY\tA\xff\xfe\t\tB\nFavorites|NEXT|16934|LIBRARY\tNEXT\tN\t\n"},
        {"CRLF endings", "*Favorites\r\n-LIBRARY\tL\tL\tText\r\n", "Favorites|L|16934|LIBRARY\tL\tL\tText\n"},
        {"blank, unknown and leading-blank lines", "\n   \n#x\n  *Favorites\n   -LIBRARY\tL\tL\t\n",
         "Favorites|L|16934|LIBRARY\tL\tL\t\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.file);
        // A new list for each case, so that it loads the file just written and not the entries of
        // the case before.
        KvlSortedFavoritesList list;
        EXPECT_EQ(Listing(list, {"", "Favorites"}), c.listing);
    }
}

// Removing a folder entry also removes the folder it names and everything below. With folders that
// hold each other, this has to stop at a folder already handled.
TEST_F(Favorites, FoldersThatHoldEachOtherAreRemovedOnce)
{
    // In the second case, removing B from A drops folder B, whose entry A leads back to folder A,
    // so both go. Folder Favorites holds KEEP in each case and must survive.
    const struct {
        const char* name;
        const char* file;
        const char* remove;
        const char* folder;
        const char* after;
    } cases[] = {
        {"a folder holding itself", "*A\n-FOLDER\tA\n-LIBRARY\tL\tL\t\n*Favorites\n-LIBRARY\tKEEP\tK\t\n", "A", "A",
         "*Favorites\n-LIBRARY\tKEEP\tK\t\n"},
        {"two folders holding each other",
         "*A\n-FOLDER\tB\n*B\n-FOLDER\tA\n-LIBRARY\tK\tK\t\n*Favorites\n-LIBRARY\tKEEP\tK\t\n", "B", "A",
         "*Favorites\n-LIBRARY\tKEEP\tK\t\n"},
        {"a folder and all below it",
         "*Favorites\n-FOLDER\tFavorites.X\n-LIBRARY\tKEEP\tK\t\n*Favorites.X\n-FOLDER\tFavorites.X.Y\n"
         "*Favorites.X.Y\n-LIBRARY\tDEEP\tD\t\n",
         "X", "Favorites", "*Favorites\n-LIBRARY\tKEEP\tK\t\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.file);
        KvlSortedFavoritesList list;
        // RemoveFavorite is given no source, so the list is loaded through this call first. It
        // also proves the folder was there before the removal.
        ASSERT_NE(list.GetFavorites(m_source, c.folder), nullptr);
        EXPECT_TRUE(list.RemoveFavorite(c.remove, c.folder, 1));
        EXPECT_EQ(ReadFile(), c.after);
    }
}

TEST(SettingsFiles, NamesNeverLeaveTheSettingsFolder)
{
    Folder();
    // Slash, backslash, line feed and percent sign become "%" and two hex digits. Dots are escaped
    // only when the whole name is "." or "..", so "...x" stays as it is. An empty name becomes a
    // lone "%", which no other name can yield because a real percent sign turns into "%25".
    const struct {
        const char* dsn;
        const char* user;
        const char* path;
    } cases[] = {
        {"SALES", "JOE", "KVSETNGS.TRB/SALES/JOEFAV.TRB"},
        {"../x", "a/b", "KVSETNGS.TRB/..%2Fx/a%2FbFAV.TRB"},
        {"..", ".", "KVSETNGS.TRB/%2E%2E/%2EFAV.TRB"},
        {"", "", "KVSETNGS.TRB/%/%FAV.TRB"},
        {"A\\B", "x\ny", "KVSETNGS.TRB/A%5CB/x%0AyFAV.TRB"},
        {"50%", "...x", "KVSETNGS.TRB/50%25/...xFAV.TRB"},
    };
    CString directory;
    KvlGetCurrentSubFileCacheDirectory(directory);
    std::string root = static_cast<const char*>(directory);
    // The directory may come with or without its final slash; the expected paths need exactly one.
    if (root.back() != '/')
        root += '/';
    for (const auto& c : cases) {
        CString path;
        ASSERT_TRUE(KvlSettingsFilePath(c.dsn, c.user, "FAV.TRB", 0, path));
        EXPECT_EQ(std::string(path), root + c.path) << c.dsn << " / " << c.user;
    }
}

TEST(SettingsFiles, UserCollectionLines)
{
    // The key is matched without regard to case and must be followed directly by "=". Blanks
    // before the key and at the line's end are dropped, those after "=" are kept. The first
    // matching line wins, its value starts after the first "=" (giving "A=B"), and an empty value
    // still counts as found.
    const struct {
        const char* file;
        int found;
        const char* name;
    } cases[] = {
        {"USER_COLLECTION=MYLIB\n", 1, "MYLIB"},
        {"   user_collection=MYLIB   \n", 1, "MYLIB"},
        {"USER_COLLECTION= MYLIB\r\n", 1, " MYLIB"},
        {"USER_COLLECTION =MYLIB\n", 0, ""},
        {"USER_COLLECTION\nOTHER=1\n", 0, ""},
        {"\n\nOTHER=x\nUSER_COLLECTION=A=B\nUSER_COLLECTION=SECOND\n", 1, "A=B"},
        {"USER_COLLECTION=", 1, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        CString name;
        EXPECT_EQ(KvlReadUserCollectionText(c.file, name), c.found) << c.file;
        EXPECT_EQ(std::string(name), c.name) << c.file;
    }
    // A line feed inside the name is written as a blank, so the name cannot start a second setting
    // line of its own.
    EXPECT_EQ(KvlUserCollectionText("A\nUSER_COLLECTION=B"), "USER_COLLECTION=A USER_COLLECTION=B\n");
}

} // namespace
