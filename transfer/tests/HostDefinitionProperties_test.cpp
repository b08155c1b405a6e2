// Definition Properties over the remapping fixture's definitions (one whose
// source is SQLite), with two sets sharing a definition: the entries and
// their preselection, the buttons following the selection, each bulk
// editor opened for the selected definitions, and the Tools command.
#include "CDefinitionPropertiesDlg.h"
#include "CManageConnectionsDlg.h"
#include "CManageObjectRefsDlg.h"
#include "HostRemap.h"

#include <KvlListCtrl.h>
#include <KvlShowCommonHelp.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <set>

namespace {

// Qt object names of the six editor buttons, held as numbers. The selection tests count them, so
// an editor added to the dialog needs its id here and a new expected count there.
constexpr int kPropertyEditorButtons[] = {1193, 1195, 1197, 1194, 1196, 1006};

// Gives each row as its text, a blank and field 1, so definition 62 reads "Items 62". List order
// is kept, which lets the callers check sorting as well as content.
QStringList ShownDefinitions(const KvlListCtrl& list) {
  QStringList rows;
  for (int row = 0; row < list.GetItemCount(); ++row) {
    CString id;
    list.GetListItem(row)->GetField(1, id);
    rows << QString(list.GetListItem(row)->GetString()) + " " + QString(id);
  }
  return rows;
}

// The editor buttons that are enabled.
int EnabledEditors(const QWidget& window) {
  int enabled = 0;
  // The pointer from findChild is used at once, so every id in the array must name a button of the
  // window.
  for (int id : kPropertyEditorButtons) enabled += window.findChild<QPushButton*>(QString::number(id))->isEnabled() ? 1 : 0;
  return enabled;
}

// The help hook is a lambda without captures and so reaches the recorded topics through this
// static. The vector outlives a single test, so whoever compares it must clear it first.
std::vector<DWORD>& HelpAsked() {
  static std::vector<DWORD> topics;
  return topics;
}

// Adds two sets to the inherited definitions: Monthly (70) holds 60 and 62, Yearly (71) holds 62
// only. Definitions 61 and 63 stay outside both and make up "Not Contained".
class HostDefinitionProperties : public HostRemap {
protected:
  void SetUp() override {
    HostRemap::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be asked for here
    // before the host is used.
    if (IsSkipped()) return;
    for (const char* sql :
         {"INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (70, 2, 'Monthly', 1)",
          "INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (71, 2, 'Yearly', 0)",
          "INSERT INTO KESTROVA.OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL) VALUES (70, 60, 0, 'N')",
          "INSERT INTO KESTROVA.OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL) VALUES (70, 62, 1, 'N')",
          "INSERT INTO KESTROVA.OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL) VALUES (71, 62, 1, 'N')"})
      ASSERT_TRUE(RunOnHost(sql)) << sql;
    Connect();
    // The hook is global to the process; the one it replaces is kept so that TearDown can put it
    // back.
    m_previousHelp = KvlSetCommonHelpHook([](QWidget*, DWORD id) { HelpAsked().push_back(id); });
    HelpAsked().clear();
  }
  void TearDown() override {
    KvlSetCommonHelpHook(m_previousHelp);
    HostRemap::TearDown();
  }

