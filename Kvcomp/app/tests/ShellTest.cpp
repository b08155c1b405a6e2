/*
 * Exercises the application object's shell services: window placements, the help and out-of-memory
 * messages, the profile, the recent file list and run-time class data. The tests share the one
 * object that KvTestApp returns, so a test that changes the profile name, the show command or the
 * message box answer sets a plain value again at its end. Messages are not seen on screen but
 * collected, and a test reads them with KvTakeMessageBoxes, which also empties the collection.
 */
#include "KvlShowCommonHelp.h"
#include "KvlWindowPlacement.h"
#include "KvlRecentFileList.h"
#include "KvlWinApp.h"
#include "TestApp.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, RoundTripThroughTheProfile) {
  KvTestApp();
  // The fields are length, flags, show command, minimised position, maximised position and normal
  // rectangle. The stored text leaves out the length and keeps the other ten numbers in this
  // order.
  WINDOWPLACEMENT written = {sizeof(WINDOWPLACEMENT), 2, 3, {-1, -1}, {-4, -8}, {10, 20, 610, 420}};
  ASSERT_TRUE(KvlWriteWindowPlacement(&written, "Frame", "Settings"));
  EXPECT_STREQ("2,3,-1,-1,-4,-8,10,20,610,420", KvTestApp()->GetProfileString("Settings", "Frame"));
  WINDOWPLACEMENT read = {};
  ASSERT_TRUE(KvlReadWindowPlacement(&read, "Frame", "Settings"));
  // The length is not part of the text, so the reader has to fill it in; it was 0 before the call.
  EXPECT_EQ(sizeof(WINDOWPLACEMENT), read.length);
  EXPECT_EQ(610, read.rcNormalPosition.right);
  EXPECT_EQ(-8, read.ptMaxPosition.y);
}

TEST(WindowPlacement, MalformedTextsAreNotApplied) {
  KvTestApp();
  // A good text has exactly ten numbers. These have none, nine, a tenth that is no number, eleven,
  // and no number at all.
  for (const char* text : {"", "1,1,0,0,0,0,10,20,30", "1,1,0,0,0,0,10,20,30,x", "1,1,0,0,0,0,10,20,30,40,50",
                           "garbage"}) {
    KvTestApp()->WriteProfileString("Settings", "Bad", text);
    WINDOWPLACEMENT read = {};
    // 77 is a marker: it must still be there after the call, since a refused text may not change
    // the caller's structure.
    read.showCmd = 77;
    EXPECT_FALSE(KvlReadWindowPlacement(&read, "Bad", "Settings")) << text;
    EXPECT_EQ(77u, read.showCmd) << text;
  }
}

TEST(WindowPlacement, MaximisedFrameMakesTheProgramStartMaximised) {
  KvlWinApp* app = KvTestApp();
  QWidget frame;
  frame.setGeometry(30, 40, 300, 200);
  frame.showMaximized();
  KvlSaveWindowRestoreState(&frame, "Main", "Settings");
  WINDOWPLACEMENT read = {};
  ASSERT_TRUE(KvlReadWindowPlacement(&read, "Main", "Settings"));
  EXPECT_EQ(UINT(WPF_RESTORETOMAXIMIZED), read.flags & WPF_RESTORETOMAXIMIZED);
  EXPECT_EQ(-1, read.ptMinPosition.x);

  QWidget restored;
  // Starts from the normal state, so that a maximised command can come only from KvlRestoreFrame.
  app->m_nCmdShow = SW_SHOWNORMAL;
  KvlRestoreFrame(&restored, "Main", "Settings");
  EXPECT_EQ(SW_SHOWMAXIMIZED, app->m_nCmdShow);
  EXPECT_FALSE(restored.isVisible());  // the program shows it
  app->m_nCmdShow = SW_SHOWNORMAL;
}

TEST(CommonHelp, HelpFileFollowsTheProgramName) {
  struct Case {
    const char* program;
    const char* file;
  };
  // An ending such as .EXE or .bin is replaced by .hlp, and a name without one gets it added.
  // kvrx32 and pivora have file names of their own; the match minds case, as KVRX32 keeps its
  // name.
  for (const Case& c : {Case{"/opt/kv/ABC.EXE", "/opt/kv/ABC.hlp"}, Case{"/opt/kv/kvrx32", "/opt/kv/Kvrx.hlp"},
                        Case{"/opt/kv/pivora.bin", "/opt/kv/Pivora.hlp"}, Case{"/opt/kv/TRBMGR", "/opt/kv/TRBMGR.hlp"},
                        Case{"/opt/kv/KVRX32", "/opt/kv/KVRX32.hlp"}}) {
    CString file, window;
    KvlCommonHelpFile(c.program, file, window);
    EXPECT_STREQ(c.file, file) << c.program;
    EXPECT_STREQ("bigwin", window);
  }
}

// No help file is installed: the message names the file and says so, rather
// than that help failed to launch.
TEST(CommonHelp, MissingHelpFileIsAMessageThatNoHelpIsInstalled) {
  KvTestApp();
  // Drops boxes left by earlier tests, so that the count below covers this one call.
  KvTakeMessageBoxes();
  KvlShowCommonHelp(nullptr, 5);
  const auto boxes = KvTakeMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  CString file, window;
  KvlCommonHelpFile(KvlGetModuleFileName(), file, window);
  EXPECT_EQ("No help is installed: the help file " + QString::fromUtf8(static_cast<const char*>(file)) + " is not there.", boxes[0]);
}

