// The set's membership dialog with its editing rules, the validation
// summary, the rename dialog and the start-up assistant, driven offscreen
// without a server.
#include "CAddToSetDlg.h"
#include "CAssistantDlg.h"
#include "CCatalogObject.h"
#include "CRenameDefinitionDlg.h"
#include "CValidationSummaryDlg.h"
#include "TransferTestApp.h"

#include <KvProfile.h>
#include <KvlListCtrl.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Drives each dialog as a user would: WhenModal is given a callback that runs while DoModal waits,
// and it checks the controls, makes the edits and closes the dialog through OnCommand. The test
// then compares what was stored: the membership list flattened by Text, the flags of the
// definition, the new name or the profile entry. The membership rules are also tested without a
// dialog, through SetMembershipEdit on the same list from the fixture. A callback has to close its
// dialog, or DoModal would not return.
DefinitionItem* Member(long id, const char* name, long container, short sequence) {
  auto* item = new DefinitionItem;
  item->m_nObjectId = id;
  item->m_strName = name;
  item->m_nContainerId = container;
  item->m_nSequence = sequence;
  // An item begins as stored where it is now; SetUp changes this for the two memberships taken out
  // on the page.
  item->m_nStoredContainerId = container;
  return item;
}

// "id:container:sequence:stored" and a for added, m for modified.
std::string Text(const DefinitionList& list) {
  std::string text;
  for (int i = 0; i < list.GetSize(); ++i) {
    const DefinitionItem& item = *list[i];
    // Beta in Daily reads 31:12:0:12, and 33:12:2:20m is Delta moved to Daily at place 2 but still
    // stored in Weekly.
    text += std::to_string(item.m_nObjectId) + ":" + std::to_string(item.m_nContainerId) + ":" +
            std::to_string(item.m_nSequence) + ":" + std::to_string(item.m_nStoredContainerId) +
            (item.m_bAdded ? "a" : "") + (item.m_bModified ? "m" : "") + " ";
  }
  return text;
}

// The set page's memberships: Daily (12) holds Alpha and beta, Weekly (20)
// Alpha and Delta; Gamma is in no set; Echo was taken out of Daily on the
// page and is still in Weekly, Fox taken out before it was ever stored.
class SetMembership : public ::testing::Test {
protected:
  void SetUp() override {
    TransferTestAppWithTexts();
    m_items.Add(Member(30, "Alpha", 12, 1));
    m_items.Add(Member(30, "Alpha", 20, 0));
    m_items.Add(Member(31, "beta", 12, 0));
    m_items.Add(Member(32, "Gamma", -1, -1));
    m_items.Add(Member(33, "Delta", 20, 1));
    m_items.Add(Member(34, "Echo", 20, 2));
    m_items.Add(Member(34, "Echo", -1, -1));
    // In no set now but stored in 12: a removal still to be written. The index counts the Adds
    // above, so a member put in before it would shift this one and the 8 below.
    m_items[6]->m_nStoredContainerId = 12;
    m_items.Add(Member(35, "Fox", 20, 3));
    m_items.Add(Member(35, "Fox", -1, -1));
    m_items[8]->m_nStoredContainerId = kNoStoredContainer;
    for (auto [id, name] : {std::pair{12L, "Daily"}, {20L, "Weekly"}}) {
      auto* set = new ContainerItem;
      set->m_nObjectId = id;
      set->m_strName = name;
      m_sets.Add(set);
    }
  }
  DefinitionList m_items{true};
  ContainerList m_sets{true};
};

TEST_F(SetMembership, SetupOffersWhatIsNotInTheSetAndKeepsRemovedMembershipsForRevival) {
  SetMembershipEdit edit;
  edit.Setup(12, &m_items);
  EXPECT_EQ(m_items.GetSize(), 8);  // Fox's unstored removal is dropped
  // Ordered by place in the set, not by the list: beta at 0 comes before Alpha at 1.
  EXPECT_EQ(Text(edit.InSet()), "31:12:0:12 30:12:1:12 ");
  // Alpha is in the set and elsewhere: not offered under All Definitions.
  EXPECT_EQ(Text(edit.Available()), "32:-1:-1:-1 33:20:1:20 34:20:2:20 35:20:3:20 ");
  edit.SetView(kNotContained);
  // Echo has an item in no set too, but is not listed here because it is still in Weekly.
  EXPECT_EQ(Text(edit.Available()), "32:-1:-1:-1 ");
  edit.SetView(20);
  EXPECT_EQ(Text(edit.Available()), "30:20:0:20 33:20:1:20 34:20:2:20 35:20:3:20 ");
}

