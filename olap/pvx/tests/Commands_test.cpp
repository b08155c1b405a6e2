// Folder, file, security and environment commands against kvanalysis: the
// records sent (against golden ones), the replies read into their places,
// the save's layouts and its question, and the rights of another user.
#include "CommandsFixture.h"

#include "KvlPVXControlServerMgr.h"

#include <mfc/KvHooks.h>

#include <fstream>
#include <map>
#include <memory>

namespace {

using pvapitest::CommandRecord;
using pvxtest::Commands;
using NameList = std::vector<std::string>;

// The rows of a listing freed when the test ends, however it ends.
struct FilesFreed {
    CPtrArray& files;
    // Runs on an early return from a failed ASSERT too. The guard is declared after its array and
    // is therefore destroyed first, while the array still exists.
    ~FilesFreed() { KvlPVXControlServer::FreeFiles(files); }
};

std::string Opened(KvlPVXControlServer& server, const char* path, CString& check)
{
    BYTE* data = nullptr;
    long length = 0;
    if (server.OpenFile(path, check, &data, length) != 0)
        return "failed";
    // OpenFile hands over an array that the caller must release with delete[]. The text is built
    // from the returned length, so it needs no terminator.
    const std::unique_ptr<BYTE[]> owned(data);
    return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
}

// bytes is taken by value because SaveFile wants a writable pointer. The 16 passed here comes back
// as the second item of the records compared below.
int Save(KvlPVXControlServer& server, const char* path, const char* check, std::string bytes, CString& reply)
{
    return server.SaveFile(path, check, reinterpret_cast<BYTE*>(bytes.data()), static_cast<long>(bytes.size()), 0,
                           reply, 16, "", "", "<prop/>");
}

TEST_F(Commands, FoldersAndFilesAreMadeListedRenamedAndDeleted)
{
    ASSERT_EQ(0, server->CreateFolder("\\Work", 1));
    // Backslashes go out as slashes. The literal is split after \x1D because the digit 1 would
    // otherwise join the hex escape.
    EXPECT_EQ(Frame91(CommandRecord(1100, 1, {{0, "/Work\x1D" "1"}})), Last91());
    EXPECT_EQ(1, server->Exists("\\Work"));

    CString check;
    ASSERT_EQ(0, Save(*server, "\\Work\\a.dbq", "", "query one", check));
    // The check text is the third item, empty here. File bytes travel in field 1 and the
    // properties in field 2.
    EXPECT_EQ(Frame91(CommandRecord(2200, 1, {{0, "/Work/a.dbq\x1D" "16\x1D\x1D" "0\x1D\x1D"}, {1, "query one"},
                                              {2, "<prop/>"}})),
              Last91());
    CString opened;
    EXPECT_EQ("query one", Opened(*server, "/Work/a.dbq", opened));
    EXPECT_STREQ(check, opened) << "the save's reply is the file's check text";

    EXPECT_EQ(0, server->Rename("\\Work\\a.dbq", "\\Work\\b.dbq"));
    EXPECT_EQ((NameList{"b.dbq"}), Names("\\Work"));
    EXPECT_EQ(0, server->Exists("\\Work\\a.dbq"));
    // The folder still holds b.dbq, so the delete covers its contents.
    EXPECT_EQ(0, server->Delete("\\Work"));
    EXPECT_EQ(0, server->Exists("\\Work"));
    EXPECT_EQ((NameList{"failed"}), Names("\\Work"));
    // The single box belongs to the failed listing; asking whether a missing path exists shows
    // none.
    ASSERT_EQ(1u, boxes.size()) << "the stand-in's refusal is shown";
    EXPECT_NE(std::string::npos, boxes[0].text.find("[MSG_ID_NOTFOUND] No folder /Work")) << boxes[0].text;
}

TEST_F(Commands, ListingRowsCarryTheirFolderAndColumnsByVersion)
{
    CPtrArray files;
    const FilesFreed freed{files};
    ASSERT_EQ(0, server->ListFolders("\\Reports", "*.*", files));
    EXPECT_EQ(Frame91(CommandRecord(1000, 2, {{0, "/Reports\x1D*.*"}})), Last91());
    ASSERT_EQ(3, files.GetSize());
    for (int i = 0; i < files.GetSize(); ++i) {
        const auto* file = static_cast<KvlServerFile*>(files[i]);
        // The row keeps the path as the caller wrote it, with a backslash, although the request
        // carried a slash.
        EXPECT_STREQ("\\Reports", file->Path()) << "row " << i << " inherits its field's path";
        EXPECT_TRUE(file->IsFile());
        EXPECT_TRUE(file->CanRead() && file->CanWrite());
        EXPECT_FALSE(file->FileSize().IsEmpty());
        EXPECT_NE(file->LastModified(), file->LastModifiedStr()) << "shown in the locale's form";
    }
    EXPECT_STREQ(".pdf", static_cast<KvlServerFile*>(files[0])->FileExtension());
    // Frees the rows and empties the array, so the guard's own call at the end finds nothing left
    // to free.
    KvlPVXControlServer::FreeFiles(files);
    EXPECT_EQ(0, files.GetSize());

    // The request's version number changes between these two releases: 4.0 sends 1 and 4.01 sends
    // 2.
    for (const auto& [version, request] : {std::pair{"4.0", 1u}, std::pair{"4.01", 2u}}) {
        LoginAt(version);
        ASSERT_EQ(0, server->ListFolders("/", "*.*", files));
        EXPECT_EQ(Frame91(CommandRecord(1000, request, {{0, "/\x1D*.*"}})), Last91()) << version;
        const auto* models = static_cast<KvlServerFile*>(files[0]);
        EXPECT_STREQ("Models", models->Name());
        EXPECT_TRUE(models->IsFolder());
        // Each pass reuses the array, so its rows are released before the next listing fills it.
        KvlPVXControlServer::FreeFiles(files);
    }
}

// A listed entry's access is what is set for it, else its folder's.
TEST_F(Commands, ListedAccessIsTheEntrysOwnElseItsFolders)
{
    // ADMIN makes the folders, so the other user sees the access given to the public and not an
    // owner's.
    LoginAt("4.5.21", "ADMIN", "admin");
    ASSERT_EQ(0, server->CreateFolder("/ReadOnly", 1));
    ASSERT_EQ(0, server->CreateFolder("/ReadOnly/Closed", 0));
    // Written straight to disk, the file has no access set for it and must take the "r-" of its
    // folder.
    std::ofstream(pvapitest::Server().Folder() + "/files/ReadOnly/inherits.dbq") << "q";
    LoginAt("4.5.21");
    // Name to "rw", "r-" or "--", for the names asked about.
    const auto access = [this](const char* folder, std::initializer_list<const char*> names) {
        CPtrArray files;
        const FilesFreed freed{files};
        std::map<std::string, std::string> found;
        EXPECT_EQ(0, server->ListFolders(folder, "*.*", files)) << folder;
        for (int i = 0; i < files.GetSize(); ++i) {
            const auto* file = static_cast<KvlServerFile*>(files[i]);
            found[static_cast<const char*>(file->Name())] = std::string(file->CanRead() ? "r" : "-") + (file->CanWrite() ? "w" : "-");
        }
        std::vector<std::string> rows;
        // A name missing from the listing gives an empty access after the space, which fails the
        // comparison by name.
        for (const char* name : names)
            rows.push_back(std::string(name) + " " + found[name]);
        return rows;
    };
    // An entry without any access is still listed, as "Private --" shows.
    EXPECT_EQ((std::vector<std::string>{"Models rw", "Private --", "ReadOnly r-", "Reports rw"}),
              access("/", {"Models", "Private", "ReadOnly", "Reports"}));
    EXPECT_EQ((std::vector<std::string>{"Closed --", "inherits.dbq r-"}), access("/ReadOnly", {"Closed", "inherits.dbq"}));
    // The checks ran as a user who can at most read here, so ADMIN returns to remove what it made.
    LoginAt("4.5.21", "ADMIN", "admin");
    EXPECT_EQ(0, server->Delete("/ReadOnly/inherits.dbq"));
    EXPECT_EQ(0, server->Delete("/ReadOnly/Closed"));
    EXPECT_EQ(0, server->Delete("/ReadOnly"));
}

TEST_F(Commands, SecurityIsSetAndReadForPublic)
{
    ASSERT_EQ(0, server->CreateFolder("/Shared", 0));
    // Code 3 is read and write, 1 is read and 0 is neither. Ending on 0 leaves the folder closed
    // to the public for the owner check below.
    for (long code : {3L, 1L, 0L}) {
        ASSERT_EQ(0, server->SetSecurity("\\Shared", code, "*PUBLIC"));
        // Starts at a value outside the three codes, so a call that succeeds without storing a
        // result is noticed.
        KvlServerFileSecurity read = -5;
        ASSERT_EQ(0, server->GetSecurity(read, "\\Shared", "*PUBLIC"));
        EXPECT_EQ(code, read);
    }
    EXPECT_EQ(Frame91(CommandRecord(1500, 1, {{0, "/Shared\x1D*PUBLIC"}})), Last91());
    KvlServerFileSecurity own = 0;
    // A null user asks about the logged-in one, whose name goes into the record.
    ASSERT_EQ(0, server->GetSecurity(own, "/Shared", nullptr));
    EXPECT_EQ(Frame91(CommandRecord(1500, 1, {{0, "/Shared\x1D" "DEMO"}})), Last91());
    EXPECT_EQ(3, own) << "the owner keeps both";
    EXPECT_EQ(0, server->Delete("/Shared"));
}

TEST_F(Commands, SavesTakeTheLayoutOfTheServersVersionText)
{
    // 4.10 compares below 4.5.21 as text: servers read what this client sends.
    for (const char* version : {"4.4", "4.10"}) {
        LoginAt(version);
        CString check;
        ASSERT_EQ(0, Save(*server, "/Reports/old.dbq", "0", "old", check)) << version;
        // In this layout the properties are the last item of field 0 and no field 2 is sent. The
        // check text "0" is the third item.
        EXPECT_EQ(Frame91(CommandRecord(2200, 1, {{0, "/Reports/old.dbq\x1D" "16\x1D" "0\x1D" "0\x1D\x1D\x1D<prop/>"},
                                                  {1, "old"}})),
                  Last91());
    }
    // The second pass saves over the first one's file, yet "0" as check text keeps the server from
    // asking.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Commands, TheOverwriteQuestionIsAskedOnceAndAnsweredByTheUser)
{
    CString check;
    ASSERT_EQ(0, Save(*server, "/Reports/asked.dbq", "", "first", check));
    answer = IDNO;
    CString reply = "kept";
    // Answering No returns 1 and leaves the reply text as it was, so a caller keeps its earlier
    // check text.
    EXPECT_EQ(1, Save(*server, "/Reports/asked.dbq", "", "second", reply));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(unsigned(MB_YESNO | MB_ICONQUESTION), boxes[0].type);
    EXPECT_EQ("[KVANALYSIS][MSG_ID_OVERWRITE] The file exists. Replace it?\r\n", boxes[0].text);
    EXPECT_STREQ("kept", reply);

    // The refused save changed nothing, so the check text from the first save still matches the
    // file.
    ASSERT_EQ(0, Save(*server, "/Reports/asked.dbq", check, "third", reply)) << "an unchanged file is not asked about";
    EXPECT_EQ(1u, boxes.size());
    answer = IDYES;
    // The third save stored its new check text in reply; check still has the first one and is
    // stale by now.
    ASSERT_EQ(0, Save(*server, "/Reports/asked.dbq", check, "fourth", reply)) << "a stale check is asked about";
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ("[KVANALYSIS][MSG_ID_FILEMODIFIED] The file was changed since it was opened. Replace it?\r\n",
              boxes[1].text);
    CString opened;
    EXPECT_EQ("fourth", Opened(*server, "/Reports/asked.dbq", opened));

    // A server that asks again after "0" fails the save after one retry.
    LoginAt("4.5.21 --fault ask-again");
    // Yes to the question sends the save again with "0". The server's second question is then
    // shown as information and the save returns 1, which adds two boxes to the two before.
    EXPECT_EQ(1, Save(*server, "/Reports/asked.dbq", "", "fifth", reply));
    ASSERT_EQ(4u, boxes.size());
    EXPECT_EQ(unsigned(MB_ICONINFORMATION), boxes[3].type) << "the repeated question is only shown";
}

TEST_F(Commands, EnvironmentIsTheLoggedInUsersOwn)
{
    EXPECT_STREQ("4.5.21", server->GetEnvInfo("VERSION"));
    EXPECT_STREQ("1", server->GetEnvInfo("CRT_SQ"));
    EXPECT_EQ(Frame91(CommandRecord(1700, 1, {{0, "DEMO"}})), Last91());
    // The second value must come from what was already read, so the count of received frames stays
    // the same.
    const size_t frames = pvapitest::Server().Frames().size();
    EXPECT_STREQ("1", server->GetEnvInfo("CRT_MOD"));
    EXPECT_EQ(frames, pvapitest::Server().Frames().size()) << "read once per session's user";

    // A new login means a new connection object, so VIEWER's values are read afresh and DEMO's
    // cannot linger.
    LoginAt("4.5.21", "VIEWER", "view");
    EXPECT_STREQ("0", server->GetEnvInfo("CRT_SQ"));
    CString check;
    EXPECT_NE(0, Save(*server, "/Reports/viewer.dbq", "", "x", check)) << "the stand-in refuses a user without CRT_SQ";
    EXPECT_EQ(0, server->Exists("/Reports/viewer.dbq"));
}

TEST_F(Commands, ItemsHoldingTheSeparatorAreNeverSent)
{
    const size_t frames = pvapitest::Server().Frames().size();
    CString check;
    // \x1D separates items within a field, so this name would arrive as the folder "/a" followed
    // by an access item "3".
    EXPECT_EQ(-1, server->CreateFolder("/a\x1D" "3", 1));
    EXPECT_EQ(-1, server->Rename("/Reports/q1.pdf", "/x\x1D" "y"));
    EXPECT_EQ(-1, server->SetSecurity("/Reports", 3, "*PUBLIC\x1D" "x"));
    EXPECT_EQ(-1, Save(*server, "/Reports/s.dbq", "c\x1D" "0", "x", check));
    CMapStringToString schedule, variables;
    schedule.SetAt("FREQ", "*ONCE\x1D" "x");
    CString name;
    EXPECT_EQ(-1, server->AddScheduleInstance(name, schedule, variables, ""));
    // The save has to know the server's version before it can lay out its record, so its
    // environment request goes out before the check text is refused. The other calls send nothing.
    EXPECT_EQ(frames + 1, pvapitest::Server().Frames().size()) << "only the save's environment was asked";
}

TEST_F(Commands, LyingRepliesFailWithTheirOutputsUntouched)
{
    // Lies inside the record fail in the decoder, framing faults in the client library.
    for (const auto& [lie, result] : {std::pair{"record-count", -1}, std::pair{"record-field", -1},
                                      std::pair{"record-code", -1}, std::pair{"code", 10005},
                                      std::pair{"item", 10005}, std::pair{"fields", 10005}}) {
        // The greeting, CN, LI, then the environment: the listing is reply 5.
        LoginAt((std::string("4.5.21 --fault ") + lie + " --reply 5").c_str());
        // Reading the environment here makes it reply 4, so the fault planned for reply 5 meets
        // the listing.
        ASSERT_FALSE(server->GetEnvInfo("VERSION").IsEmpty());
        CPtrArray files;
        const FilesFreed freed{files};
        EXPECT_EQ(result, server->ListFolders("/Reports", "*.*", files)) << lie;
        // Rows decoded before the fault was found must not reach the caller.
        EXPECT_EQ(0, files.GetSize()) << lie;
    }
}

} // namespace

namespace {

// Schedule and metadata records as sent; the stand-in refuses a schedule
// without its keys (a warning) and answers the root's metadata.
TEST_F(Commands, ScheduleAndMetadataRecordsAreSentInTheServersLayout)
{
    CMapStringToString schedule, variables;
    schedule.SetAt("FREQ", "*ONCE");
    variables.SetAt("REGION", "'N','S'");
    CString name = "unchanged";
    EXPECT_EQ(30, server->AddScheduleInstance(name, schedule, variables, "<prop/>"));
    // Each group of pairs is preceded by its count: "1", FREQ, *ONCE, then "1", REGION and its
    // value. The quoted list 'N','S' stays one item, as commas do not separate items.
    EXPECT_EQ(Frame91(CommandRecord(3100, 1, {{0, "1\x1D" "FREQ\x1D*ONCE\x1D" "1\x1DREGION\x1D'N','S'"}, {2, "<prop/>"}})),
              Last91());
    EXPECT_STREQ("unchanged", name);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(unsigned(MB_ICONWARNING), boxes[0].type);

    CStringArray names;
    names.Add("allgroups");
    names.Add("getworldgroup");
    CString text;
    // The result is not checked, because the record sent is what matters here.
    server->GetMetadata("/Reports", text, names);
    EXPECT_EQ(Frame91(CommandRecord(4200, 1, {{0, "/Reports\x1D" "allgroups\x1Dgetworldgroup"}})), Last91());
    CString root;
    // Without names from the caller, the root request sends its own set of five.
    EXPECT_TRUE(server->GetRootMetadata(root, nullptr));
    EXPECT_EQ(Frame91(CommandRecord(4200, 1, {{0, "/\x1Dgettemplatelist\x1D" "allgroups\x1Dgetsystemkeywords\x1D"
                                                  "defaultlanguage\x1Dgetworldgroup"}})),
              Last91());

    LoginAt("4.4");
    server->UpdateMetadata("/Reports/q1.pdf", 1, "<prop/>");
    // For this version the properties are the third item of field 0, as in the older save layout.
    EXPECT_EQ(Frame91(CommandRecord(4300, 1, {{0, "/Reports/q1.pdf\x1D" "1\x1D<prop/>"}})), Last91());
    CPtrList hosts;
    server->ListScheduleHosts("", hosts);
    // An empty argument still sends field 0, with nothing in it.
    EXPECT_EQ(Frame91(CommandRecord(3600, 1, {{0, ""}})), Last91());
    EXPECT_EQ(0, hosts.GetCount());
}

} // namespace
