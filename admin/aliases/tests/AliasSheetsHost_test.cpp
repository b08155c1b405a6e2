// The alias import and the alias wizard in the console on the host stand-in,
// through the suite's driver: a file through the import's pages to Finish,
// and the wizard's library, table and column paths page by page to Finish,
// each checked against the product tables the host then holds.
// With ADMALI_SHOTS set to a folder, each page is saved there for a look.
#include "AliasTestHelpers.h"
#include "HostExplorerTest.h"
#include "HostModalSteps.h"
#include "HostOdbcRows.h"
#include "host_process.h"

#include <AdmAliasTexts.h>
#include <CAdmAliasDialogs.h>
#include <CAdmAliasFrame.h>
#include <CAdmAliasImportSheet.h>
#include <CAdmAliasListCtrl.h>
#include <PelWizAliasSheet.h>

#include <CTrbMainFrame.h>
#include <KvResourceModule.h>
#include <KvTranslation.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <PelEntryPoints.h>
#include <PelListUtils.h>

#include <mfc/KvHooks.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr char kDsn[] = "Kestrova Host Demo";

// Capture is passed as a plain function pointer and has no fixture to store into, so the texts are
// kept here and SetUp empties them for each test.
std::vector<QString> g_boxes;
int Capture(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return IDOK;
}

QString Text(unsigned id) { return KvResources::LoadString(id); }

// Rows come back as one string, fields joined by | and each row ended by a newline, so a surplus
// row fails a comparison as surely as a wrong value.
std::string Admin(const std::string& sql) { return HostRows(kDsn, "ADMIN", sql); }