TEST(OutOfMemory, RetryReturnsAndCancelEndsTheProcess) {
  KvTestApp();
  KvSetMessageBoxAnswer(IDRETRY);
  KvlWinApp::OutOfMemory();  // returns, so the allocation is tried again
  const auto boxes = KvTakeMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_TRUE(boxes[0].startsWith("There is not enough memory"));
  KvSetMessageBoxAnswer(IDCANCEL);
  // The statement runs in a child process, so its exit with code 1 does not end the test program.
  // The answer has to be set beforehand for the call to find it.
  EXPECT_EXIT(KvlWinApp::OutOfMemory(), ::testing::ExitedWithCode(1), "");
  KvSetMessageBoxAnswer(IDOK);
}

TEST(Profile, ProgramProfileUnderItsOwnKey) {
  KvlWinApp* app = KvTestApp();
  app->SetProfileName("KVADMIN.INI");
  EXPECT_TRUE(app->WriteProfileInt("CacheSettings", "MaxSize", 5));
  EXPECT_EQ(5u, app->GetProfileInt("CacheSettings", "MaxSize", 0));
  EXPECT_TRUE(app->RemoveProfileEntry("CacheSettings", "MaxSize"));
  // The second removal finds no entry and says so; the read after it then yields its default, 9,
  // and not the old 5.
  EXPECT_FALSE(app->RemoveProfileEntry("CacheSettings", "MaxSize"));
  EXPECT_EQ(9u, app->GetProfileInt("CacheSettings", "MaxSize", 9));
  app->WriteProfileInt("CacheSettings", "MinSize", 5);
  app->WriteProfileString("CacheSettings", "Folder", "/var/cache/kv");
  CMapStringToString values;
  // This entry must be gone after the read, which shows that the map is emptied before it is
  // filled. The count of 2 is MinSize and Folder, as MaxSize was removed above.
  values.SetAt("stale", "x");
  EXPECT_TRUE(app->ReadProfileSection("CacheSettings", values));
  EXPECT_EQ(2, values.GetCount());
  CString value;
  EXPECT_TRUE(values.Lookup("MinSize", value));
  // An integer is kept as text, so 5 comes back as the string "5".
  EXPECT_STREQ("5", value);
  EXPECT_FALSE(values.Lookup("stale", value));
  CString path;
  app->GetAppPath(path);
  EXPECT_TRUE(path.GetLength() > 0 && path[path.GetLength() - 1] == '/');
  app->SetProfileName("");
}

// The list's entries as the profile keeps them, File1 first.
std::vector<std::string> StoredRecentFiles(KvlWinApp* app) {
  std::vector<std::string> names;
  // The default "-" tells an entry that is missing from the profile from one that is there.
  for (const char* entry : {"File1", "File2", "File3"})
    names.push_back(static_cast<LPCTSTR>(app->GetProfileString("Recent File List", entry, "-")));
  return names;
}

TEST(RecentFiles, KeptInTheProfileAndAnEntryThatDoesNotOpenLeavesIt) {
  KvlWinApp* app = KvTestApp();
  app->SetProfileName("RecentApp");
  app->AddToRecentFileList("before the list");  // nothing to add to yet
  // The entries must go before LoadStdProfileSettings reads them, so that the list starts empty.
  for (const char* entry : {"File1", "File2", "File3"}) app->RemoveProfileEntry("Recent File List", entry);
  app->LoadStdProfileSettings(3);
  for (const char* name : {"Alpha", "Beta", "Gamma"}) app->AddToRecentFileList(name);
  app->AddToRecentFileList("");
  // The newest name goes to the front. The empty name was not added, or it would have pushed Alpha
  // out of the three places.
  EXPECT_EQ(StoredRecentFiles(app), (std::vector<std::string>{"Gamma", "Beta", "Alpha"}));

  const UINT first = KvlWinApp::ID_FILE_MRU_FILE1;
  // The result is 1 for an entry in use, 0 for an unused place in the list, and -1 for an id
  // outside it. With three places the valid ids are first to first + 2.
  EXPECT_EQ(app->OnUpdateRecentFile(first + 2), 1);
  EXPECT_EQ(app->OnUpdateRecentFile(first + 3), -1);
  EXPECT_EQ(app->OnUpdateRecentFile(first - 1), -1);
  // A program without documents opens none: the entry goes, the rest close up.
  EXPECT_TRUE(app->OnOpenRecentFile(first + 1));
  // Beta stood at first + 1. Alpha moves from File3 to File2, and File3 is taken out of the
  // profile.
  EXPECT_EQ(StoredRecentFiles(app), (std::vector<std::string>{"Gamma", "Alpha", "-"}));
  EXPECT_EQ(app->OnUpdateRecentFile(first + 2), 0);
  EXPECT_TRUE(app->OnOpenRecentFile(first + 2));  // an unused entry's command does nothing
  EXPECT_FALSE(app->OnOpenRecentFile(first + 3));

  // A new start reads the list back.
  app->LoadStdProfileSettings(3);
  ASSERT_NE(app->GetRecentFileList(), nullptr);
  EXPECT_EQ((*app->GetRecentFileList())[0], CString("Gamma"));
  EXPECT_EQ((*app->GetRecentFileList())[1], CString("Alpha"));
  app->SetProfileName("");
}

TEST(Shell, ApplicationKnowsItsRunTimeClass) {
  CObject* app = KvTestApp();
  EXPECT_TRUE(app->IsKindOf(RUNTIME_CLASS(KvlWinApp)));
  EXPECT_TRUE(app->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(app->IsKindOf(RUNTIME_CLASS(CFile)));
  EXPECT_STREQ("KvlWinApp", app->GetRuntimeClass()->m_lpszClassName);
  // Pointers are compared here, so the look-up by name has to find the very object the macro
  // gives.
  EXPECT_EQ(RUNTIME_CLASS(KvlWinApp), CRuntimeClass::FromName("KvlWinApp"));
}

}  // namespace
