// The browser's items without a server: images by extension, descriptions,
// fields by heading, and the sort orders of each kind.
#include "BrowserFixture.h"

#include "KvlPvxListItems.h"

#include <algorithm>
#include <memory>

namespace {

using pvxtest::Browser;

// The text after the last dot decides, whatever its case: "x.y.pdf" gives 16973 and "A.RPT" 16972.
// A leading dot counts, so ".dbq" is a query file, while "dbq" without a dot falls to 16971, the
// image also given to "n.txt".
TEST(BrowserItems, FileImagesFollowTheLastExtension)
{
    const std::pair<const char*, UINT> cases[] = {
        {"a.dbq", 16969}, {"A.RPT", 16972}, {"x.y.pdf", 16973}, {"b.xls", 16974}, {"l.slp", 16977},
        {"m.Sdm", 16987}, {"n.txt", 16971}, {"noext", 16971},   {"dbq", 16971},   {".dbq", 16969}};
    for (const auto& [name, image] : cases)
        EXPECT_EQ(image, KvlServerObjectList::GetFileImage(name)) << name;
}

TEST_F(Browser, DescriptionsAndFieldsByHeading)
{
    KvlIfsListItem folder("Reports", "Main", "/", "", 1, "", 16968);
    KvlIfsListItem pdf("q1.pdf", "Main", "/Reports", "1/2/26 10:00 AM", 0, ".pdf", 16973);
    KvlIfsListItem odd("x.zz9q", "Main", "/Reports", "", 0, ".zz9q", 16971);
    KvlIfsListItem bare("README", "Main", "/Reports", "", 0, "", 16971);
    CString text;
    EXPECT_TRUE(folder.GetField("Type", text));
    EXPECT_STREQ("Category", text);
    EXPECT_STREQ("PDF document", pdf.GetField(1));
    // An extension without a description of its own and a missing extension both read "File".
    EXPECT_STREQ("File", odd.GetField(1));
    EXPECT_STREQ("File", bare.GetField(1));
    EXPECT_TRUE(pdf.GetField("Modified", text));
    EXPECT_STREQ("1/2/26 10:00 AM", text);
    EXPECT_FALSE(pdf.GetField("Owner", text));
    // An unknown heading must also clear the output, which still held the modified time from the
    // call before.
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_STREQ("pvx://Main:/Reports/q1.pdf", pdf.GetFullPathNameA());
    // A folder's full path ends in a slash and a file's does not; the root parent "/" adds no
    // second slash.
    EXPECT_STREQ("pvx://Main:/Reports/", folder.GetFullPathNameA());

    KvlPivoraListItem model("Sales", "/Models/Sales.sdm", 16987);
    EXPECT_TRUE(model.GetField("Path", text));
    EXPECT_STREQ("/Models/Sales.sdm", text);
    KvlPivoraListItem other("Odd", "/Models/Odd.txt", 16971);
    EXPECT_FALSE(other.GetField("Type", text)) << "no type for another extension";
}

// The names of items after sorting them by a column of their own order.
template <class Item>
std::vector<std::string> SortedBy(std::vector<std::unique_ptr<Item>>& items, int column)
{
    // The pointers are borrowed for sorting; the unique_ptr vector keeps its order and its
    // ownership.
    std::vector<Item*> order;
    for (auto& item : items)
        order.push_back(item.get());
    std::sort(order.begin(), order.end(), [column](Item* a, Item* b) { return a->CompareFunction(b, column) < 0; });
    std::vector<std::string> names;
    for (Item* item : order)
        names.emplace_back(static_cast<const char*>(item->GetString()));
    return names;
}

TEST_F(Browser, EachKindSortsInItsOwnOrder)
{
    std::vector<std::unique_ptr<KvlIfsListItem>> files;
    for (auto [name, folder] : {std::pair{"beta.rpt", 0}, {"Zeta", 1}, {"alpha.dbq", 0}, {"beta", 1}, {"Gamma.pdf", 0}})
        files.push_back(std::make_unique<KvlIfsListItem>(name, "Main", "/", "", folder, "", 16971));
    // Folders come before files, and case is ignored within each group: "beta" precedes "Zeta",
    // and "beta.rpt" precedes "Gamma.pdf".
    EXPECT_EQ((std::vector<std::string>{"beta", "Zeta", "alpha.dbq", "beta.rpt", "Gamma.pdf"}), SortedBy(files, 0));

    std::vector<std::unique_ptr<KvlServerListItem>> servers;
    for (const char* name : {"main", "Quick", "Main"})
        servers.push_back(std::make_unique<KvlServerListItem>(name, 16967));
    // Servers compare with case, so capitals come first and "Main" and "main" stay distinct.
    EXPECT_EQ((std::vector<std::string>{"Main", "Quick", "main"}), SortedBy(servers, 0));

    std::vector<std::unique_ptr<KvlPivoraListItem>> objects;
    for (auto [name, path] : {std::pair{"Stock", "/b/Stock.sdm"}, {"Cities", "/a/Cities.slp"}, {"Area", "/c/Area.sdm"},
                              {"Blocks", "/d/Blocks.slp"}})
        objects.push_back(std::make_unique<KvlPivoraListItem>(name, path, 16971));
    EXPECT_EQ((std::vector<std::string>{"Area", "Blocks", "Cities", "Stock"}), SortedBy(objects, 0));
    // Column 1 orders by path, from /a/Cities.slp to /d/Blocks.slp, regardless of the names.
    EXPECT_EQ((std::vector<std::string>{"Cities", "Stock", "Area", "Blocks"}), SortedBy(objects, 1));
    EXPECT_EQ((std::vector<std::string>{"Area", "Stock", "Blocks", "Cities"}), SortedBy(objects, 2))
        << "data models together, then lookups, each by name";
}

} // namespace