// Selects the rows that show name in a column (an object's alias, or its
// system name), or name and the signed-on user in parentheses; true when one did.
bool Select(KvlListCtrl* list, const char* name) {
  // The select below adds to the selection instead of replacing it, so rows left from an earlier
  // call have to go first.
  PelListDeselectAll(*list);
  const QString shown = QString::fromUtf8(name);
  bool found = false;
  for (int row = 0; row < list->GetItemCount(); ++row)
    for (int column = 0; column < list->Model()->columnCount(); ++column) {
      const QString text = list->Model()->index(row, column).data().toString().trimmed();
      // The blank and the parenthesis keep longer names out: for ITEMS, the texts "ITEMS" and
      // "ITEMS (ADMIN)" match, "ITEMS2" does not.
      if (text != shown && !text.startsWith(shown + " (")) continue;
      list->selectionModel()->select(list->Model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
      found = true;
      // One matching column is enough for the row; the outer loop goes on, so further rows with
      // the same name are selected too.
      break;
    }
  return found;
}

// A step gets the modal window it is for: a sheet, or the alias dialog.
using Step = HostModalSteps::Step;

// One host serves the whole suite while each test starts its own explorer. Rows saved by one test
// can therefore still be there in the next, and the queries name the table or language they are
// about. Test bodies only queue steps; Tick carries them out while the modal windows are open.
class AliasSheetsHost : public HostExplorerTest {
protected:
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/admali-sheets", kDsn,
                                        {"--demo-catalog", "--catalog-names", "--user", "ADMIN:SECRET1",
                                         "--special-authority", "ADMIN:*SECADM"});
    // The wizard's pick pages offer the libraries and tables the administrator manages.
    if (s_host->ready()) HostGrantDemo(kDsn, "ADMIN");
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    // The skip leaves SetUp at once, so no explorer is started and the test body does not run.
    // s_host itself is set even then, only ready() is false.
    if (!s_host->ready()) GTEST_SKIP() << "the driver or the stand-in is not built";
    // Emptied before the explorer starts, so that a box shown during the start counts for this
    // test.
    g_boxes.clear();
    m_messages.clear();
    StartExplorer("ADMALI_sheets_host_tests", s_host->folder(), &Capture, kDsn);
  }

  // Each sheet or alias dialog that becomes the modal window takes the next
  // step; the sign-on is answered as ADMIN, and message lists are read and closed.
  void Tick() override {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    // The alias dialog is a modal window of its own above the sheet, so it uses up a step between
    // those of the sheet. A list of steps must follow the order in which the windows come up.
    if (dynamic_cast<PelWizAliasSheet*>(modal) != nullptr || dynamic_cast<CAdmAliasImportSheet*>(modal) != nullptr ||
        dynamic_cast<CAdmAliasDlg*>(modal) != nullptr) {
      m_steps.Take(modal);
      return;
    }
    // The order of the calls matters: a window that HostReadMessageList takes as a message list is
    // not offered to the sign-on. The texts it reads gather in m_messages, which the path tests
    // expect to stay empty.
    if (HostFirstAnswer(modal) && !HostReadMessageList(modal, m_messages)) HostSignOn(modal, "ADMIN");
  }
  // start opens the modal window; the checks that follow a Run look at what is left after it.
  void Run(std::vector<Step> steps, const std::function<void()>& start) { m_steps.Run(std::move(steps), start); }
  // Runs the chooser's alias wizard through steps.
  void RunWizard(std::vector<Step> steps) {
    QWidget chooser(m_main, Qt::Dialog);  // stands for the main frame's chooser, closed while the wizard runs
    ASSERT_NE(nullptr, PelEntries().wizards[2]);
    Run(std::move(steps), [&] { PelEntries().wizards[2](&chooser, &m_item, m_explorer); });
  }

  // The wizard's first steps: the data source, then the kind.
  static std::vector<Step> Start(int type, const char* picture) {
    // Type 0 leads to the library pages, 1 to the tables, 2 to the columns. Both values are
    // captured by copy, because the steps run after this function has returned.
    return {[](QWidget* modal) {
              auto* s = static_cast<PelWizAliasSheet*>(modal);
              AliasShot(s, "host_wizard_datasource");
              s->PressNext();
            },
            [type, picture](QWidget* modal) {
              auto* s = static_cast<PelWizAliasSheet*>(modal);
              ASSERT_EQ(&s->m_typePage, s->GetActivePage());
              s->m_typePage.SetType(type);
              AliasShot(s, picture);
              s->PressNext();
            }};
  }
  // The alias dialog the aliases page opens by itself on its first row.
  static Step Alias(const char* alias, const char* picture) {
    return [alias, picture](QWidget* modal) {
      auto* dialog = dynamic_cast<CAdmAliasDlg*>(modal);
      ASSERT_NE(nullptr, dialog);
      // The dialog's controls carry their numeric ids as object names, so a child is looked up by
      // the id written as decimal text.
      auto* edit = dialog->findChild<QLineEdit*>(QString::number(CAdmAliasDlg::IDC_ALIAS));
      edit->setText(alias);
      // QLineEdit sends textEdited for typing but not for setText, so the signal is raised by
      // hand; a dialog that listens to it alone would otherwise miss the new text.
      edit->textEdited(edit->text());
      AliasShot(dialog, picture);
      dialog->findChild<QPushButton*>(QString::number(IDOK))->click();
    };
  }
  static Step Finish(const char* picture) {
    return [picture](QWidget* modal) {
      auto* s = dynamic_cast<PelWizAliasSheet*>(modal);
      ASSERT_NE(nullptr, s);
      ASSERT_EQ(&s->m_editPage, s->GetActivePage());
      AliasShot(s, picture);
      s->PressFinish();
      // A sheet still visible here would mean that Finish did not go through.
      EXPECT_FALSE(s->isVisible());
    };
  }
  int Editors() const {
    int count = 0;
    // The explorer is a child frame too, so the cast picks out the alias editors; each hit adds 1.
    for (PelChildFrame* child : m_main->ChildFrames()) count += dynamic_cast<CAdmAliasFrame*>(child) != nullptr;
    return count;
  }

  // Created once in SetUpTestSuite and deleted in TearDownTestSuite; the tests only borrow it.
  static kvtest::HostDataSource* s_host;
  QStringList m_messages;
  HostModalSteps m_steps;
};

kvtest::HostDataSource* AliasSheetsHost::s_host = nullptr;

