// The ODBC-to-JDBC mappings on the host stand-in through the suite's driver:
// numbered 99 and then the highest + 1, changed and deleted, a mapping still
// used by warehouse objects kept (their names listed), a usage count that
// cannot be read letting the delete go ahead, the bridge server's data
// sources and their properties, and typed values that go into SQL as one
// value each or are refused before anything is sent.
#include "HostConsoleTest.h"
#include "HostLibraryFile.h"
#include "MappingTestSupport.h"
#include "host_process.h"

#include <KvResourceModule.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <PelBridgeProperties.h>
#include <PelJdbcMappingDlg.h>
#include <PelOdbcSources.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace mappingtest;

// Drives the mapping dialogs against one host shared by the suite. A test stores its actions in
// m_steps and m_edit, then makes a call that blocks in a modal window; the timer started by
// AnswerModals calls Answer(), which recognises the window and runs the matching action. Actions
// must therefore be stored before the call that opens their window.
class JdbcMapping : public HostConsoleTest {
protected:
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvadmin-jdbc-mapping", "Mapping Admin",
                                        {"--demo-catalog", "--user", "ADMIN:SECRET1", "--user", "PLAIN:SECRET1",
                                         "--special-authority", "ADMIN:*ALLOBJ *SECADM"});
    // s_ready stays false on this way out, and SetUp then skips each test instead of letting it
    // fail on a missing host.
    if (!s_host->ready()) return;
    // A local SQLite source beside the stand-in's, to read the ODBC side from.
    std::ofstream ini(s_host->folder() + "/odbc.ini", std::ios::app);
    // The file is opened to append, so the sources already registered in it stay.
    ini << "\n[Mapping SQLite]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\nDatabase="
        << s_host->folder() << "/local.db\n";
    // The second source name leads to the same port, so both users work on the same tables and
    // differ only in their authority.
    s_ready = kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Mapping Plain", s_host->host().port());
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    if (!s_ready) GTEST_SKIP() << "the driver or the stand-in is not built";
    StartHostConsole("KVADMIN_host_mapping_tests", s_host->folder(), &CaptureBox);
    g_boxes.clear();
    AnswerModals();
    // The host outlives each test, so the tables are emptied and filled afresh here. SALESDS gets
    // five tab-separated pieces: url, jdbc:x, user, sa and a last name without a value. The
    // doubled quote is SQL's way to store O'Brien. BRIDGE1 ends up with two sources and OTHER with
    // one.
    RunOnProduct(
        "DELETE FROM JDBCODBC; DELETE FROM BRIDGESRV; DELETE FROM OBATR WHERE KEYWORD = 'JDBC_DATASOURCE';"
        "INSERT INTO BRIDGESRV VALUES ('BRIDGE1', '43419', 'SALESDS', 'url' || char(9) || 'jdbc:x' || char(9) ||"
        " ' user ' || char(9) || ' sa ' || char(9) || 'dangling'), ('BRIDGE1', '43419', 'O''Brien', ''),"
        " ('OTHER', '43419', 'ELSEWHERE', '');");
  }

  static void RunOnProduct(const char* sql) { RunOnHostLibrary(s_host->host().folder(), "KESTROVA", sql); }
  // JDBCODBC's rows, "MAPID|HOST|PORT|REMOTE|SERVER|DATABASE", by number.
  static std::vector<std::string> Mappings() {
    // The numbers are cast for sorting because as text "100" would come before "99". In SQLite a
    // NULL joined with || makes the whole result NULL, so a row with a NULL column would come back
    // as an empty string.
    return HostLibraryRows(s_host->host().folder(), "KESTROVA",
                           "SELECT MAPID || '|' || REMOTEHOST || '|' || REMOTEPORT || '|' || REMOTEDS || '|' ||"
                           " ODBCSRVR || '|' || ODBCDBN FROM JDBCODBC ORDER BY CAST(MAPID AS INTEGER)");
  }

  // Runs steps in the mapping dialog of the item, then closes it.
  void InDialog(KvlDatasourceListItem* item, std::function<void(PelDataSourceMappingDlg*)> steps) {
    // The steps are stored first because the next call returns only once the dialog has closed.
    // Answer() runs them and then presses button 1, so IDCANCEL would mean the dialog ended some
    // other way.
    m_steps = std::move(steps);
    EXPECT_NE(IDCANCEL, PelRunJdbcMappingDlg(m_owner.get(), item));
  }
  // Types a mapping into the editor the next Add or Change opens and saves it.
  void Type(QString server, QString database, QString host, QString port, QString remote) {
    // The texts are captured by copy, as the editor opens after Type has returned. The action
    // stays in m_edit until it is replaced, so each Add or Change with other values needs its own
    // Type before it.
    m_edit = [=, this](PelDataSourceMappingEditDlg* editor) {
      const auto set = [editor](int id, const QString& text) {
        // A null QString leaves the field as the editor filled it, while an empty one clears it:
        // Type(QString(), ...) keeps the server, Type("SRV2", "", ...) saves an empty database.
        if (!text.isNull()) editor->findChild<QLineEdit*>(QString::number(id))->setText(text);
      };
      set(PelDataSourceMappingEditDlg::IDC_SERVER, server);
      set(PelDataSourceMappingEditDlg::IDC_DATABASE, database);
      set(PelDataSourceMappingEditDlg::IDC_HOST, host);
      // The bridge servers listen on 43419: the port to save is typed after their sources were read.
      set(PelDataSourceMappingEditDlg::IDC_PORT, "43419");
      if (!remote.isNull()) {
        editor->ReadRemoteDataSources();
        auto* remotes = editor->findChild<QListWidget*>(QString::number(PelDataSourceMappingEditDlg::IDC_REMOTES));
        // When the bridge lists no such source nothing is selected, and the save goes ahead
        // without a choice; the test with an unserved host relies on this.
        const auto found = remotes->findItems(remote, Qt::MatchExactly);
        if (!found.isEmpty()) remotes->setCurrentItem(found[0]);
      }
      set(PelDataSourceMappingEditDlg::IDC_PORT, port);
      if (m_editPicture) SavePicture(editor, "jdbc-mapping-edit.png");
      editor->findChild<QPushButton*>(QString::number(PelDataSourceMappingEditDlg::IDC_SAVE))->click();
    };
  }
  // The columns come in the list's order, server, database, host, port, remote source, without the
  // number. Mappings() starts with the number and puts the ODBC side last, so the same mapping
  // reads differently in the two.
  static std::vector<std::string> Rows(PelDataSourceMappingDlg* dialog) {
    std::vector<std::string> rows;
    for (int row = 0; row < dialog->List()->GetItemCount(); ++row) {
      KvlListItem* item = dialog->List()->GetListItem(row);
      rows.push_back(std::string(item->GetString()) + "|" + std::string(item->GetField(2L)) + "|" +
                     std::string(item->GetField(3L)) + "|" + std::string(item->GetField(4L)) + "|" +
                     std::string(item->GetField(5L)));
    }
    return rows;
  }
  // ClearAndSelect drops any earlier selection, leaving just this row for the Change or Delete
  // that follows.
  static void Pick(PelDataSourceMappingDlg* dialog, int row) {
    KvlListCtrl* list = dialog->List();
    list->selectionModel()->setCurrentIndex(list->Model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  // The timer keeps firing while a window is open, so the "answered" property limits each window
  // to one answer. The order of the branches matters: the sign-on window also has a button 1, so
  // its user field 1011 must be looked for before the branch that merely presses that button.
  void Answer() override {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || dialog->property("answered").toBool()) return;
    dialog->setProperty("answered", true);
    if (auto* mappings = dynamic_cast<PelDataSourceMappingDlg*>(dialog)) {
      // The steps open further modal windows, and Qt does not fire a timer again while its own
      // slot is running. Deferring them lets this slot return first, so the timer can go on to
      // answer the editor that Add opens. With the dialog as context, the call is dropped if the
      // dialog is destroyed before it runs.
      QTimer::singleShot(0, mappings, [this, mappings] {
        m_steps(mappings);
        mappings->findChild<QPushButton*>("1")->click();
      });
    } else if (auto* editor = dynamic_cast<PelDataSourceMappingEditDlg*>(dialog)) {
      // Deferred like the steps above, since saving can open another window that the timer has to
      // answer.
      QTimer::singleShot(0, editor, [this, editor] {
        m_edit(editor);
        if (editor->isVisible()) editor->reject();  // a refused save keeps the editor
      });
    } else if (auto* list = dynamic_cast<PelStringListDlg*>(dialog)) {
      auto* texts = list->findChild<QListWidget*>(QString::number(PelStringListDlg::IDC_TEXTS));
      for (int i = 0; i < texts->count(); ++i) m_listed << texts->item(i)->text();
      SavePicture(list, "jdbc-mapping-objects.png");
      list->reject();
    } else if (auto* user = dialog->findChild<QLineEdit*>("1011")) {
      user->setText(m_user);
      dialog->findChild<QLineEdit*>("1012")->setText("SECRET1");
      dialog->findChild<QPushButton*>("1")->click();
    } else if (auto* ok = dialog->findChild<QPushButton*>("1")) {
      ok->click();  // the sign-on's library choice
    } else if (auto* other = qobject_cast<QDialog*>(dialog)) {
      ++m_otherDialogs;  // the ODBC diagnostics
      other->reject();
    }
  }

  static kvtest::HostDataSource* s_host;
  static bool s_ready;
  std::function<void(PelDataSourceMappingDlg*)> m_steps;
  std::function<void(PelDataSourceMappingEditDlg*)> m_edit;
  QStringList m_listed;
  int m_otherDialogs = 0;
  bool m_editPicture = false;
};

