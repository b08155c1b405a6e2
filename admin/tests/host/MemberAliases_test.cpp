// The member aliases of a file of three members on the host stand-in through
// the suite's driver: created in a library the catalog knows (a name's case
// as the host keeps it), dropped by name (delimited where the host's name is
// not ordinary), a refused create listed and nothing kept, and typed names
// that are not one SQL name refused before anything is sent. The host's
// cross-reference file is read back after each change.
#include "HostConsoleTest.h"
#include "HostLibraryFile.h"
#include "MappingTestSupport.h"
#include "host_process.h"

#include <KvResourceModule.h>
#include <KvlAuthority.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlMemberManager.h>
#include <PelMemberAliasDlg.h>
#include <PelMessageListDlg.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace mappingtest;

class MemberAliases : public HostConsoleTest {
protected:
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvadmin-member-aliases", "Aliases Admin",
                                        {"--demo-catalog", "--user", "ADMIN:SECRET1", "--user", "PLAIN:SECRET1",
                                         "--special-authority", "ADMIN:*ALLOBJ *SECADM"});
    s_ready = s_host->ready() &&
              kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Aliases Plain", s_host->host().port());
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    if (!s_ready) GTEST_SKIP() << "the driver or the stand-in is not built";
    StartHostConsole("KVADMIN_host_mapping_tests", s_host->folder(), &CaptureBox);
    g_boxes.clear();
    AnswerModals();
    RunOnSystem("DELETE FROM QADBXLFI");
  }

  // CUSTOMERS of KVDEMO with the members EAST and WEST beside its own, as the explorer reads them.
  void Members(KvlDatasourceListItem* item, KvlListItemArray& members) {
    KvlDatasource datasource;
    item->GetDatasource(datasource);
    for (const char* member : {"EAST", "WEST"}) {
      if (datasource.Attach()) {
        datasource.ExecuteSQL(CString("{CALL SP_EXECUTE_COMMAND('ADDPFM FILE(KVDEMO/CUSTOMERS) MBR(") + member +
                              ") TEXT(''Sales of " + member + "'')')}");
        datasource.Release();
      }
    }
    CString name;
    KvlMemberManager::GenerateListName(datasource.GetConnectionName(), "KVDEMO", "CUSTOMERS", "%", name);
    KvlMemberManager::GetObjectA()->GetListItems(datasource, name, 1, members, KVL_FILTER_READ, nullptr, nullptr);
  }

  static void RunOnSystem(const char* sql) { RunOnHostLibrary(s_host->host().folder(), "QSYS", sql); }
  // The host's aliases: "LIB/NAME>LIB/FILE(MEMBER)", in name order.
  static std::vector<std::string> HostAliases() {
    return HostLibraryRows(s_host->host().folder(), "QSYS",
                           "SELECT DBXLIB || '/' || DBXFIL || '>' || DBXALB || '/' || DBXAFL || '(' || DBXAMB || ')'"
                           " FROM QADBXLFI ORDER BY DBXFIL");
  }

  // Runs steps in the member-alias dialog over the members, then closes it.
  void InDialog(KvlDatasourceListItem* item, const KvlListItemArray& members,
                std::function<void(PelMemberAliasDlg*)> steps) {
    m_steps = std::move(steps);
    PelRunMemberAliasDlg(m_owner.get(), members, "KVDEMO/CUSTOMERS", item);
  }
  // The alias list's texts, "NAME LIB" each.
  static std::vector<std::string> Shown(PelMemberAliasDlg* dialog) {
    std::vector<std::string> texts;
    KvlListCtrl* aliases = dialog->Aliases();
    for (int row = 0; row < aliases->GetItemCount(); ++row) {
      KvlListItem* alias = aliases->GetListItem(row);
      texts.push_back(std::string(alias->GetField(0L)) + " " + std::string(alias->GetField(1L)));
    }
    return texts;
  }
  // Chooses a member as a click does.
  static void Pick(PelMemberAliasDlg* dialog, int row) {
    KvlListCtrl* members = dialog->Members();
    members->selectionModel()->setCurrentIndex(members->Model()->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // Adds one alias through the add dialog, typed as given.
  void Add(PelMemberAliasDlg* dialog, const QString& name, const QString& library) {
    m_adds.emplace_back(name, library);
    dialog->AddAlias();
  }

  void Answer() override {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || dialog->property("answered").toBool()) return;
    dialog->setProperty("answered", true);
    if (auto* aliases = dynamic_cast<PelMemberAliasDlg*>(dialog)) {
      QTimer::singleShot(0, aliases, [this, aliases] {
        m_steps(aliases);
        aliases->findChild<QPushButton*>("1")->click();
      });
    } else if (auto* add = dynamic_cast<PelAddMemberAliasDlg*>(dialog)) {
      const auto [name, library] = m_adds.front();
      m_adds.pop_front();
      add->findChild<QLineEdit*>("3612")->setText(name);
      add->findChild<QLineEdit*>("3514")->setText(library);
      if (m_addPicture) SavePicture(add, "member-alias-add.png");
      QTimer::singleShot(0, add, [add] {
        add->findChild<QPushButton*>("1")->click();
        // A refused name keeps the dialog: it is left with Cancel.
        if (add->isVisible()) add->reject();
      });
    } else if (auto* user = dialog->findChild<QLineEdit*>("1011")) {
      user->setText(m_user);
      dialog->findChild<QLineEdit*>("1012")->setText("SECRET1");
      dialog->findChild<QPushButton*>("1")->click();
    } else if (dynamic_cast<PelMessageListDlg*>(dialog) != nullptr) {
      ++m_messageLists;
      if (auto* detail = dialog->findChild<QPlainTextEdit*>()) m_messages.push_back(detail->toPlainText());
      dialog->close();
    } else if (auto* ok = dialog->findChild<QPushButton*>("1")) {
      ok->click();  // the sign-on's library choice
    }
  }

  static kvtest::HostDataSource* s_host;
  static bool s_ready;
  std::function<void(PelMemberAliasDlg*)> m_steps;
  std::deque<std::pair<QString, QString>> m_adds;
  int m_messageLists = 0;
  QStringList m_messages;
  bool m_addPicture = false;
};

