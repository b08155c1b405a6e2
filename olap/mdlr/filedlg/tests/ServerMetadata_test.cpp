// Published metadata on kvanalysis through the client: the root's document
// reduced to the names asked for, a file's and a folder's documents stored
// and read back, and what the server refuses without a change.
#include "FileDialogFixture.h"

#include <KvlPVXControlServerMgr.h>
#include <KvlServerManager.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using filedlgtest::FileDialogTest;

class ServerMetadata : public FileDialogTest {
protected:
    // An empty list of names is still passed as a pointer to an empty array, not as null; the
    // tests that do so expect the stored document back whole.
    static bool Get(const char* path, CString& text, std::initializer_list<const char*> names)
    {
        CStringArray asked;
        for (const char* name : names)
            asked.Add(name);
        return KvlServerManager::Instance()->GetMetadata(path, text, &asked);
    }
    static bool Update(const char* path, const char* text)
    {
        return KvlServerManager::Instance()->UpdateMetadata(path, 1, text);
    }
    static bool SignOn(const char* user, const char* password)
    {
        KvlPVXControlServer* main = KvlPVXControlServerMgr::Instance()->ServerAt("Main");
        // The running session is ended first so that the calls after this one are made as the new
        // user. Login gives 0 for success, which becomes true here.
        main->Logoff();
        return main->Login(user, password) == 0;
    }
};

TEST_F(ServerMetadata, TheRootGivesOnlyTheElementsAskedFor)
{
    CString text;
    ASSERT_TRUE(Get("pvx://Main:/", text, {"defaultlanguage", "getworldgroup"}));
    EXPECT_STREQ("<?xml version=\"1.0\"?>\n<prop><defaultlanguage>en-US</defaultlanguage>"
                 "<getworldgroup>World</getworldgroup></prop>\n",
                 text);
}

TEST_F(ServerMetadata, DocumentsOfFilesAndFoldersAreStoredAndReadBack)
{
    WriteFile("/Reports/meta.dbq", "m");
    const char* fileDocument = "<prop><title>T &amp; U</title><author>A</author></prop>";
    const char* folderDocument = "<prop><abstract>Folder</abstract></prop>";
    ASSERT_TRUE(Update("pvx://Main:/Reports/meta.dbq", fileDocument));
    ASSERT_TRUE(Update("pvx://Main:/Reports/", folderDocument));
    CString text;
    // The author was stored as well but is not asked for, so it must be missing from the answer,
    // while the ampersand in the title must come back still escaped.
    ASSERT_TRUE(Get("pvx://Main:/Reports/meta.dbq", text, {"title"}));
    EXPECT_STREQ("<prop><title>T &amp; U</title></prop>", text);
    ASSERT_TRUE(Get("pvx://Main:/Reports/", text, {"abstract"}));
    EXPECT_STREQ(folderDocument, text);
}

TEST_F(ServerMetadata, RefusedUpdatesChangeNothing)
{
    WriteFile("/Reports/kept.dbq", "k");
    ASSERT_TRUE(Update("pvx://Main:/Reports/kept.dbq", "<prop><title>Kept</title></prop>"));
    // The first four rows aim at a file that can be written, so the text alone is the cause: an
    // unclosed title, plain text, a document type with an entity, two root elements. The last
    // three send a well-formed empty prop element, so there the path is the cause.
    const char* refused[][2] = {
        {"pvx://Main:/Reports/kept.dbq", "<prop><title>Open</prop>"},
        {"pvx://Main:/Reports/kept.dbq", "no xml"},
        {"pvx://Main:/Reports/kept.dbq", "<!DOCTYPE prop [<!ENTITY x \"y\">]><prop>&x;</prop>"},
        {"pvx://Main:/Reports/kept.dbq", "<prop><title>A</title></prop><prop/>"},
        {"pvx://Main:/Reports/none.dbq", "<prop/>"},
        {"pvx://Main:/Private/secret.txt", "<prop/>"},
        {"pvx://Main:/../outside", "<prop/>"},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(Update(r[0], r[1])) << r[0] << " " << r[1];
    CString text;
    // One read covers the four bad texts, since they all aim at kept.dbq and any accepted one
    // would have replaced the title.
    ASSERT_TRUE(Get("pvx://Main:/Reports/kept.dbq", text, {}));
    EXPECT_STREQ("<prop><title>Kept</title></prop>", text);
    EXPECT_FALSE(Get("pvx://Main:/Private/secret.txt", text, {})) << "no reading without the right";
    EXPECT_FALSE(Get("pvx://Main:/Reports/none.dbq", text, {}));
}

TEST_F(ServerMetadata, AUserWithoutTheWriteRightIsRefused)
{
    WriteFile("/Reports/theirs.dbq", "t");
    ASSERT_TRUE(Update("pvx://Main:/Reports/theirs.dbq", "<prop><title>Theirs</title></prop>"));
    // The file and its title must be stored before this call and the change of user, because
    // VIEWER's update is refused afterwards. Reading still has to work under this setting, or the
    // final comparison could not be made.
    ASSERT_TRUE(KvlPVXControlServerMgr::Instance()->ServerAt("Main")->SetSecurity("/Reports/theirs.dbq", 1,
                                                                                    "*PUBLIC") == 0);
    ASSERT_TRUE(SignOn("VIEWER", "view"));
    EXPECT_FALSE(Update("pvx://Main:/Reports/theirs.dbq", "<prop><title>Mine</title></prop>"));
    CString text;
    ASSERT_TRUE(Get("pvx://Main:/Reports/theirs.dbq", text, {}));
    EXPECT_STREQ("<prop><title>Theirs</title></prop>", text);
}

} // namespace