kvtest::HostDataSource* JdbcMapping::s_host = nullptr;
bool JdbcMapping::s_ready = false;

TEST_F(JdbcMapping, MappingsAreNumberedFrom99ChangedAndDeleted) {
  KvlDatasource datasource;
  KvlDatasourceListItem* item = Connect("Mapping Admin", "ADMIN", datasource);
  ASSERT_NE(nullptr, item);
  InDialog(item, [&](PelDataSourceMappingDlg* dialog) {
    EXPECT_EQ(0, dialog->List()->GetItemCount());
    EXPECT_FALSE(dialog->findChild<QPushButton*>("3617")->isEnabled());
    m_editPicture = true;
    Type("SRV", "DB1", "bridge1", "43419", "SALESDS");
    dialog->Add();
    m_editPicture = false;
    // The blanks around the port and the lower-case host are deliberate: the row is expected as
    // BRIDGE1 and 8080.
    Type("SRV2", "", "bridge1", " 8080 ", "O'Brien");
    dialog->Add();
    EXPECT_EQ(std::vector<std::string>({"99|BRIDGE1|43419|SALESDS|SRV|DB1", "100|BRIDGE1|8080|O'Brien|SRV2|"}),
              Mappings());
    EXPECT_EQ(std::vector<std::string>({"SRV|DB1|BRIDGE1|43419|SALESDS", "SRV2||BRIDGE1|8080|O'Brien"}), Rows(dialog));
    // CaptureBox collects the boxes in order, so two successful adds leave text 15005 twice and
    // nothing else.
    EXPECT_EQ(std::vector<QString>({Text(15005), Text(15005)}), g_boxes) << QStringList(g_boxes.begin(), g_boxes.end()).join("|").toStdString();
    SavePicture(dialog, "jdbc-mappings.png");

    // A change sends host, port and remote source; the ODBC side stays.
    Pick(dialog, 0);
    EXPECT_TRUE(dialog->findChild<QPushButton*>("3617")->isEnabled());
    Type(QString(), QString(), "other", "43419", "ELSEWHERE");
    dialog->Change();
    EXPECT_EQ("99|OTHER|43419|ELSEWHERE|SRV|DB1", Mappings()[0]);

    // The next number goes on from the highest, after a lower one went.
    Pick(dialog, 0);
    // The boxes of the adds and the change are still collected; without this the delete's single
    // box could not be compared alone.
    g_boxes.clear();
    dialog->Delete();
    EXPECT_EQ(std::vector<QString>{Text(15912)}, g_boxes);
    // After 99 is gone one row numbered 100 is left. Counting rows from 99 would give 100 again,
    // while the highest number plus one gives the expected 101.
    Type("SRV3", "DB3", "BRIDGE1", "1", "SALESDS");
    dialog->Add();
    EXPECT_EQ(std::vector<std::string>({"100|BRIDGE1|8080|O'Brien|SRV2|", "101|BRIDGE1|1|SALESDS|SRV3|DB3"}),
              Mappings());
  });
}