TEST_F(SetMembership, UseAddsAMembershipMoveTakesItOutAndAUnsetDefinitionIsMoved) {
  SetMembershipEdit edit;
  edit.Setup(12, &m_items);
  edit.SetView(20);
  // The numbers are rows of the current view. Delta stays listed after being used, so Echo is
  // still row 2 in the next call.
  edit.Transfer({1}, true);   // Delta used: stays in Weekly
  edit.Transfer({2}, false);  // Echo moved out of Weekly, reviving its removed membership
  edit.SetView(kNotContained);
  edit.Transfer({0}, true);  // Gamma, in no set, is moved whatever was asked
  edit.Apply();
  // Gamma's own item becomes the membership, while Delta, still in Weekly, gets a new one at the
  // end of the list. Echo counts as the member at place 3 though it is written as 32767, which is
  // why Gamma gets 4.
  EXPECT_EQ(Text(m_items),
            // Alpha and beta keep their places; Weekly's Echo goes, its
            // removed Daily membership comes back unplaced; Delta and Gamma
            // are added at 2 and 4.
            "30:12:1:12m 30:20:0:20 31:12:0:12m 32:12:4:-1am 33:20:1:20 34:-1:-1:20m 34:12:32767:-1m "
            "35:20:3:20 33:12:2:-2am ");
}