kvtest::HostDataSource* MemberAliases::s_host = nullptr;
bool MemberAliases::s_ready = false;

TEST_F(MemberAliases, CreatedAliasesShowUnderTheirMemberAndTwoDropAtOnce) {
  KvlDatasource datasource;
  KvlDatasourceListItem* item = Connect("Aliases Admin", "ADMIN", datasource);
  ASSERT_NE(nullptr, item);
  KvlListItemArray members;
  Members(item, members);
  ASSERT_EQ(3, members.GetSize());
  InDialog(item, members, [&](PelMemberAliasDlg* dialog) {
    EXPECT_EQ(3, dialog->Members()->GetItemCount());
    EXPECT_EQ(0, dialog->CurrentMember());
    EXPECT_TRUE(Shown(dialog).empty()) << "the file's own member has none";
    EXPECT_EQ(QString("KVDEMO/CUSTOMERS"), dialog->findChild<QLabel*>("3613")->text());

    Pick(dialog, 1);
    EXPECT_EQ(QString("KVDEMO/CUSTOMERS/EAST"), dialog->findChild<QLabel*>("3614")->text());
    // An ordinary name goes as typed and the host folds it; a delimited one keeps its case.
    m_addPicture = true;
    Add(dialog, "east_sales", "kvdemo");
    m_addPicture = false;
    Add(dialog, "\"Mixed \"\"a\"\"\"", " KVDEMO ");
    EXPECT_EQ(std::vector<std::string>({"EAST_SALES KVDEMO", "Mixed \"a\" KVDEMO"}), Shown(dialog));
    EXPECT_EQ(std::vector<std::string>({"KVDEMO/EAST_SALES>KVDEMO/CUSTOMERS(EAST)",
                                        "KVDEMO/Mixed \"a\">KVDEMO/CUSTOMERS(EAST)"}),
              HostAliases());
    SavePicture(dialog, "member-aliases.png");

    // Another member shows its own (none), and EAST's come back without reading again.
    Pick(dialog, 2);
    EXPECT_TRUE(Shown(dialog).empty());
    Pick(dialog, 1);
    EXPECT_EQ(2u, Shown(dialog).size());

    dialog->Aliases()->selectAll();
    EXPECT_TRUE(dialog->findChild<QPushButton*>("3608")->isEnabled());
    dialog->DropSelected();
    EXPECT_TRUE(Shown(dialog).empty());
    EXPECT_TRUE(HostAliases().empty()) << "the delimited name was dropped by its delimited form";
    EXPECT_FALSE(dialog->findChild<QPushButton*>("3608")->isEnabled());
  });
  EXPECT_EQ(0, m_messageLists) << m_messages.join("\n").toStdString();
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(MemberAliases, ARefusedCreateIsListedAndNothingIsKept) {
  KvlDatasource datasource;
  KvlDatasourceListItem* item = Connect("Aliases Admin", "ADMIN", datasource);
  ASSERT_NE(nullptr, item);
  KvlListItemArray members;
  Members(item, members);
  InDialog(item, members, [&](PelMemberAliasDlg* dialog) {
    Pick(dialog, 2);
    // A table of that name is in the library already.
    Add(dialog, "ORDERS", "KVDEMO");
    EXPECT_EQ(1, m_messageLists);
    EXPECT_TRUE(Shown(dialog).empty());
  });
  EXPECT_TRUE(HostAliases().empty());
}

TEST_F(MemberAliases, ANameThatIsNotOneSqlNameOrAnUnknownLibrarySendsNothing) {
  KvlDatasource datasource;
  KvlDatasourceListItem* item = Connect("Aliases Admin", "ADMIN", datasource);
  ASSERT_NE(nullptr, item);
  const struct {
    QString name, library;
    UINT message;
  } cases[] = {
      {"A'B", "KVDEMO", 15903},
      {"X'); DROP TABLE T --", "KVDEMO", 15903},
      {"A\"B", "KVDEMO", 15903},
      {"\"A\"B\"", "KVDEMO", 15903},
      {"a b", "KVDEMO", 15903},
      {"A\tB", "KVDEMO", 15903},
      {"\"A\tB\"", "KVDEMO", 15903},
      {"9LIVES", "KVDEMO", 15903},
      {"\" \"", "KVDEMO", 15903},
      {"GOOD", "", 15901},
      {"", "KVDEMO", 15902},
      {"GOOD", "NOSUCH", 15899},
      {"GOOD", "KVDEM_", 15899},
      {"GOOD", "%", 15899},
  };
  KvlListItemArray members;
  Members(item, members);
  InDialog(item, members, [&](PelMemberAliasDlg* dialog) {
    for (const auto& c : cases) {
      g_boxes.clear();
      Add(dialog, c.name, c.library);
      const QString library = c.library.trimmed().toUpper();
      EXPECT_EQ(std::vector<QString>{c.message == 15899 ? Text(c.message).arg(library) : Text(c.message)}, g_boxes)
          << c.name.toStdString() << " in " << c.library.toStdString();
    }
    // The longest name the edit takes (64) is one SQL name the host keeps.
    Add(dialog, QString(64, 'Q'), "KVDEMO");
    EXPECT_EQ(std::vector<std::string>({"KVDEMO/" + std::string(64, 'Q') + ">KVDEMO/CUSTOMERS(CUSTOMERS)"}),
              HostAliases());
  });
  EXPECT_EQ(0, m_messageLists) << m_messages.join("\n").toStdString();
}

TEST_F(MemberAliases, APlainUserIsRefusedAnAliasInTheProductLibrary) {
  KvlDatasource datasource;
  KvlDatasourceListItem* item = Connect("Aliases Plain", "PLAIN", datasource);
  ASSERT_NE(nullptr, item);
  KvlListItemArray members;
  Members(item, members);
  InDialog(item, members, [&](PelMemberAliasDlg* dialog) {
    Add(dialog, "MINE", "KESTROVA");
    EXPECT_EQ(1, m_messageLists);
  });
  EXPECT_TRUE(HostAliases().empty());
}

}  // namespace