TEST_F(JdbcMapping, AMappingInUseIsKeptAndItsObjectsListed) {
  KvlDatasource datasource;
  KvlDatasourceListItem* item = Connect("Mapping Admin", "ADMIN", datasource);
  ASSERT_NE(nullptr, item);
  // Both rows are written before the dialog opens, so that its list already holds mapping 99 when
  // row 0 is picked. The OBATR row is what makes the mapping count as used.
  RunOnProduct("INSERT INTO JDBCODBC VALUES ('99', 'BRIDGE1', '43419', 'SALESDS', 'SRV', 'DB');"
               "INSERT INTO OBATR VALUES (99, NULL, 'JDBC_DATASOURCE', '99');");
  InDialog(item, [&](PelDataSourceMappingDlg* dialog) {
    Pick(dialog, 0);
    dialog->Delete();
    for (int i = 0; i < dialog->Data().Errors().GetSize(); ++i) ADD_FAILURE() << dialog->Data().Errors()[i];
    // Text 15912 also comes up in a delete that succeeds; 15927, filled with the count of 1, is
    // what tells that the mapping was kept.
    EXPECT_EQ(std::vector<QString>({Text(15912), Text(15927).arg(1)}), g_boxes);
    EXPECT_EQ(QStringList{"Reports"}, m_listed);
    EXPECT_EQ(1, dialog->List()->GetItemCount());
  });
  EXPECT_EQ(1u, Mappings().size());
}

