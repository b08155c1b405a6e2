/*
 * Checks how a program picks its language library, and the version, language and edition look-ups
 * around it. The ResourceChoice tests copy small prepared libraries into a temporary folder under
 * the names the search expects and then call SetResourceHandle. String 1 of each library holds its
 * version, so Loaded can tell which one was picked.
 */
#include "KvOemDll.h"
#include "KvResourceModule.h"
#include "KvTranslation.h"
#include "TestApp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A folder holding the given language libraries, made the program's
// resource folder for the test.
class ResourceChoice : public ::testing::Test {
protected:
  QTemporaryDir folder;
  void SetUp() override {
    // The libraries are looked for in the help file's folder, so naming a help file there is
    // enough to redirect the search.
    KvTestApp()->SetHelpFileName((folder.path() + "/test.hlp").toUtf8().constData(), TRUE);
    KvTranslation::SetExplicitLanguageInRegistry("DEU");
    KvTakeMessageBoxes();
  }
  void TearDown() override {
    // The library is let go here, before the fixture's temporary folder is removed with the
    // fixture.
    KvTranslation::FreeResourceHandle();
    KvTestApp()->WriteProfileString("International", "ExplicitResourceDll", nullptr);
    KvTestApp()->SetHelpFileName("KVAPP_tests.hlp", FALSE);
  }
  void Place(const char* version, const char* name) {
    // The dots become underscores: "4.50.0" copies kvtest_lang_4_50_0.so. The name it gets in the
    // folder is independent of its version, so a test can pair them freely.
    const QString source = KvTestBinFolder() + "/kvtest_lang_" + QString(version).replace('.', '_') + ".so";
    ASSERT_TRUE(QFile::copy(source, folder.path() + "/" + name)) << source.toStdString();
  }
  // The version marker of the loaded library, or "none".
  static QString Loaded() {
    QString marker = "none";
    if (KvResourceModule* module = KvTranslation::GetResourceHandle()) module->FindString(1, marker);
    return marker;
  }
};

TEST_F(ResourceChoice, LanguageLibraryWithMatchingVersionWins) {
  // Both versions match the program's 4.500.60, so the language set in SetUp decides and the
  // English library is passed over.
  Place("4.50.0", "KVT32DEU.so");
  Place("4.5.3", "KVT32ENU.so");
  EXPECT_EQ(0, KvTranslation::SetResourceHandle("T"));
  EXPECT_EQ("4.50.0", Loaded());
  // The loaded library answers the program's string requests first.
  CString text;
  EXPECT_TRUE(text.LoadString(1));
  EXPECT_STREQ("4.50.0", text);
  EXPECT_TRUE(KvTakeMessageBoxes().empty());
}

TEST_F(ResourceChoice, EnglishLibraryWhenTheLanguageOneDoesNotMatch) {
  // 4.40.0 does not match the program, so the search goes on to the English library.
  Place("4.40.0", "KVT32DEU.so");
  Place("4.5.3", "KVT32ENU.so");
  EXPECT_EQ(0, KvTranslation::SetResourceHandle("T"));
  EXPECT_EQ("4.5.3", Loaded());
}

TEST_F(ResourceChoice, NoMatchingVersionStopsTheProgram) {
  Place("4.40.0", "KVT32DEU.so");
  Place("3.50.0", "KVT32ENU.so");
  // A result of 1 tells the program to stop. Neither library stays loaded, and the single message
  // gives the program's version and that of the English library.
  EXPECT_EQ(1, KvTranslation::SetResourceHandle("T"));
  EXPECT_EQ("none", Loaded());
  const auto boxes = KvTakeMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_TRUE(boxes[0].startsWith("Could not find a resource .DLL with a version number corresponding"));
  EXPECT_TRUE(boxes[0].contains("Version:  4.500.60")) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].contains(folder.path() + "/KVT32ENU.so,\nVersion:  3.50.0"));
}

TEST_F(ResourceChoice, NoLibraryAtAllStopsTheProgram) {
  EXPECT_EQ(1, KvTranslation::SetResourceHandle("T"));
  EXPECT_EQ(1u, KvTakeMessageBoxes().size());
}

