// The sets dialog and the set sheet's definitions page on the stand-in,
// driven offscreen: the list, create, the memberships and error handling a
// sheet applies, rename, run and remove, and what a refusal leaves.
#include "CAddToSetDlg.h"
#include "CWorkWithSetsDlg.h"
#include "HostContainers.h"
#include "SetDetails.h"
#include "SetNameRow.h"

#include <KvlListCtrl.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Each row's columns joined by "|".
QStringList RowTexts(const KvlListCtrl& list, int columns) {
  QStringList rows;
  for (int row = 0; row < list.GetItemCount(); ++row) {
    QStringList fields;
    for (int column = 0; column < columns; ++column) {
      CString text;
      list.GetListItem(row)->GetField(column, text);
      fields << QString(text);
    }
    rows << fields.join('|');
  }
  return rows;
}

// Selects the row alone, as a click does.
void Choose(KvlListCtrl& list, int row) {
  // ClearAndSelect with Rows drops the former selection and marks the whole row, not a single
  // cell.
  list.selectionModel()->setCurrentIndex(list.Model()->index(row, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int SelectedRow(const KvlListCtrl& list) {
  const std::vector<int> rows = SelectedRows(list);
  return rows.empty() ? -1 : rows.front();
}

class HostSets : public HostContainers {
protected:
  // Runs the sets dialog opened on the set name, body acting on it; closes it.
  CString RunSets(const char* setName, const std::function<void(CWorkWithSetsDlg&)>& body) {
    // Init loads the sets and must come before DoModal. These checks are EXPECT because ASSERT
    // returns without a value and cannot be used in a function that returns one. The result is the
    // name the dialog holds when it closes.
    CWorkWithSetsDlg dialog(nullptr);
    EXPECT_TRUE(dialog.Init(m_connection, setName));
    WhenModal([&](QWidget*) {
      body(dialog);
      dialog.OnCommand(IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    return dialog.m_strSetName;
  }
  static bool Enabled(CWorkWithSetsDlg& dialog, int id) { return dialog.GetDlgItem(id)->isEnabled(); }
  static QString Members(CWorkWithSetsDlg& dialog) { return RowTexts(*dialog.Members(), 2).join(", "); }
  // Types the name and creates it; the sheet that opens gets sheetBody.
  static void Create(CWorkWithSetsDlg& dialog, const std::string& name,
                     const std::function<void(SetDetails&)>& sheetBody) {
    // The handler must be in place before the command, which opens the sheet modally and returns
    // once the sheet has closed. sheetBody therefore has to end with PressOK or PressCancel. A
    // name that gets refused opens no sheet and must not go through here.
    WhenModal(&dialog, [&](QWidget* window) {
      auto* sheet = dynamic_cast<SetDetails*>(window);
      ASSERT_NE(sheet, nullptr);
      sheetBody(*sheet);
    });
    dialog.NewName()->setText(QString::fromStdString(name));
    dialog.OnCommand(CWorkWithSetsDlg::IDC_CREATE, 0);
  }
  // The inner joins give a row only if the set has its instance, organisation and schedule rows,
  // so a set stored in part yields nothing. Literal quotes the name, which lets names with
  // apostrophes be looked up.
  static std::vector<std::string> SetRowsNamed(const std::string& name) {
    return HostRows("SELECT I.TYPE, O.CONTAINER_ID, O.SEQUENCE, O.SERIAL, J.SCHEDULE_ENTRY, J.JOB_NAME FROM "
                    "KESTROVA.OBINST I JOIN KESTROVA.OBORG O ON O.OBJECTID = I.OBJECTID JOIN KESTROVA.JOBSCHED J ON "
                    "J.OBJECTID = I.OBJECTID WHERE I.OBJECTNAME = " + Literal(name));
  }
  static std::vector<std::string> Commands() {
    std::vector<std::string> commands;
    for (const std::string& call : HostRows("{call SP_PROCEDURE_CALLS}"))
      if (call.find("|SP_EXECUTE_COMMAND|") != std::string::npos) commands.push_back(call.substr(call.rfind('|') + 1));
    return commands;
  }
};

// These buttons act on the selected set and are disabled when there is none. Create is not among
// them, as it depends on the typed name.
constexpr int kSetButtons[] = {CWorkWithSetsDlg::IDC_EDIT, CWorkWithSetsDlg::IDC_ESSBASE, CWorkWithSetsDlg::IDC_REMOVE,
                               CWorkWithSetsDlg::IDC_RUN, CWorkWithSetsDlg::IDC_STATISTICS};

TEST_F(HostSets, TheListShowsEverySetAndTheMembersOfTheOneSelected) {
  Connect();
  // The name to open on is matched regardless of case, so "weekly" selects Weekly in the third
  // row.
  const CString kept = RunSets("weekly", [&](CWorkWithSetsDlg& dialog) {
    EXPECT_EQ(RowTexts(*dialog.Sets(), 3), (QStringList{"Daily|12 (41)|YES", "O'Brien's|21|NO", "Weekly|20|NO"}));
    EXPECT_EQ(SelectedRow(*dialog.Sets()), 2);
    EXPECT_EQ(Members(dialog), "Alpha|30");
    Choose(*dialog.Sets(), 0);
    // Members are listed in the set's own order, not by name: beta comes before Alpha.
    EXPECT_EQ(Members(dialog), "beta|31, Alpha|30");
    for (int id : kSetButtons) EXPECT_TRUE(Enabled(dialog, id)) << id;
    EXPECT_FALSE(dialog.GetDlgItem(CWorkWithSetsDlg::IDC_CREATE)->isEnabled());
    // Set ID, Enabled and Definition ID are centred; the names are not.
    auto centred = [](KvlListCtrl& list, int column) {
      return list.Model()->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>() == Qt::AlignCenter;
    };
    EXPECT_FALSE(centred(*dialog.Sets(), 0));
    EXPECT_TRUE(centred(*dialog.Sets(), 1));
    EXPECT_TRUE(centred(*dialog.Sets(), 2));
    EXPECT_FALSE(centred(*dialog.Members(), 0));
    EXPECT_TRUE(centred(*dialog.Members(), 1));
    SaveWindowPicture(&dialog, "work_with_sets");
  });
  // The name handed back is that of the set selected last, not the one the dialog was opened on.
  EXPECT_EQ(kept, "Daily");
  // Type 2 marks the sets among the instances; with these rows gone the dialog must open empty.
  ASSERT_TRUE(RunOnHost("DELETE FROM KESTROVA.OBINST WHERE TYPE = 2"));
  RunSets("Daily", [&](CWorkWithSetsDlg& dialog) {
    EXPECT_EQ(dialog.Sets()->GetItemCount(), 0);
    EXPECT_EQ(Members(dialog), "");
    for (int id : kSetButtons) EXPECT_FALSE(Enabled(dialog, id)) << id;
  });
}

TEST_F(HostSets, CreateStoresTheSetUnscheduledAndRefusesANameTakenInAnyCase) {
  Connect();
  RunSets("", [&](CWorkWithSetsDlg& dialog) {
    // The set is stored before its sheet opens, so cancelling the sheet does not undo the
    // creation.
    Create(dialog, "SALES", [](SetDetails& sheet) { sheet.PressCancel(); });
    EXPECT_EQ(RowTexts(*dialog.Sets(), 3).last().section('|', 0, 0), "SALES");
    // A new set is added at the end of the list and selected, without sorting it in by name.
    EXPECT_EQ(SelectedRow(*dialog.Sets()), 3);
    dialog.NewName()->setText("sales");
    // The command is sent directly because the refusal comes before any sheet could open.
    dialog.OnCommand(CWorkWithSetsDlg::IDC_CREATE, 0);
    EXPECT_EQ(TakeMessages(), std::vector<QString>{"sales already exists, please enter a different name."});
    EXPECT_EQ(dialog.Sets()->GetItemCount(), 4);
  });
  // A new set belongs to no container and has no sequence. It starts with a blank schedule entry
  // and the default job name, which the column pads to ten characters.
  EXPECT_EQ(SetRowsNamed("SALES"), std::vector<std::string>{"2|NULL|NULL|Y|      |KVFRNT    "});
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.OBINST WHERE UPPER(OBJECTNAME) = 'SALES'"),
            std::vector<std::string>{"1"});
}

TEST_F(HostSets, HostileSetNamesAreStoredAsOneValueOrRefusedWhole) {
  Connect();
  // The first name would end the literal and start a DELETE if it were pasted into a statement
  // unquoted. The third matches O'Brien's except for case. The last has 200 characters where 40
  // fit.
  const struct {
    std::string name;
    const char* message;  // empty when stored
  } cases[] = {
      {"x'); DELETE FROM OBINST; --", ""},
      {"tab\there", ""},
      {"o'brien's", "o'brien's already exists, please enter a different name."},
      {std::string(200, 'N'), ""},
  };
  for (const auto& c : cases) {
    // Taken afresh for each case, as the names accepted earlier stay stored.
    const std::vector<std::string> before = HostRows("SELECT OBJECTID, OBJECTNAME FROM KESTROVA.OBINST ORDER BY 1");
    RunSets("", [&](CWorkWithSetsDlg& dialog) {
      // Only a name that gets stored opens a sheet, so the others are typed and sent without a
      // sheet handler.
      if (*c.message == '\0' && c.name.size() <= 40) {
        Create(dialog, c.name, [](SetDetails& sheet) { sheet.PressCancel(); });
        return;
      }
      dialog.NewName()->setText(QString::fromStdString(c.name));  // refused: no sheet opens
      dialog.OnCommand(CWorkWithSetsDlg::IDC_CREATE, 0);
    });
    const std::vector<QString> messages = TakeMessages();
    const std::vector<std::string> stored = SetRowsNamed(c.name);
    if (c.name.size() > 40) {  // longer than the host's names: refused, nothing kept
      // The long name must be refused whole. Cutting it to fit would leave a row and make this
      // comparison fail.
      EXPECT_EQ(messages, std::vector<QString>{QString::fromStdString("Unable to create " + c.name + ".")});
      EXPECT_EQ(HostRows("SELECT OBJECTID, OBJECTNAME FROM KESTROVA.OBINST ORDER BY 1"), before);
    } else if (*c.message != '\0') {
      EXPECT_EQ(messages, std::vector<QString>{c.message});
      EXPECT_EQ(HostRows("SELECT OBJECTID, OBJECTNAME FROM KESTROVA.OBINST ORDER BY 1"), before);
    } else {
      EXPECT_EQ(messages, std::vector<QString>{}) << c.name;
      EXPECT_EQ(stored, std::vector<std::string>{"2|NULL|NULL|Y|      |KVFRNT    "}) << c.name;
      // One row more than before shows that the set was added and that the DELETE inside the first
      // name was stored as text and not run.
      EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.OBINST").front(), std::to_string(before.size() + 1));
    }
  }
}

TEST_F(HostSets, TheSheetAppliesMembersInOrderWithStopOnErrorAndRenamesOnOk) {
  Connect();
  RunSets("", [&](CWorkWithSetsDlg& dialog) {
    // Everything up to OK happens on one sheet, so the apply in the middle is checked on the host
    // while the sheet is still open.
    Create(dialog, "SALES", [&](SetDetails& sheet) {
      SetDefinitions& page = sheet.DefinitionsPage();
      WhenModal(&sheet, [](QWidget* window) {
        auto* add = dynamic_cast<CAddToSetDlg*>(window);
        ASSERT_NE(add, nullptr);
        for (int row = 0; row < 3; ++row)  // Alpha, beta, Delta
          add->Available()->selectionModel()->select(add->Available()->Model()->index(row, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        add->OnCommand(CAddToSetDlg::IDC_USE, 0);
        add->OnCommand(IDOK, 0);
      });
      page.OnCommand(SetDefinitions::IDC_ADD, 0);
      EXPECT_EQ(RowTexts(*page.List(), 2), (QStringList{"Alpha|30", "beta|31", "Delta|33"}));
      // Alpha, the first row, is the current one after the add, so it cannot go up, and the Down
      // command below moves it past beta.
      EXPECT_FALSE(page.ToolBar()->IsButtonEnabled(SetDefinitions::IDC_UP));
      page.OnCommand(SetDefinitions::IDC_DOWN, 0);
      EXPECT_EQ(RowTexts(*page.List(), 2), (QStringList{"beta|31", "Alpha|30", "Delta|33"}));
      Choose(*page.List(), 2);
      EXPECT_FALSE(page.ToolBar()->IsButtonEnabled(SetDefinitions::IDC_DOWN));
      page.OnCommand(SetDefinitions::IDC_REMOVE, 0);
      EXPECT_EQ(TakeMessages(), std::vector<QString>{"Are you sure you want to remove the following definitions "
                                                     "from the set?\n\nDelta"});
      page.findChild<QRadioButton*>(QString::number(SetDefinitions::IDC_STOP))->click();
      SaveWindowPicture(&sheet, "set_definitions");
      EXPECT_TRUE(sheet.PressApply());
      const std::string id = std::to_string(sheet.Set()->m_nObjectId);
      // Sequences count from 0 in the order of the list, and Delta was removed before the apply,
      // so it has no row.
      EXPECT_EQ(HostRows("SELECT OBJECTID, SEQUENCE FROM KESTROVA.OBORG WHERE CONTAINER_ID = " + id + " ORDER BY 2"),
                (std::vector<std::string>{"31|0", "30|1"}));
      EXPECT_EQ(HostRows("SELECT KEYWORD, \"VALUE\" FROM KESTROVA.OBATR WHERE OBJECTID = " + id +
                         " AND KEYWORD IN ('ERRORTERM', 'EXECUTE_IN_ORDER') ORDER BY 1"),
                (std::vector<std::string>{"ERRORTERM|YES", "EXECUTE_IN_ORDER|YES"}));
      // The new name is typed after the apply, so it is the OK that stores it and passes it on to
      // the list in the dialog.
      auto* name = page.findChild<QLineEdit*>(QString::number(IDC_SET_NAME));
      name->clear();
      QTest::keyClicks(name, "Sales Daily");
      sheet.PressOK();
    });
    EXPECT_EQ(RowTexts(*dialog.Sets(), 1).last(), "Sales Daily");
    EXPECT_EQ(Members(dialog), "beta|31, Alpha|30");
  });
  // A single row under the new name shows that the set was renamed once and not duplicated.
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.OBINST WHERE OBJECTNAME = 'Sales Daily'").front(), "1");
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(HostSets, RunSubmitsTheSetAndAStoredJobNameThatIsNoSystemNameIsRefused) {
  Connect();
  RunSets("Daily", [&](CWorkWithSetsDlg& dialog) {
    dialog.OnCommand(CWorkWithSetsDlg::IDC_RUN, 0);
    // The set is passed by its id with OBJNAME(*OBJID), so its name never becomes part of the
    // command.
    EXPECT_EQ(Commands(), std::vector<std::string>{
                              "'KESTROVA/SBMRX OBJNAME(*OBJID) OBJID(12) JOBNAME(KVFRNT) JOBD(*USRPRF)'"});
  });
  EXPECT_TRUE(TakeMessages().empty());
  // The name is written straight into the table because the job page would refuse it. Placed in
  // JOBNAME(...), its bracket would close that parameter early and add a second OBJID, so the
  // dialog has to check the stored name again before it builds the command.
  ASSERT_TRUE(RunOnHost("INSERT INTO KESTROVA.JOBSCHED VALUES (20, '      ', 'A)OBJID(9', NULL)"));
  RunSets("Weekly", [&](CWorkWithSetsDlg& dialog) { dialog.OnCommand(CWorkWithSetsDlg::IDC_RUN, 0); });
  EXPECT_EQ(TakeMessages(), (std::vector<QString>{"'A)OBJID(9' is not a name the host accepts in a command. Nothing "
                                                  "was run.", "Unable to run Weekly."}));
  // The log still holds Daily's command, so a count of one proves that nothing was sent for
  // Weekly.
  EXPECT_EQ(Commands().size(), 1u);
}

TEST_F(HostSets, RemoveDeletesTheSetAndARefusedRemoveKeepsRowAndMembers) {
  // This user may read the sets but not change OBINST, so the host refuses the removal.
  Connect("PLAIN", "SECRET2");
  const std::vector<std::string> before = Memberships();
  RunSets("Daily", [&](CWorkWithSetsDlg& dialog) {
    dialog.OnCommand(CWorkWithSetsDlg::IDC_REMOVE, 0);
    const std::vector<QString> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Are you sure you want to remove Daily?");
    EXPECT_TRUE(messages[1].contains("Not authorized to object OBINST in KESTROVA type *FILE.")) << messages[1].toStdString();
    // The refused set must stay in the list together with its members, and the comparison after
    // the dialog closes checks the same on the host.
    EXPECT_EQ(dialog.Sets()->GetItemCount(), 3);
    EXPECT_EQ(Members(dialog), "beta|31, Alpha|30");
  });
  EXPECT_EQ(Memberships(), before);
  // The session is ended before connecting again, this time as the fixture's default user, who may
  // remove sets.
  Exit();
  Connect();
  RunSets("Weekly", [&](CWorkWithSetsDlg& dialog) {
    dialog.OnCommand(CWorkWithSetsDlg::IDC_REMOVE, 0);
    EXPECT_EQ(TakeMessages(), std::vector<QString>{"Are you sure you want to remove Weekly?"});
    EXPECT_EQ(RowTexts(*dialog.Sets(), 1), (QStringList{"Daily", "O'Brien's"}));
    EXPECT_EQ(SelectedRow(*dialog.Sets()), 1);  // the last row went: the one before it
    // Answering No must leave both remaining sets in the list; the query below confirms it on the
    // host.
    AnswerMessages({IDNO});
    dialog.OnCommand(CWorkWithSetsDlg::IDC_REMOVE, 0);
    EXPECT_EQ(dialog.Sets()->GetItemCount(), 2);
  });
  EXPECT_EQ(HostRows("SELECT OBJECTID FROM KESTROVA.OBINST WHERE TYPE = 2 ORDER BY 1"),
            (std::vector<std::string>{"12", "21"}));
  // Removing the set also deletes its membership rows, so no definition is left pointing at
  // container 20.
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.OBORG WHERE CONTAINER_ID = 20").front(), "0");
}

}  // namespace