  KvlCommonHelpHook m_previousHelp = nullptr;
};

// The preselection compares case and the whole entry: "monthly (70)" and "Monthly" both fall back
// to "All Definitions". In that list Items comes last because its sequence is 1 in both sets,
// although by name alone it would be second.
TEST_F(HostDefinitionProperties, EntriesArePreselectedOnlyByTheirWholeTextAndListTheirDefinitions) {
  const struct {
    const char* given;
    const char* shown;
    QStringList rows;
  } cases[] = {
      {"Monthly (70)", "Monthly (70)", {"Sales copy 60", "Items 62"}},
      {"Yearly (71)", "Yearly (71)", {"Items 62"}},  // Items is under each of its sets
      {"Not Contained", "Not Contained", {"Broken 63", "Orders copy 61"}},
      // Each definition once, before those of a greater sequence in its set.
      {"monthly (70)", "All Definitions", {"Broken 63", "Orders copy 61", "Sales copy 60", "Items 62"}},
      {"Monthly", "All Definitions", {"Broken 63", "Orders copy 61", "Sales copy 60", "Items 62"}},
  };
  for (const auto& c : cases) {
    CDefinitionPropertiesDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Init(m_connection, c.given));
    // DoModal blocks until the dialog ends, so the checks are registered beforehand and run while
    // it is open. The OnCommand(IDOK) at their end is what lets DoModal return.
    WhenModal([&](QWidget* window) {
      EXPECT_EQ(window->windowTitle(), "Definition Properties");
      EXPECT_EQ(Entries(*dialog.Sets()),
                (QStringList{"All Definitions", "Not Contained", "Monthly (70)", "Yearly (71)"}));
      EXPECT_EQ(dialog.Sets()->currentText(), c.shown) << c.given;
      EXPECT_EQ(ShownDefinitions(*dialog.List()), c.rows) << c.given;
      // The first row is current but not selected, which is why no editor is enabled yet.
      EXPECT_EQ(dialog.List()->currentIndex().row(), 0);
      EXPECT_EQ(EnabledEditors(*window), 0);
      dialog.OnCommand(IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
}

TEST_F(HostDefinitionProperties, TheEditorsAreOfferedOnlyWhileADefinitionIsSelected) {
  ASSERT_TRUE(RunOnHost("INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (72, 2, 'Empty', 1)"));
  CDefinitionPropertiesDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Init(m_connection, "Empty (72)"));
  WhenModal([&](QWidget* window) {
    dialog.OnCommand(CDefinitionPropertiesDlg::IDC_SELECT_ALL, 0);  // nothing to select
    EXPECT_EQ(EnabledEditors(*window), 0);
    // Sent straight to the dialog, past the disabled button, so the handler itself has to cope
    // with an empty selection.
    dialog.OnCommand(CDefinitionPropertiesDlg::IDC_SOURCE_TABLES, 0);  // opens nothing
    // Changing the set refills the list with two rows, and none of them starts out selected.
    dialog.Sets()->setCurrentText("Monthly (70)");
    EXPECT_EQ(EnabledEditors(*window), 0);
    KvlListSelectItem(*dialog.List(), 1);
    EXPECT_EQ(EnabledEditors(*window), 6);
    dialog.List()->clearSelection();
    EXPECT_EQ(EnabledEditors(*window), 0);
    dialog.OnCommand(CDefinitionPropertiesDlg::IDC_SELECT_ALL, 0);
    EXPECT_EQ(EnabledEditors(*window), 6);
    EXPECT_EQ(dialog.SelectedIds(), (std::vector<long>{60, 62}));
    SaveWindowPicture(window, "definition_properties");
    // The Help button must ask for the topic numbered like the dialog itself.
    window->findChild<QPushButton*>("57670")->click();
    EXPECT_EQ(HelpAsked(), std::vector<DWORD>{CDefinitionPropertiesDlg::IDD});
    dialog.OnCommand(IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(HostDefinitionProperties, AStoredValueOutOfItsFieldLeavesOnlyThePseudoEntries) {
  // The condition names only the object, so the rows of 62 in both sets get the value. One message
  // is still all that is expected below.
  ASSERT_TRUE(RunOnHost("UPDATE KESTROVA.OBORG SET SEQUENCE = 40000 WHERE OBJECTID = 62"));
  CDefinitionPropertiesDlg dialog(nullptr);
  EXPECT_FALSE(dialog.Init(m_connection, "Monthly (70)"));
  // The dialog can be run even after Init has failed; it then has an empty list, and selecting all
  // must not enable an editor.
  WhenModal([&](QWidget* window) {
    EXPECT_EQ(Entries(*dialog.Sets()), (QStringList{"All Definitions", "Not Contained"}));
    EXPECT_EQ(dialog.List()->GetItemCount(), 0);
    dialog.OnCommand(CDefinitionPropertiesDlg::IDC_SELECT_ALL, 0);
    EXPECT_EQ(EnabledEditors(*window), 0);
    dialog.OnCommand(IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(TakeMessages().size(), 1u);
}

// The ids go to the editor in list order, whatever order they were picked
// in; the editor reads them back as its rows come.
TEST_F(HostDefinitionProperties, EachButtonOpensItsEditorForTheSelectedDefinitionsWithItsHelp) {
  // Two of the topics are the editor's own dialog id; the other four are separate numbers, since
  // one dialog class serves several captions.
  const struct {
    int button;
    const char* caption;
    DWORD help;
  } cases[] = {
      {1193, "Source Connection", 1144},         {1195, "Source Library Reference", 1145},
      {1197, "Source Table Reference", 1146},    {1194, "Target Connection", CManageConnectionsDlg::IDD},
      {1196, "Target Library Reference", 1147}, {1006, "Target Table Reference", CManageObjectRefsDlg::IDD},
  };
  for (const auto& c : cases) {
    CDefinitionPropertiesDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Init(m_connection, "All Definitions"));
    HelpAsked().clear();
    // A set, because the editor may hold the ids in another order than they were given.
    std::set<long> given;
    WhenModal([&](QWidget* window) {
      // Picked as rows 3, 1, 2 but expected as 61, 60, 62, the order of rows 1, 2, 3. Row 0,
      // Broken, stays unselected and must not reach the editor.
      for (int row : {3, 1, 2}) KvlListSelectItem(*dialog.List(), row);  // Items, Orders copy, Sales copy
      EXPECT_EQ(dialog.SelectedIds(), (std::vector<long>{61, 60, 62}));
      // Registered before the click, because click() does not return until the editor is closed.
      WhenModal(window, [&](QWidget* editor) {
        EXPECT_EQ(editor->windowTitle(), c.caption);
        // A cast that does not fit gives null, so just the matching branch fills the set. An
        // editor of neither class would leave it empty and fail the comparison after DoModal.
        if (auto* refs = dynamic_cast<CManageObjectRefsDlg*>(editor))
          given.insert(refs->m_definitionIds.begin(), refs->m_definitionIds.end());
        if (auto* connections = dynamic_cast<CManageConnectionsDlg*>(editor))
          given.insert(connections->m_definitionIds.begin(), connections->m_definitionIds.end());
        QTest::keyClick(editor, Qt::Key_F1);
        static_cast<CDialog*>(editor)->OnCommand(IDCANCEL, 0);
      });
      window->findChild<QPushButton*>(QString::number(c.button))->click();
      dialog.OnCommand(IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(given, (std::set<long>{60, 61, 62})) << c.caption;
    EXPECT_EQ(HelpAsked(), std::vector<DWORD>{c.help}) << c.caption;
  }
}

TEST_F(HostDefinitionProperties, TheToolsCommandStartsOnTheLastSetAndLeavesTheStoredRowsAlone) {
  m_app->m_strLastDistributionSet = "Yearly (71)";
  const std::vector<std::string> before = Statements();
  // Shows that the callback ran and found the right dialog; a failed ASSERT inside it would leave
  // only the lambda, not the test.
  bool shown = false;
  WhenModal([&](QWidget* window) {
    auto* dialog = dynamic_cast<CDefinitionPropertiesDlg*>(window);
    ASSERT_NE(dialog, nullptr);
    shown = true;
    EXPECT_EQ(dialog->Sets()->currentText(), "Yearly (71)");
    EXPECT_EQ(ShownDefinitions(*dialog->List()), QStringList{"Items 62"});
    dialog->OnCommand(IDOK, 0);
  });
  EXPECT_TRUE(m_app->OnCommand(CTransferApp::ID_DEFINITION_PROPERTIES));
  EXPECT_TRUE(shown);
  EXPECT_EQ(m_app->OnUpdateCommand(CTransferApp::ID_DEFINITION_PROPERTIES), 1);
  // Compared with the copy taken before the command, so opening the dialog and closing it with OK
  // must change nothing there.
  EXPECT_EQ(Statements(), before);
}

}  // namespace
