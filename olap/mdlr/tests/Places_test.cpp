// The place dispatcher: current folders and the profile's last folders,
// names typed in a file dialog made full paths as text, the scheme of each
// place, and a set made and unmade as a host binds and unbinds the library.
#include "KvlOdbcManager.h"
#include "KvlPlaceManagerSet.h"
#include "MdlrTestFolder.h"

#include <KvProfile.h>
#include <KvlServerManager.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class Places : public ::testing::Test {
protected:
    // Runs before the first fixture object is made, so the settings already lie in the private
    // folder when m_places first asks for the set.
    static void SetUpTestSuite() { mdlrtest::Folder(); }
    // All the tests share this one set, so its place and folders carry over from one test to the
    // next.
    KvlPlaceManagerSet& m_places = KvlPlaceManagerSet::Instance();
};

TEST_F(Places, FoldersAreTakenOnlyWithAPlaceAndKeptInTheProfile)
{
    // The rows depend on their order. A refused path changes neither folder nor place, so the last
    // three rows still expect what the fourth one set. Surrounding blanks and trailing separators
    // are removed, except the slash that stands for the root.
    const struct {
        const char* path;
        bool taken;
        const char* folder;
        int place;
    } cases[] = {
        {"pvx://srv:/dir/", true, "pvx://srv:/dir", 0},
        {"  pvx://srv:/dir\\\\  ", true, "pvx://srv:/dir", 0},
        {"pvx://srv:/", true, "pvx://srv:/", 0},
        {"odbc://DSN:/COLL/", true, "odbc://DSN:/COLL", 1},
        {"no colon", false, "odbc://DSN:/COLL", 1},
        {":/x", false, "odbc://DSN:/COLL", 1},
        {"C:\\data", false, "odbc://DSN:/COLL", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_places.SetCurrentFolder(c.path), c.taken) << c.path;
        CString folder;
        m_places.GetCurrentFolder(folder);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(m_places.GetPlace(), c.place) << c.path;
    }
    // Each place keeps its own last accepted folder: the third row's for pvx and the fourth row's
    // for odbc.
    EXPECT_EQ(KvRegistry::GetString("Software/Kestrova/Pivora/PreviousValues", "LastRemotePath"), "pvx://srv:/");
    EXPECT_EQ(KvRegistry::GetString("Software/Kestrova/Pivora/PreviousValues", "LastDataViewPath"), "odbc://DSN:/COLL");
}

TEST_F(Places, NamesBecomeFullPathsNeverAboveTheRoot)
{
    // A ".." at the root has no effect: from /a, the first of three reaches the root, the other
    // two stay there, and x becomes /x. A leading backslash starts at the root of the current
    // server, a name with its own scheme ignores the current folder, and a trailing backslash is
    // kept as a slash.
    const struct {
        const char* folder;
        std::string name;
        bool made;
        const char* path;
    } cases[] = {
        {"pvx://srv:/a/b", "..\\x.dbq", true, "pvx://srv:/a/x.dbq"},
        {"pvx://srv:/a", "..\\..\\..\\x", true, "pvx://srv:/x"},
        {"pvx://srv:/a", " .\\b//c\\.\\d.rpt ", true, "pvx://srv:/a/b/c/d.rpt"},
        {"pvx://srv:/a/b", "\\top\\q.dbq", true, "pvx://srv:/top/q.dbq"},
        {"pvx://srv:/a", "pvx://other:/x/../y.dbq", true, "pvx://other:/y.dbq"},
        {"pvx://srv:/a", "sub\\", true, "pvx://srv:/a/sub/"},
        {"odbc://DSN:/COLL", "VIEW", true, "odbc://DSN:/COLL/VIEW"},
        {"pvx://srv:/a", std::string(300, 'n'), false, nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(m_places.SetCurrentFolder(c.folder));
        CString path = "unchanged";
        EXPECT_EQ(m_places.MakeFullPath(c.name.c_str(), path), c.made) << c.name;
        // When the name of 300 letters is refused, path receives the name as typed and does not
        // keep its old value.
        EXPECT_EQ(std::string(path), c.made ? c.path : c.name) << c.name;
    }
    CString path = "unchanged";
    // This refusal differs from the one in the table: for two backslashes alone, path is left as
    // it was.
    EXPECT_FALSE(m_places.MakeFullPath("\\\\", path));
    EXPECT_EQ(path, "unchanged");
}

TEST_F(Places, EachPlaceHasItsScheme)
{
    char scheme[20] = "x";
    const struct {
        int place;
        const char* scheme;
    } cases[] = {{0, "pvx://"}, {1, "odbc://"}, {2, ""}, {-1, ""}};
    for (const auto& c : cases) {
        m_places.SetPlace(c.place);
        m_places.GetScheme(scheme);
        EXPECT_STREQ(scheme, c.scheme);
        CString folder = "x";
        if (c.place > 1 || c.place < 0) {
            EXPECT_FALSE(m_places.GetCurrentFolder(folder));
        }
    }
    // A null buffer has to be accepted; there is no result to check.
    m_places.GetScheme(nullptr);
    // The last row left the shared set on place -1.
    m_places.SetPlace(0);
}

TEST_F(Places, ALaterSetReadsTheLastFoldersAndGivesTheOldSetBack)
{
    ASSERT_TRUE(m_places.SetCurrentFolder("pvx://kept:/reports"));
    ASSERT_TRUE(m_places.SetCurrentFolder("odbc://KEPT:/LIB"));
    KvlOdbcManager* before = KvlOdbcManager::Instance();
    {
        // A set made (the library loaded again) is current and has the last folders.
        auto* again = new KvlPlaceManagerSet;
        EXPECT_EQ(KvlInfoManagerSet::m_Self, again);
        CString folder;
        // A new set starts at place 0: it gives the pvx folder although the odbc one was set last.
        EXPECT_TRUE(again->GetCurrentFolder(folder));
        EXPECT_EQ(folder, "pvx://kept:/reports");
        again->SetPlace(1);
        again->GetCurrentFolder(folder);
        EXPECT_EQ(folder, "odbc://KEPT:/LIB");
        delete again;
    }
    // Deleting the later set makes the earlier one current again, along with its manager.
    EXPECT_EQ(KvlInfoManagerSet::m_Self, &m_places);
    EXPECT_EQ(KvlOdbcManager::Instance(), before);
}

} // namespace