// The file has a heading line, a table line and a column line, so the import fills two editors.
// Both are reviewed on the last page before a single Finish saves them, and the host's tables are
// then compared with the fields of the lines.
TEST_F(AliasSheetsHost, AFileThroughTheImportsPagesIsWhatTheHostHolds) {
  const std::string path = s_host->folder() + "/aliases.txt";
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The table line ends after DESC and leaves the later fields out; the column line has to reach
  // the two flags, so its empty HDG3 is kept as two tabs in a row.
  file.write("LIBRARY\tTABLE\tCOLUMN\tALIAS\tLANG\tDESC\tHDG1\tHDG2\tHDG3\tALLOW_JOIN\tALLOW_LIST\r\n"
             "KVDEMO\tITEMS\t\tStock\t*SY\tWhat we sell\r\n"
             "KVDEMO\tITEMS\tPRICE\tUnit price\tENU\tPrice of one\tUnit\tprice\t\tN\tY\r\n");
  // Closed before the page reads the path, so that no buffered text is missing from the file.
  file.close();
  Run({[&](QWidget* modal) {
         auto* s = static_cast<CAdmAliasImportSheet*>(modal);
         ASSERT_TRUE(Select(s->m_datasourcePage.List(), kDsn));
         AliasShot(s, "host_import_datasource");
         s->PressNext();
         ASSERT_EQ(&s->m_filePage, s->GetActivePage());
         s->m_filePage.FileEdit()->setText(QString::fromStdString(path));
         // Set before Preview, so the heading line is left out and three lines in the file give
         // two rows.
         s->m_filePage.SkipFirst()->setChecked(true);
         s->m_filePage.Preview();
         EXPECT_EQ(2, s->m_filePage.PreviewList()->GetItemCount());
         AliasShot(s, "host_import_file");
         s->PressNext();
         ASSERT_EQ(&s->m_finishPage, s->GetActivePage());
         EXPECT_EQ("Stock", s->m_finishPage.List()->Model()->index(0, 0).data().toString());
         AliasShot(s, "host_import_review_tables");
         // The review opens on the tables; the same list then shows the column editor's rows.
         s->m_finishPage.ShowKind(AdmAliasKind::kColumn);
         EXPECT_EQ("Unit price", s->m_finishPage.List()->Model()->index(0, 0).data().toString());
         AliasShot(s, "host_import_review_columns");
         s->PressFinish();
         EXPECT_FALSE(s->isVisible());
       }},
      [&] {
        // No source is handed in, which is why the step has to select one on the first page before
        // Next.
        KvlDatasourceListItem* item = nullptr;
        PelEntries().importAliases(m_main, &item);
      });
  EXPECT_EQ(std::vector<QString>{Text(kAdmAliasSaved)}, g_boxes);
  EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
  EXPECT_EQ("KVDEMO|ITEMS|*SY|Stock|What we sell\n", Admin("SELECT FALIB, FAFILE, FALNG, FAALS, FADESC FROM KVPFFALS WHERE FAFILE = 'ITEMS'"));
  EXPECT_EQ("KVDEMO|ITEMS|PRICE|ENU|Unit price|Unit|price|Price of one\n",
            Admin("SELECT CALIB, CAFILE, CACOL, CALNG, CAALS, CAHDG1, CAHDG2, CADESC FROM KVPFCALS WHERE CALNG = 'ENU'"));
  // The two flags of the column line are held in a table apart from the alias: N for the joins and
  // Y for the value lists, in the order of the file.
  EXPECT_EQ("KVDEMO|ITEMS|PRICE|N|Y\n", Admin("SELECT CTLIB, CTFILE, CTCOL, CTALWJN, CTALWRVL FROM KVCOLATR WHERE CTFILE = 'ITEMS'"));
  // Finish must also close the editors that the import opened.
  EXPECT_EQ(0, Editors());
}

TEST_F(AliasSheetsHost, TheWizardsLibraryPathSavesTheLibrarysAliasOnFinish) {
  std::vector<Step> steps = Start(0, "host_wizard_kind");
  steps.push_back([](QWidget* modal) {
    auto* s = static_cast<PelWizAliasSheet*>(modal);
    ASSERT_EQ(&s->m_libPage, s->GetActivePage());
    ASSERT_TRUE(Select(s->m_libPage.Available(), "KVDEMO"));
    // Add works on the selection in the available list, so Select has to come before it and Next
    // after it.
    s->m_libPage.Add();
    AliasShot(s, "host_wizard_libraries");
    s->PressNext();
  });
  steps.push_back(Alias("Demo data", "host_wizard_library_alias"));
  steps.push_back(Finish("host_wizard_library_aliases"));
  RunWizard(steps);
  EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
  // There is no WHERE here: one row is expected in the whole table. Only the alias was typed, and
  // the description is expected to hold the same text.
  EXPECT_EQ("KVDEMO|*SY|Demo data|Demo data\n", Admin("SELECT LALIB, LALNG, LAALS, LADESC FROM KVPFLALS"));
  EXPECT_EQ(0, Editors());
}