TEST_F(JdbcMapping, AUsageCountThatCannotBeReadLetsTheDeleteGoAhead) {
  KvlDatasource datasource;
  KvlDatasourceListItem* item = Connect("Mapping Admin", "ADMIN", datasource);
  ASSERT_NE(nullptr, item);
  // With the table renamed, the query that counts the uses fails, which is a different case from a
  // count of zero.
  RunOnProduct("INSERT INTO JDBCODBC VALUES ('99', 'BRIDGE1', '43419', 'SALESDS', 'SRV', 'DB');"
               "ALTER TABLE OBATR RENAME TO OBATR_AWAY;");
  InDialog(item, [&](PelDataSourceMappingDlg* dialog) {
    Pick(dialog, 0);
    dialog->Delete();
    EXPECT_EQ(0, dialog->List()->GetItemCount());
  });
  // The table must get its name back, since the next test's SetUp deletes from OBATR on the same
  // host. The checks in the steps are EXPECTs, which do not leave the test early, so a failed one
  // still reaches this line.
  RunOnProduct("ALTER TABLE OBATR_AWAY RENAME TO OBATR;");
  EXPECT_TRUE(Mappings().empty());
  EXPECT_EQ(std::vector<QString>{Text(15912)}, g_boxes) << "a successful delete reports nothing more";
}

TEST_F(JdbcMapping, TypedValuesAreOneValueEachOrRefusedBeforeSending) {
  KvlDatasource datasource;
  KvlDatasourceListItem* item = Connect("Mapping Admin", "ADMIN", datasource);
  ASSERT_NE(nullptr, item);
  InDialog(item, [&](PelDataSourceMappingDlg* dialog) {
    // The ports cover each way to be wrong: 0 and -1 lie below the range, 65536 is one above the
    // highest port 65535, 99999999999 does not fit 32 bits, and abc and 1e3 are not plain digits.
    for (const char* port : {"0", "abc", "99999999999", "65536", "-1", "1e3"}) {
      g_boxes.clear();
      Type("SRV", "DB", "BRIDGE1", port, "SALESDS");
      dialog->Add();
      EXPECT_EQ(std::vector<QString>{Text(15924)}, g_boxes) << port;
    }
    EXPECT_TRUE(Mappings().empty());
    // A host nobody serves: the bridge reports nothing, and nothing can be chosen.
    g_boxes.clear();
    Type("SRV", "DB", "H'OST", "43419", "SALESDS");
    dialog->Add();
    EXPECT_EQ(std::vector<QString>{Text(16009)}, g_boxes);
    // Each text goes into both server and database and has to come back unchanged, quotes and all.
    // The rows are numbered 99 to 101, which also shows that the refused adds before them used up
    // no number.
    for (const QString& text : {QString("A'B"), QString("X'); DROP TABLE T --"), QString("A\"B")}) {
      Type(text, text, "BRIDGE1", "43419", "O'Brien");
      dialog->Add();
    }
  });
  EXPECT_EQ(std::vector<std::string>({"99|BRIDGE1|43419|O'Brien|A'B|A'B",
                                      "100|BRIDGE1|43419|O'Brien|X'); DROP TABLE T --|X'); DROP TABLE T --",
                                      "101|BRIDGE1|43419|O'Brien|A\"B|A\"B"}),
            Mappings());
}

TEST_F(JdbcMapping, APlainUsersAddIsRefusedWithTheHostsMessage) {
  KvlDatasource datasource;
  KvlDatasourceListItem* item = Connect("Mapping Plain", "PLAIN", datasource);
  ASSERT_NE(nullptr, item);
  InDialog(item, [&](PelDataSourceMappingDlg* dialog) {
    Type("SRV", "DB", "BRIDGE1", "43419", "SALESDS");
    dialog->Add();
    // ASSERT leaves only the lambda here. It protects the reads of g_boxes[0] below, and the check
    // that no mapping was stored still runs afterwards.
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_TRUE(g_boxes[0].startsWith(Text(15925) + "\n")) << g_boxes[0].toStdString();
    EXPECT_TRUE(g_boxes[0].contains("JDBCODBC")) << g_boxes[0].toStdString();
  });
  EXPECT_TRUE(Mappings().empty());
}