TEST_F(ResourceChoice, ExplicitLibraryIsTakenWithoutVersionTest) {
  // The test above refuses version 3.50.0; here it is taken, because the profile names the file
  // outright.
  Place("3.50.0", "mine.so");
  Place("4.5.3", "KVT32ENU.so");
  const QString mine = folder.path() + "/mine.so";
  KvTestApp()->WriteProfileString("International", "ExplicitResourceDll", mine.toUtf8().constData());
  EXPECT_EQ(0, KvTranslation::SetResourceHandle("T"));
  EXPECT_EQ("3.50.0", Loaded());
  // Unloads the named library, so that the next call makes a new choice and its file can be
  // removed.
  KvTranslation::FreeResourceHandle();
  // A named library that is not there falls back to the language search.
  ASSERT_TRUE(QFile::remove(mine));
  EXPECT_EQ(0, KvTranslation::SetResourceHandle("T"));
  EXPECT_EQ("4.5.3", Loaded());
}

TEST_F(ResourceChoice, LanguagesBesideTheProgram) {
  Place("4.50.0", "KVT32DEU.so");
  Place("4.5.3", "KVT32ENU.so");
  Place("4.5.3", "KVT32XYZ.so");  // no such language: left out
  Place("4.5.3", "KVA32FRA.so");  // another program's
  CStringArray names, ids;
  EXPECT_TRUE(KvTranslation::RetrieveLanguages("T", names, ids));
  ASSERT_EQ(2, ids.GetSize());
  EXPECT_STREQ("DEU", ids[0]);
  EXPECT_STREQ("German (Germany)", names[0]);
  EXPECT_STREQ("ENU", ids[1]);
  CStringArray none, noIds;
  // No file in the folder belongs to a program "Z", and an empty result is reported as FALSE.
  EXPECT_FALSE(KvTranslation::RetrieveLanguages("Z", none, noIds));
}

TEST(Translation, VersionTexts) {
  KvTestApp();
  EXPECT_STREQ("4.5.0", KvTranslation::GetVersionFromWords(4, 5, 0));
  const CString exe = KvlGetModuleFileName();
  EXPECT_STREQ("4.500.60", KvTranslation::GetProgramFileRelease(exe));
  EXPECT_STREQ("4.500.60", KvTranslation::GetProgramFileVersion(exe, KvTranslation::kProductVersion));
  // An unknown item and a missing file both give an empty text.
  EXPECT_STREQ("", KvTranslation::GetProgramFileVersion(exe, "\\NoSuchItem"));
  EXPECT_STREQ("", KvTranslation::GetProgramFileVersion("/nonexistent", KvTranslation::kProductVersion));
  // The 9s are markers that show whether a failed call writes to its results.
  WORD p[4] = {9, 9, 9, 9}, f[4] = {9, 9, 9, 9};
  EXPECT_FALSE(KvTranslation::GetProgramFileVersions("/nonexistent", p[0], p[1], p[2], p[3], f[0], f[1], f[2], f[3]));
  EXPECT_EQ(9, p[0]);  // untouched
}

TEST(Translation, LanguageAndEditionSettings) {
  KvTestApp();
  EXPECT_TRUE(KvTranslation::SetExplicitLanguageInRegistry("FRA"));
  // Three letters and the terminating null.
  char language[4];
  EXPECT_TRUE(KvOemDll::GetExplicitLanguageFromRegistry(language));
  EXPECT_STREQ("FRA", language);
  CString name;
  // The code is found whatever its case: "fra" is listed as FRA.
  EXPECT_TRUE(KvTranslation::FindLanguageName("fra", name));
  EXPECT_STREQ("French (France)", name);
  EXPECT_FALSE(KvTranslation::FindLanguageName("XYZ", name));
  // Starts at 0 to show that 1000 is filled in as the default even though the call returns FALSE.
  DWORD id = 0;
  EXPECT_FALSE(KvTranslation::GetOemIdFromRegistry(id));
  EXPECT_EQ(1000u, id);
}

}  // namespace