TEST_F(AliasSheetsHost, TheWizardsTablePathSavesTheTablesAliasOnFinish) {
  std::vector<Step> steps = Start(1, "host_wizard_kind_tables");
  steps.push_back([](QWidget* modal) {
    auto* s = static_cast<PelWizAliasSheet*>(modal);
    ASSERT_EQ(&s->m_tblLibPage, s->GetActivePage());
    // This page has a single list and no Add; the selected row is itself the choice that Next goes
    // on with.
    ASSERT_TRUE(Select(s->m_tblLibPage.List(), "KVDEMO"));
    AliasShot(s, "host_wizard_table_library");
    s->PressNext();
  });
  steps.push_back([](QWidget* modal) {
    auto* s = static_cast<PelWizAliasSheet*>(modal);
    ASSERT_EQ(&s->m_tablePage, s->GetActivePage());
    ASSERT_TRUE(Select(s->m_tablePage.Available(), "CUSTOMERS"));
    s->m_tablePage.Add();
    AliasShot(s, "host_wizard_tables");
    s->PressNext();
  });
  steps.push_back(Alias("Clients", "host_wizard_table_alias"));
  steps.push_back(Finish("host_wizard_table_aliases"));
  RunWizard(steps);
  EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
  // The import test saves an alias for ITEMS in this same table, so the query is narrowed to
  // CUSTOMERS.
  EXPECT_EQ("KVDEMO|CUSTOMERS|*SY|Clients\n", Admin("SELECT FALIB, FAFILE, FALNG, FAALS FROM KVPFFALS WHERE FAFILE = 'CUSTOMERS'"));
  EXPECT_EQ(0, Editors());
}

// The longest path: a library, then one table in it, then the columns of that table. The first two
// pages take a selection as it stands, the third needs Add.
TEST_F(AliasSheetsHost, TheWizardsColumnPathSavesTheColumnsAliasOnFinish) {
  std::vector<Step> steps = Start(2, "host_wizard_kind_columns");
  steps.push_back([](QWidget* modal) {
    auto* s = static_cast<PelWizAliasSheet*>(modal);
    ASSERT_EQ(&s->m_tblLibPage, s->GetActivePage());
    ASSERT_TRUE(Select(s->m_tblLibPage.List(), "KVDEMO"));
    AliasShot(s, "host_wizard_column_library");
    s->PressNext();
  });
  steps.push_back([](QWidget* modal) {
    auto* s = static_cast<PelWizAliasSheet*>(modal);
    ASSERT_EQ(&s->m_colParentsPage, s->GetActivePage());
    ASSERT_TRUE(Select(s->m_colParentsPage.List(), "CUSTOMERS"));
    AliasShot(s, "host_wizard_column_table");
    s->PressNext();
  });
  steps.push_back([](QWidget* modal) {
    auto* s = static_cast<PelWizAliasSheet*>(modal);
    ASSERT_EQ(&s->m_colPage, s->GetActivePage());
    ASSERT_TRUE(Select(s->m_colPage.Available(), "CITY"));
    s->m_colPage.Add();
    AliasShot(s, "host_wizard_columns");
    s->PressNext();
  });
  steps.push_back(Alias("Town", "host_wizard_column_alias"));
  steps.push_back(Finish("host_wizard_column_aliases"));
  RunWizard(steps);
  EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
  // Narrowed to CUSTOMERS, since the import test leaves a row for the PRICE column of ITEMS here.
  EXPECT_EQ("KVDEMO|CUSTOMERS|CITY|*SY|Town\n", Admin("SELECT CALIB, CAFILE, CACOL, CALNG, CAALS FROM KVPFCALS WHERE CAFILE = 'CUSTOMERS'"));
  EXPECT_EQ(0, Editors());
}

