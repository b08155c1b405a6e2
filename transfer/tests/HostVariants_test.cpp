// The editor on stand-ins that differ from the usual one, a suite each (CTest
// runs each suite alone, with its own stand-in): servers too old or of no
// readable version, host libraries that are no system names, the procedure
// of the relational database directory refused, remote databases in the
// directory, the SQLite source mapped as the demo's; and the messages of a
// refused start shown as they are.
#include "CMainFrame.h"
#include "HostTransfer.h"
#include "TransferSettings.h"
#include "VerifyDataSource.h"

#include <KvlMessageBox.h>
#include <mfc/KvHooks.h>

#include <QMessageBox>


using namespace TransferSettings;

namespace {

// Starting against a server older than the program.
class OldServer : public HostTransfer {
protected:
  static void SetUpTestSuite() { StartStandIn({"--host-version", "3.10"}); }
};

const std::vector<QString> kTooOld = {"Unable to connect to Kestrova Server version  3.10.\r\nThis version of Ostrane "
                                      "4.00  requires Kestrova Server version 4.00 or Greater.    ",
                                      "A control server must be specified before using Ostrane."};

TEST_F(OldServer, IsRefusedAndTheEditorRunsWithoutAControlServer) {
  ASSERT_TRUE(StartConnected());
  EXPECT_EQ(TakeMessages(), kTooOld);
  EXPECT_EQ(m_app->GetControlConnection(), nullptr);
  EXPECT_EQ(m_app->MainFrame()->windowTitle(), "Ostrane");
}

// The refusal as the user sees it, for a picture.
TEST_F(OldServer, ShowsItsMessageInABox) {
  KvSetMessageBoxHandler(&KvlShowMessageBox);
  std::vector<QString> shown;
  ModalAnswers close([&shown](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    if (box == nullptr) return;
    shown.push_back(box->text());
    if (shown.size() == 1) SaveWindowPicture(box, "message_61470");
    box->accept();
  });
  EXPECT_TRUE(StartConnected());
  EXPECT_EQ(shown, kTooOld);
}

class UnreadableVersion : public HostTransfer {
protected:
  static void SetUpTestSuite() { StartStandIn({"--host-version", "abc"}); }
};

TEST_F(UnreadableVersion, IsRefused) {
  ASSERT_TRUE(StartConnected());
  EXPECT_EQ(m_app->GetControlConnection(), nullptr);
  const std::vector<QString> shown = TakeMessages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].startsWith("Unable to connect to Kestrova Server version  abc.")) << shown[0].toStdString();
}

class NoVersion : public HostTransfer {
protected:
  static void SetUpTestSuite() { StartStandIn({"--host-version", ""}); }
};

TEST_F(NoVersion, IsRefused) {
  ASSERT_TRUE(StartConnected());
  EXPECT_EQ(m_app->GetControlConnection(), nullptr);
  const std::vector<QString> shown = TakeMessages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].startsWith("Unable to connect to Kestrova Server version  .")) << shown[0].toStdString();
}

// A host library that is no system name is logged and not sent; the
// connection goes on.
class HostileLibrary : public HostTransfer {
protected:
  static void SetUpTestSuite() { StartStandIn({"--host-library", "A'B; DROP TABLE OBINST"}); }
};

class LongLibrary : public HostTransfer {
protected:
  static void SetUpTestSuite() { StartStandIn({"--host-library", std::string(40, 'L')}); }
};

TEST_F(HostileLibrary, IsLoggedNotSent) {
  m_app->WriteProfileString(kPreferences, kLogMessages, "Yes");
  m_app->WriteProfileString(kPreferences, kLogFile, (s_folder + "/run.log").c_str());
  ASSERT_TRUE(StartConnected());
  EXPECT_NE(m_app->GetControlConnection(), nullptr);
  EXPECT_TRUE(TakeMessages().empty());
  Exit();
  m_app->WriteProfileString(kPreferences, kLogMessages, "No");
  EXPECT_EQ(ReadTextFile(s_folder + "/values.txt").find("CURLIB"), std::string::npos);
  EXPECT_NE(ReadTextFile(s_folder + "/run.log").find("ERROR: the host library A'B; DROP TABLE OBINST is not a system "
                                                 "name; the current library was not set.\n"),
            std::string::npos);
  EXPECT_TRUE(RunOnHost("SELECT COUNT(*) FROM KESTROVA.OBINST"));
}

TEST_F(LongLibrary, IsLoggedNotSent) {
  m_app->WriteProfileString(kPreferences, kLogMessages, "Yes");
  m_app->WriteProfileString(kPreferences, kLogFile, (s_folder + "/run.log").c_str());
  ASSERT_TRUE(StartConnected());
  EXPECT_NE(m_app->GetControlConnection(), nullptr);
  Exit();
  m_app->WriteProfileString(kPreferences, kLogMessages, "No");
  EXPECT_EQ(ReadTextFile(s_folder + "/values.txt").find("CURLIB"), std::string::npos);
  EXPECT_NE(ReadTextFile(s_folder + "/run.log").find("the host library " + std::string(40, 'L') + " is not"),
            std::string::npos);
}

// A DB2 data source verifies by the relational database directory: the
// procedure's list, or the directory file where the procedure is refused.
class Directory : public HostTransfer {
protected:
  static void SetUpTestSuite() { StartStandIn({"--rdb-directory", "OTHERDB"}); }
  void CheckDirectory() {
    ASSERT_TRUE(StartConnected());
    ModalAnswers signOn(DriverWindow);
    for (const char* listed : {"KVHOST", "OTHERDB"}) {
      CString remote = listed, mappingId = "stale";
      EXPECT_TRUE(VerifyDataSource("Transfer Source", remote, mappingId)) << listed;
      EXPECT_EQ(remote, listed);
      EXPECT_EQ(mappingId, "");
    }
    CString remote = "NOPE", mappingId;
    EXPECT_FALSE(VerifyDataSource("Transfer Source", remote, mappingId));
    EXPECT_EQ(TakeMessages(), std::vector<QString>{"Transfer Source is not a valid DRDA server."});
  }
};

TEST_F(Directory, ListsTheServersOwnNameAndTheAddedOnes) { CheckDirectory(); }

class RefusedDirectoryProcedure : public Directory {
protected:
  static void SetUpTestSuite() { StartStandIn({"--rdb-directory", "OTHERDB", "--refuse-sp-db2-dbn"}); }
};

TEST_F(RefusedDirectoryProcedure, LeavesTheDirectoryFileToRead) { CheckDirectory(); }

// The demo's mapping, which the run command sets up: its SQLite source
// verifies as it is.
class DemoMapping : public HostTransfer {
protected:
  static void SetUpTestSuite() { StartStandIn({}, true); }
};

TEST_F(DemoMapping, VerifiesTheSqliteSource) {
  ASSERT_TRUE(StartConnected());
  CString remote = QString::fromStdString(s_sqlite).toUpper().toUtf8().constData(), mappingId;
  EXPECT_TRUE(VerifyDataSource("Transfer Sqlite", remote, mappingId));
  EXPECT_EQ(mappingId, "DEMOSQL");
  EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