TEST_F(JdbcMapping, TheBridgePropertiesShowInPairsWithoutADanglingName) {
  KvlDatasource datasource;
  KvlDatasourceListItem* item = Connect("Mapping Admin", "ADMIN", datasource);
  ASSERT_NE(nullptr, item);
  QStringList shown;
  InDialog(item, [&](PelDataSourceMappingDlg* dialog) {
    // This action does not press Save, so the editor is still visible when it ends and Answer()
    // rejects it; the Add stores nothing.
    m_edit = [&](PelDataSourceMappingEditDlg* editor) {
      editor->findChild<QLineEdit*>("3640")->setText("BRIDGE1");
      editor->ReadRemoteDataSources();
      auto* remotes = editor->findChild<QListWidget*>("3641");
      EXPECT_EQ(2, remotes->count());
      // Row 0 is expected to be SALESDS, the source with the five seeded pieces, and choosing it
      // fills the property tree read next.
      remotes->setCurrentRow(0);
      auto* properties = editor->findChild<QTreeWidget*>("3659");
      for (int i = 0; i < properties->topLevelItemCount(); ++i)
        shown << properties->topLevelItem(i)->text(0) + "=" + properties->topLevelItem(i)->text(1);
    };
    dialog->Add();
  });
  EXPECT_EQ(QStringList({"url=jdbc:x", "user=sa"}), shown);
}

TEST(BridgeProperties, PairsAreTrimmedAndALastNameWithoutValueIsDropped) {
  using Rows = std::vector<std::pair<QString, QString>>;
  // What counts is the tab after a name: "name" has none and is dropped, while "a" followed by a
  // tab has an empty value and stays. In the fourth case the five pieces give a=1 and b=2, and c
  // is left over. The 5000 repeated pairs end in a tab, and the empty piece after it must not add
  // a 5001st.
  EXPECT_EQ(Rows{}, PelBridgeProperties(""));
  EXPECT_EQ(Rows{}, PelBridgeProperties("name"));
  EXPECT_EQ((Rows{{"a", ""}}), PelBridgeProperties("a\t"));
  EXPECT_EQ((Rows{{"a", "1"}, {"b", "2"}}), PelBridgeProperties(" a \t 1\tb\t2\tc"));
  EXPECT_EQ(5000u, PelBridgeProperties(QString("n\tv\t").repeated(5000)).size());
}

TEST(OdbcSources, OnlyTheSuitesDriverFileCounts) {
  // The whole file name decides, after either kind of slash and in any case of letters.
  // "KVODBC.so.bak" is refused although it contains the driver's name.
  for (const auto& [driver, suite] : std::vector<std::pair<const char*, bool>>{
           {"/opt/kv/bin/KVODBC.so", true}, {"kvodbc.so", true}, {"C:\\x\\KVODBC32.DLL", true},
           {"KVODBC32.DLL", true}, {"/usr/lib/libsqlite3odbc.so", false}, {"/opt/KVODBC.so.bak", false},
           {"", false}})
    EXPECT_EQ(suite, PelIsSuiteDriver(driver)) << driver;
}

TEST_F(JdbcMapping, TheOdbcSideIsReadFromALocalSource) {
  CString server, database;
  // Connect is not called in this test, so m_user is still its default ADMIN when a sign-on window
  // has to be answered.
  EXPECT_TRUE(PelGetOdbcServerInfo(m_owner.get(), "Mapping Admin", server, database));
  EXPECT_FALSE(server.IsEmpty());
  EXPECT_FALSE(database.IsEmpty());
  CString sqliteServer, sqliteDatabase;
  EXPECT_TRUE(PelGetOdbcServerInfo(m_owner.get(), "Mapping SQLite", sqliteServer, sqliteDatabase));
  EXPECT_NE(server, sqliteServer);
  CString untouched = "kept";
  // One variable stands for both results, so a write to either of them on failure would show in
  // the next check.
  EXPECT_FALSE(PelGetOdbcServerInfo(m_owner.get(), "No Such Source", untouched, untouched));
  EXPECT_EQ(CString("kept"), untouched);
  // The count covers all three reads, so the one window belongs to the unknown source and the two
  // successful reads opened none of this kind.
  EXPECT_EQ(1, m_otherDialogs) << "the Driver Manager's diagnostics are shown";
}

}  // namespace