TEST_F(SetMembership, TheDialogTakesSelectedRowsOnOkAndMovesOnlyFromASet) {
  CAddToSetDlg dialog(nullptr);
  dialog.Setup(12, &m_items, "Daily", &m_sets);
  WhenModal([&](QWidget* window) {
    auto* move = dialog.findChild<QPushButton*>(QString::number(CAddToSetDlg::IDC_MOVE));
    QStringList views;
    for (int i = 0; i < dialog.View()->count(); ++i) views << dialog.View()->itemText(i);
    EXPECT_EQ(views, (QStringList{"All Definitions", "Not Contained", "Weekly"}));
    EXPECT_EQ(dialog.findChild<QLabel*>(QString::number(CAddToSetDlg::IDC_SET_NAME))->text(), "Daily");
    EXPECT_FALSE(move->isEnabled());
    EXPECT_EQ(dialog.Available()->GetItemCount(), 4);
    CString setName;
    dialog.InSet()->GetListItem(0)->GetField(2, setName);
    EXPECT_EQ(setName, CString("Daily"));
    // The set is named on its first row, and the field is left empty on the second.
    dialog.InSet()->GetListItem(1)->GetField(2, setName);
    EXPECT_TRUE(setName.IsEmpty());
    dialog.View()->setCurrentIndex(2);
    EXPECT_TRUE(move->isEnabled());
    SaveWindowPicture(window, "add_to_set");
    // Selected but neither used nor moved by a button; OK carries out the transfer itself.
    KvlListSelectItem(*dialog.Available(), 1);  // Delta, moved by OK
    dialog.OnCommand(IDOK, 0);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // Delta has no removed membership in Daily to revive, so its Weekly item is itself changed:
  // 33:20:1:20 becomes 33:12:2:20m, and the list stays at eight items.
  EXPECT_EQ(Text(m_items), "30:12:1:12m 30:20:0:20 31:12:0:12m 32:-1:-1:-1 33:12:2:20m 34:20:2:20 34:-1:-1:12 "
                           "35:20:3:20 ");
}

TEST_F(SetMembership, CancelChangesNothingButTheUnstoredRemoval) {
  CAddToSetDlg dialog(nullptr);
  dialog.Setup(12, &m_items, "Daily", &m_sets);
  WhenModal([&](QWidget*) {
    KvlListSelectItem(*dialog.Available(), 0);
    dialog.OnCommand(CAddToSetDlg::IDC_USE, 0);
    // Gamma shows as the third member at once, although the list handed in does not get it after
    // Cancel.
    EXPECT_EQ(dialog.InSet()->GetItemCount(), 3);
    dialog.OnCommand(IDCANCEL, 0);
  });
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(Text(m_items), "30:12:1:12 30:20:0:20 31:12:0:12 32:-1:-1:-1 33:20:1:20 34:20:2:20 34:-1:-1:12 "
                           "35:20:3:20 ");
}

TEST(ValidationSummary, YesAndNoSetTheEnabledFlagAndCancelStopsTheSave) {
  TransferTestAppWithTexts();
  const struct {
    int button;
    int result;
    int flags;
  } cases[] = {
      {IDYES, IDOK, CCatalogObject::Enabled | CCatalogObject::New},
      {IDNO, IDOK, CCatalogObject::New},
      {IDCANCEL, IDCANCEL, CCatalogObject::New},
  };
  for (const auto& c : cases) {
    CCatalogObject definition;
    definition.m_nFlags = CCatalogObject::New;
    // The flag starts on for No and off for Yes, so both buttons have to change it; New must
    // survive either way.
    if (c.button == IDNO) definition.m_nFlags |= CCatalogObject::Enabled;
    CValidationSummaryDlg dialog("The following errors occurred while validating the definition.\r\n"
                                 "Target column X has no source.",
                                 &definition);
    WhenModal([&](QWidget* window) {
      // The text goes in with carriage returns, but Qt gives its lines back parted by a single
      // newline.
      EXPECT_EQ(dialog.findChild<QPlainTextEdit*>(QString::number(CValidationSummaryDlg::IDC_ERRORS))->toPlainText(),
                "The following errors occurred while validating the definition.\nTarget column X has no source.");
      EXPECT_TRUE(dialog.findChild<QLabel*>(QString::number(CValidationSummaryDlg::IDC_CHOICES))
                      ->text()
                      .startsWith("Select YES to save the definition as ENABLED."));
      if (c.button == IDYES) SaveWindowPicture(window, "validation_summary");
      dialog.OnCommand(c.button, 0);
    });
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(definition.m_nFlags, c.flags) << c.button;
  }
}

TEST(RenameDefinition, TheNewNameIsTakenBesideTheCurrentOne) {
  TransferTestAppWithTexts();
  CRenameDefinitionDlg dialog(nullptr);
  // The tags and apostrophes must reach the label as they are, neither escaped nor removed.
  dialog.m_strCurrentName = "O'Brien's <b>sales</b>";
  WhenModal([&](QWidget* window) {
    EXPECT_EQ(dialog.findChild<QLabel*>(QString::number(CRenameDefinitionDlg::IDC_CURRENT))->text(),
              "O'Brien's <b>sales</b>");
    dialog.findChild<QLineEdit*>(QString::number(CRenameDefinitionDlg::IDC_NEW))->setText("Sales 2");
    SaveWindowPicture(window, "rename_definition");
    dialog.OnCommand(IDOK, 0);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_strNewName, CString("Sales 2"));
}

// The stored choice of showing the assistant at start, absent when null.
void StoreAssistantShown(const char* value) {
  // Without the entry the assistant is shown, as the first case of the table expects.
  if (value == nullptr) KvProfile::RemoveEntry("Options", "AlwaysUseWarehouseGuide");
  else KvlWinApp::App()->WriteProfileString("Options", "AlwaysUseWarehouseGuide", value);
}

CString StoredAssistantShown() {
  // The default is a text no case expects, so a missing entry fails the comparison.
  return KvlWinApp::App()->GetProfileString("Options", "AlwaysUseWarehouseGuide", "(absent)");
}

TEST(StartUpAssistant, EachTaskIsChosenAndTheBoxIsStoredOnOkOnly) {
  TransferTestAppWithTexts();
  const struct {
    // The whole word yes counts, in upper or lower case: Y reads as No, while a missing entry
    // reads as yes.
    const char* stored;
    bool checked;
    int task;
    bool untick;
    // OK writes the choice in one spelling even when the box was not touched: YES becomes Yes and
    // Y becomes No.
    const char* after;
  } cases[] = {
      {nullptr, true, CAssistantDlg::NewDefinition, false, "Yes"},
      {"yes", true, CAssistantDlg::NewDefinitionFromSql, true, "No"},
      {"NO", false, CAssistantDlg::OpenDefinition, false, "No"},
      {"Y", false, CAssistantDlg::ImportQueryFile, false, "No"},
      {"YES", true, CAssistantDlg::ImportQueryObject, false, "Yes"},
      {"Yes", true, CAssistantDlg::ImportFromServer, false, "Yes"},
      {"Yes", true, CAssistantDlg::WorkWithSets, false, "Yes"},
      {"No", false, CAssistantDlg::GettingStarted, false, "No"},
  };
  for (const auto& c : cases) {
    StoreAssistantShown(c.stored);
    EXPECT_EQ(AssistantShownAtStart(), c.checked) << c.task;
    CAssistantDlg dialog(nullptr);
    WhenModal([&](QWidget* window) {
      EXPECT_EQ(dialog.AlwaysShow()->isChecked(), c.checked) << c.task;
      EXPECT_EQ(dialog.Tasks()->checkedId(), CAssistantDlg::NewDefinition);
      dialog.Tasks()->button(c.task)->click();
      if (c.untick) dialog.AlwaysShow()->click();
      if (c.task == CAssistantDlg::NewDefinition) SaveWindowPicture(window, "assistant");
      dialog.OnCommand(IDOK, 0);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nChoice, c.task);
    EXPECT_EQ(StoredAssistantShown(), CString(c.after)) << c.task;
  }
}

TEST(StartUpAssistant, CancelKeepsTheStoredChoiceAndNoTaskIsRefusedWithAMessage) {
  TransferTestAppWithTexts();
  StoreAssistantShown("Yes");
  CAssistantDlg dialog(nullptr);
  WhenModal([&](QWidget*) {
    dialog.AlwaysShow()->click();
    // An exclusive group does not let its checked button be unchecked, so this has to come before
    // the next line.
    dialog.Tasks()->setExclusive(false);
    dialog.Tasks()->checkedButton()->setChecked(false);
    // With no task OK reports a message and leaves the dialog open, so Cancel is needed to end
    // DoModal.
    dialog.OnCommand(IDOK, 0);
    EXPECT_TRUE(dialog.isVisible());
    dialog.OnCommand(IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"Unable to process Guided Initial Dialog."});
  // The box was unticked above, yet the entry keeps Yes.
  EXPECT_EQ(StoredAssistantShown(), CString("Yes"));
}

}  // namespace
