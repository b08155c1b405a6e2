// Models, lookups and their default data formats on kvanalysis: the lists,
// a model saved with three columns where the server already holds the
// second's format, its removal, and entries refused before sending.
#include "CommandsFixture.h"
#include "ModelList.h"
#include "PvapiModule.h"

#include <cstring>

namespace {

using pvxtest::Commands;

// The server's formats as the client library reads them: key and scale.
std::vector<std::pair<std::string, double>> FormatsOf(const char* model)
{
    const pvapitest::Pvapi& pvapi = pvapitest::Bound();
    PVAPI_HANDLE h = 0;
    std::vector<std::pair<std::string, double>> found;
    // A failed connection or login gives an empty list, the same result as a model without
    // formats.
    if (pvapi.KvlPVAPIInit("Main", &h, 1) != 0 || pvapi.PVAPILogin(h, pvapitest::kUser, pvapitest::kPassword) != 0)
        return found;
    PVAPI_DATAFORMAT_T* records = nullptr;
    int32_t count = 0;
    // The load is not limited to one model, so the records are sorted out here by an exact match
    // of their database name, in the order the server gave them.
    if (pvapi.PVAPILoadDatabaseFormats(h, &records, &count, 0) == 0)
        for (int32_t i = 0; i < count; ++i)
            if (std::strcmp(records[i].database, model) == 0)
                found.emplace_back(records[i].key, double(records[i].scale));
    // The library allocated the records, so they go back through its own free call, while the
    // handle is still open.
    pvapi.PVAPIFree(h, records);
    pvapi.PVAPILogoff(h);
    pvapi.PVAPITerm(h);
    return found;
}

bool HoldFormat(const char* model, const char* key, double scale)
{
    const pvapitest::Pvapi& pvapi = pvapitest::Bound();
    PVAPI_HANDLE h = 0;
    // Zeroed first, so the fields not set below go to the server as zero. The two copies do not
    // check lengths: key and model must fit the record's arrays with their closing zero.
    PVAPI_DATAFORMAT_T record{};
    std::strcpy(record.key, key);
    std::strcpy(record.database, model);
    record.scale = scale;
    // Each step runs when the one before returned 0, so nothing is saved without a login.
    const bool saved = pvapi.KvlPVAPIInit("Main", &h, 1) == 0 &&
                       pvapi.PVAPILogin(h, pvapitest::kUser, pvapitest::kPassword) == 0 &&
                       pvapi.PVAPISaveDatabaseFormats(h, model, &record, 1) == 0;
    pvapi.PVAPILogoff(h);
    pvapi.PVAPITerm(h);
    return saved;
}

TEST_F(Commands, ModelsAndLookupsAreListed)
{
    CMapStringToString models, lookups;
    ASSERT_EQ(0, server->ListModels(models));
    CString path;
    EXPECT_TRUE(models.Lookup("Sales", path) && path == "/Models/Sales.sdm");
    ASSERT_EQ(0, server->ListLookups(lookups));
    EXPECT_TRUE(lookups.Lookup("Regions", path) && path == "/Models/Regions.slp");

    ASSERT_EQ(0, server->AddLookupEntry("Cities", "/Models/Cities.slp"));
    ASSERT_EQ(0, server->ListLookups(lookups));
    // Two are Regions, which was there before, and the new Cities.
    EXPECT_EQ(2, lookups.GetCount());
    EXPECT_EQ(0, server->RemoveLookupEntry("Cities"));
}

TEST_F(Commands, AModelKeepsTheFormatsTheServerHoldsForItsColumns)
{
    // Format keys end in the separator 0x1D. The scale 2.5 differs from the 1.0 of a new format,
    // so it shows whether AddModelEntry kept the held one or wrote over it.
    ASSERT_TRUE(HoldFormat("Stock", "QTY\x1D", 2.5));
    CStringArray columns;
    for (const char* column : {"ITEM", "QTY", "PRICE"})
        columns.Add(column);
    ASSERT_EQ(0, server->AddModelEntry("Stock", "/Models/Stock.sdm", columns));
    // A general format comes first, then one for every column in the order given. ITEM and PRICE
    // get scale 1.0 and QTY keeps its 2.5.
    const std::vector<std::pair<std::string, double>> expected = {
        {"Default_Formatting\x1D", 1.0}, {"ITEM\x1D", 1.0}, {"QTY\x1D", 2.5}, {"PRICE\x1D", 1.0}};
    EXPECT_EQ(expected, FormatsOf("Stock"));
    CMapStringToString models;
    ASSERT_EQ(0, server->ListModels(models));
    CString path;
    EXPECT_TRUE(models.Lookup("Stock", path) && path == "/Models/Stock.sdm");

    ASSERT_EQ(0, server->RemoveModelEntry("Stock"));
    // Removing the model takes its formats along, the one held before the model existed included.
    EXPECT_TRUE(FormatsOf("Stock").empty());
    ASSERT_EQ(0, server->ListModels(models));
    EXPECT_FALSE(models.Lookup("Stock", path));
}

TEST_F(Commands, EntriesThatWouldBeCutOrSplitAreRefused)
{
    // The count of frames is taken before the five refused calls and compared after them; an equal
    // count shows that they failed before anything was sent.
    const size_t frames = pvapitest::Server().Frames().size();
    CStringArray columns;
    // Split because B is a hex digit and would be read as part of the escape.
    EXPECT_EQ(-1, server->AddModelEntry("A\x1D" "B", "/Models/a.sdm", columns));
    EXPECT_EQ(-1, server->AddModelEntry("A", "/Models/a.sdm\r\nB", columns));
    EXPECT_EQ(-1, server->AddLookupEntry("A\n", "/Models/a.slp"));
    // A name of 36 bytes is one too many, and so is a column of 100 further down; the accepted
    // call at the end uses 35 and 99, the longest that pass.
    EXPECT_EQ(-1, server->AddModelEntry(std::string(36, 'm').c_str(), "/Models/a.sdm", columns));
    columns.Add(std::string(100, 'c').c_str());
    EXPECT_EQ(-1, server->AddModelEntry("A", "/Models/a.sdm", columns));
    EXPECT_EQ(frames, pvapitest::Server().Frames().size());

    columns.RemoveAll();
    columns.Add(std::string(99, 'c').c_str());
    ASSERT_EQ(0, server->AddModelEntry(std::string(35, 'm').c_str(), "/Models/a.sdm", columns));
    // The general format and that of the one column make two, found under the full name of 35
    // bytes, so nothing was cut.
    EXPECT_EQ(2u, FormatsOf(std::string(35, 'm').c_str()).size());
    EXPECT_EQ(0, server->RemoveModelEntry(std::string(35, 'm').c_str()));
}

TEST(ModelList, LinesAreReadWithinTheReply)
{
    // The count is an upper bound: 1 stops after A though B follows, and 5 ends with the reply
    // after one line. A line without a separator serves as both name and path, and a last line
    // without a line end is still read.
    const struct {
        std::string reply;
        long count;
        std::vector<std::pair<std::string, std::string>> entries;
    } cases[] = {
        {"Sales\x1D/M/s.sdm\r\nPlain\r\n", 2, {{"Sales", "/M/s.sdm"}, {"Plain", "Plain"}}},
        {"Sales\x1D/M/s.sdm\r\n", 5, {{"Sales", "/M/s.sdm"}}},
        {"NoEnd", 3, {{"NoEnd", "NoEnd"}}},
        {"A\r\nB\r\n", 1, {{"A", "A"}}},
        {"", 2, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entries, kvpvx::ReadModelList(c.reply.data(), c.reply.size(), c.count)) << c.reply;
}

} // namespace