// Enter in the alias dialog goes on to the next row, turns back on the last
// and is OK where the editor has one row.
TEST_F(AliasSheetsHost, TheAliasDialogsDefaultButtonGoesOnThroughTheRowsAndIsOkForOneRow) {
  // Gives the id of the first of the three buttons that is the default, or 0 when none is, which
  // matches no expected value.
  const auto defaultButton = [](QWidget* dialog) {
    for (int id : {int(CAdmAliasDlg::IDC_PREVIOUS), int(CAdmAliasDlg::IDC_NEXT), int(IDOK)})
      if (dialog->findChild<QPushButton*>(QString::number(id))->isDefault()) return id;
    return 0;
  };
  // Three tables give Next, Next, Previous on the way down; a single one has nowhere to go, so OK
  // is expected.
  const struct {
    std::vector<const char*> tables;
    std::vector<int> defaults;  // on the rows shown in turn, Next pressed between them
  } cases[] = {{{"CUSTOMERS", "ITEMS", "ORDERS"}, {CAdmAliasDlg::IDC_NEXT, CAdmAliasDlg::IDC_NEXT, CAdmAliasDlg::IDC_PREVIOUS}},
               {{"ITEMS"}, {int(IDOK)}}};
  for (const auto& c : cases) {
    // The steps refer to seen and to c; both outlive them, because RunWizard is called inside the
    // same pass of the loop.
    std::vector<int> seen;
    std::vector<Step> steps = Start(1, "host_wizard_kind_tables");
    steps.push_back([&c](QWidget* modal) {
      auto* s = static_cast<PelWizAliasSheet*>(modal);
      ASSERT_TRUE(Select(s->m_tblLibPage.List(), "KVDEMO"));
      s->PressNext();
    });
    steps.push_back([&c](QWidget* modal) {
      auto* s = static_cast<PelWizAliasSheet*>(modal);
      for (const char* table : c.tables) {
        // Select drops the previous selection, so each table is selected and added by itself.
        ASSERT_TRUE(Select(s->m_tablePage.Available(), table));
        s->m_tablePage.Add();
      }
      s->PressNext();
    });
    steps.push_back([&](QWidget* modal) {
      auto* dialog = dynamic_cast<CAdmAliasDlg*>(modal);
      ASSERT_NE(nullptr, dialog);
      for (size_t row = 0; row < c.defaults.size(); ++row) {
        // Nothing is pressed before the first row, so three expected values mean two clicks on
        // Next.
        if (row > 0) dialog->findChild<QPushButton*>(QString::number(CAdmAliasDlg::IDC_NEXT))->click();
        seen.push_back(defaultButton(dialog));
        AliasShot(dialog, c.tables.size() == 1 ? "host_alias_dialog_one_row"
                          : row == 0           ? "host_alias_dialog_first_row"
                          : row + 1 < c.defaults.size() ? "host_alias_dialog_middle_row"
                                                        : "host_alias_dialog_last_row");
      }
      // Back from the last row: Previous stays the default until the first.
      if (c.tables.size() > 2) {
        dialog->findChild<QPushButton*>(QString::number(CAdmAliasDlg::IDC_PREVIOUS))->click();
        // The middle row now shows Previous although it showed Next on the way down: the default
        // depends on the direction, not on the row alone.
        seen.push_back(defaultButton(dialog));
        dialog->findChild<QPushButton*>(QString::number(CAdmAliasDlg::IDC_PREVIOUS))->click();
        seen.push_back(defaultButton(dialog));
      }
      // No alias was changed; cancelling the dialog leads back to the sheet, where the Finish step
      // takes over.
      dialog->findChild<QPushButton*>(QString::number(IDCANCEL))->click();
    });
    steps.push_back(Finish("host_wizard_table_aliases"));
    RunWizard(steps);
    std::vector<int> expected = c.defaults;
    // With three rows the whole sequence is Next, Next, Previous, then Previous on the middle row
    // and Next on the first.
    if (c.tables.size() > 2) expected.insert(expected.end(), {int(CAdmAliasDlg::IDC_PREVIOUS), int(CAdmAliasDlg::IDC_NEXT)});
    EXPECT_EQ(expected, seen) << c.tables.size() << " rows";
  }
}

}  // namespace
