// The user settings the library describes from its own resources: the
// thirty-three settings with their categories, each with a bitmap file
// image of its own, freed with the records.
#include "OtherExportsFixture.h"

#include <set>

using namespace pvapitest;

namespace {

// One call fetches the settings records, and the test checks their order, texts and embedded
// pictures before freeing them. Little reads the bitmap header numbers byte by byte, lowest byte
// first, so neither the host's byte order nor the alignment of the data matters. Its cast to
// unsigned char keeps bytes above 127 from being sign-extended into the value. The pictures are
// inspected while the records are alive, because one free releases both.
uint32_t Little(const char* at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(at[i]);
    return value;
}

TEST_F(OtherExports, TheUserSettingsComeWithTheirCategoriesAndPictures)
{
    KV_EXPORT(PVAPIGetUsersettings);
    // The order of rows is part of the check: row i is compared with record i, whose index must
    // also be i. Names are compared letter for letter.
    const char* const expected[][2] = {
        {"Startup Options", "Startup"},          {"Information Panel", "Startup"},
        {"Parent First", "Essbase"},             {"Default Chart", "Look and Feel"},
        {"Undo Options", "System Behavior"},     {"System Sounds", "Look and Feel"},
        {"Missing Zero", "Data Display"},        {"Missing Text", "Data Display"},
        {"Prompt Settings", "System Behavior"},  {"Show Parent", "Essbase"},
        {"Supress Missing", "Essbase"},          {"Show Main Toolbar", "Look and Feel"},
        {"Wallpaper", "Look and Feel"},          {"Tile Wallpaper", "Look and Feel"},
        {"Supress Effects", "Look and Feel"},    {"Main Menu", "Look and Feel"},
        {"Main Toolbar Text Labels", "Look and Feel"}, {"Accelerators", "Look and Feel"},
        {"Default Login", "Startup"},            {"Start in-play", "Startup"},
        {"Drill Method", "Essbase"},             {"Drill Expand", "Essbase"},
        {"Change Password", "Startup"},          {"Negative Formatting", "Data Display"},
        {"Page On Link", "System Behavior"},     {"Filter Panel", "Startup"},
        {"Multiple Page Drop-downs", "Look and Feel"}, {"Grid Lines", "Look and Feel"},
        {"Use Grid API", "Essbase"},             {"Home Page", "Look and Feel"},
        {"Filters On Link", "System Behavior"},  {"Report Retrieval Timeout", "Essbase"},
        {"Cache Member List", "Essbase"},
    };
    const PVAPI_HANDLE h = Open("_-1");
    PVAPI_USERSETTING_T* records = nullptr;
    int32_t count = 0;
    ASSERT_EQ(PVAPI_OK, PVAPIGetUsersettings(h, &records, &count));
    // This must stop the test on a mismatch, since the loop indexes the expected table by the
    // library's count.
    ASSERT_EQ(int32_t(std::size(expected)), count);
    std::set<std::string> pictures;
    for (int32_t i = 0; i < count; ++i) {
        const PVAPI_USERSETTING_T& r = records[i];
        EXPECT_EQ(i, int32_t{r.index});
        EXPECT_STREQ(expected[i][0], r.name);
        EXPECT_STREQ(expected[i][1], r.category);
        EXPECT_NE('\0', r.description[0]) << r.name;
        const std::string picture(static_cast<char*>(r.picture), size_t(r.pictureLength));
        // A bitmap file starts with a 14-byte file header and a 40-byte info header, 54 bytes
        // together. Stopping here on a shorter picture keeps the reads below, which reach byte 29,
        // inside the data.
        ASSERT_LE(54u, picture.size()) << r.name;
        EXPECT_EQ("BM", picture.substr(0, 2)) << r.name;
        // Offset 2 holds the size the file claims for itself.
        EXPECT_EQ(picture.size(), Little(picture.data() + 2, 4)) << r.name;
        EXPECT_EQ(32u, Little(picture.data() + 18, 4)) << r.name; // width
        EXPECT_EQ(32u, Little(picture.data() + 22, 4)) << r.name; // height
        EXPECT_EQ(24u, Little(picture.data() + 28, 2)) << r.name; // bits a pixel
        pictures.insert(picture);
    }
    // The set drops equal pictures, so the sizes agree when no two are the same.
    EXPECT_EQ(size_t(count), pictures.size()); // a picture of its own each
    // Copied out first, because the records cannot be read once they are freed.
    void* picture = records[0].picture;
    EXPECT_EQ(PVAPI_OK, Bound().PVAPIFree(h, records));
    EXPECT_EQ(PVAPI_NOT_HANDED_OUT, Bound().PVAPIFree(h, picture));
    // Handle 0 names no instance.
    EXPECT_EQ(PVAPI_NO_INSTANCE, PVAPIGetUsersettings(0, &records, &count));
}

} // namespace
