// The alias wizard on the demo source, page by page: the library path to
// Finish, and the table path with Back from the aliases page.
#include "AliasTestHelpers.h"
#include "PagePictureChecks.h"
#include "DemoConsoleFixture.h"

#include <AdmAliasTexts.h>
#include <CAdmAliasDialogs.h>
#include <CAdmAliasFrame.h>
#include <CAdmAliasListCtrl.h>
#include <PelWizAliasSheet.h>

#include <CAdmExplorerFrame.h>
#include <CTrbMainFrame.h>
#include <KvlDataClassListItem.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlSubFileResults.h>
#include <PelProfile.h>

#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {



// Selects the row whose first column shows text.
bool Choose(KvlListCtrl* list, const QString& text) {
  for (int row = 0; row < list->GetItemCount(); ++row)
    if (list->Model()->index(row, 0).data().toString() == text) {
      // ClearAndSelect leaves just this row selected, and the first match ends the search. When
      // nothing matches, the earlier selection stays as it was.
      list->selectionModel()->select(list->Model()->index(row, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      return true;
    }
  return false;
}

// The instruction text above a pick page's lists.
QString Prompt(QWidget* page, int id) {
  auto* label = page->findChild<QLabel*>(QString::number(id));
  // A missing label yields a text with its id, so the comparison fails with a readable message
  // instead of a null access.
  return label != nullptr ? label->text() : QString("(no prompt %1)").arg(id);
}

// Gives the first explorer among the child frames, or null when none is open.
CAdmExplorerFrame* Explorer() {
  for (PelChildFrame* child : MainFrame()->ChildFrames())
    if (auto* explorer = dynamic_cast<CAdmExplorerFrame*>(child)) return explorer;
  return nullptr;
}

// Each test drives the wizard through a ModalAnswerer, whose callback gets the modal window while
// DoWizard is running; the checks on editors and message boxes come after that call.
class AliasWizard : public DemoConsoleTest {
protected:
  void SetUp() override {
    ConsoleApp();
    // Written before the console starts, so the value is in place from the beginning.
    SetProfile(kPelPreviousValues, "LastViewResults", "0");
    ASSERT_NO_FATAL_FAILURE(StartDemoConsole());
    // Looked up only after the console has started and before any test body uses it.
    m_item = AliasDemoSourceItem();
    ASSERT_NE(nullptr, m_item);
    AnswerMessages(IDOK);
  }
  int Editors() const {
    int count = 0;
    for (PelChildFrame* child : MainFrame()->ChildFrames()) count += dynamic_cast<CAdmAliasFrame*>(child) != nullptr;
    return count;
  }
  KvlDatasourceListItem* m_item = nullptr;
};

TEST_F(AliasWizard, TheLibraryPathEditsTheFirstRowAndSavesOnFinish) {
  bool edited = false;
  // The callback serves two windows: the sheet, which it walks up to the aliases page, and the
  // alias dialog that opens there. The dialog is tested for first and its branch returns, so the
  // sheet's walk is not repeated.
  ModalAnswerer answer([&](QWidget* modal) {
    if (auto* dialog = dynamic_cast<CAdmAliasDlg*>(modal)) {
      // The first row's dialog opens by itself on the aliases page.
      auto* alias = dialog->findChild<QLineEdit*>(QString::number(CAdmAliasDlg::IDC_ALIAS));
      alias->setText("Verkauf und Vertrieb");
      // setText alone does not send textEdited, so the signal is raised as typing would do.
      alias->textEdited(alias->text());
      dialog->findChild<QPushButton*>(QString::number(IDOK))->click();
      edited = true;
      // The dialog's parent may lie inside the sheet, so window() climbs to the top-level widget.
      auto* sheet = dynamic_cast<PelWizAliasSheet*>(dialog->parentWidget()->window());
      if (sheet != nullptr) {
        AliasShot(sheet, "wizard_aliases");
        // Finish waits for the event loop, so the click on the dialog's OK is over before the
        // sheet closes. With the sheet as context, the call is dropped if the sheet is gone by
        // then.
        QTimer::singleShot(0, sheet, [sheet] { sheet->PressFinish(); });
      }
      return;
    }
    auto* sheet = dynamic_cast<PelWizAliasSheet*>(modal);
    ASSERT_NE(nullptr, sheet);
    AliasShot(sheet, "wizard_datasource");
    sheet->PressNext();
    ASSERT_EQ(&sheet->m_typePage, sheet->GetActivePage());
    ASSERT_EQ(&sheet->m_typePage, sheet->GetActivePage());
    // The explorer shows the source's libraries while the kind is chosen.
    CAdmExplorerTreeView* tree = Explorer()->TreeView();
    ASSERT_TRUE(tree->SelectedIndex().isValid());
    EXPECT_EQ(UINT(KvlDataClassListItem::kAllLibraries), tree->GetListItem(tree->SelectedIndex())->GetResource());
    sheet->m_typePage.SetType(0);
    AliasShot(sheet, "wizard_kind");
    sheet->PressNext();
    ASSERT_EQ(&sheet->m_libPage, sheet->GetActivePage());
    EXPECT_EQ(Text(4067), Prompt(&sheet->m_libPage, 3551));
    ASSERT_TRUE(Choose(sheet->m_libPage.Available(), "Sales"));
    sheet->m_libPage.Add();
    AliasShot(sheet, "wizard_libraries");
    sheet->PressNext();
    EXPECT_EQ(&sheet->m_editPage, sheet->GetActivePage());
  });
  // DoWizard gets the address of a pointer, so a local copy is passed and m_item keeps its value.
  KvlDatasourceListItem* item = m_item;
  ASSERT_NE(nullptr, Explorer());
  // Started with the demo source selected in the explorer.
  CAdmExplorerTreeView* tree = Explorer()->TreeView();
  const QModelIndex source = tree->Model()->index(0, 0, tree->RootIndex());
  // Makes sure that the first row below the root is the demo source before it is selected; the
  // check of the tree inside the callback builds on that.
  ASSERT_EQ(m_item, tree->GetListItem(source));
  tree->Select(source);
  PelWizAliasSheet::DoWizard(MainFrame(), &item, Explorer());
  EXPECT_TRUE(edited);
  EXPECT_EQ(std::vector<QString>{Text(kAdmAliasSaved)}, TakeMessageBoxes());
  // Finish saved and closed the editor.
  EXPECT_EQ(0, Editors());
}

TEST_F(AliasWizard, TheTablePathGoesBackFromTheAliasesAndClosesTheEditor) {
  bool wentBack = false;
  ModalAnswerer answer([&](QWidget* modal) {
    if (auto* dialog = dynamic_cast<CAdmAliasDlg*>(modal)) {
      // Fetched before the click, while the dialog is still open and its parent can be followed.
      auto* sheet = dynamic_cast<PelWizAliasSheet*>(dialog->parentWidget()->window());
      dialog->findChild<QPushButton*>(QString::number(IDCANCEL))->click();
      QTimer::singleShot(0, sheet, [this, sheet, &wentBack] {
        // Cancelling the dialog leaves the editor open; it is Back, below, that must close it.
        EXPECT_EQ(1, Editors());
        sheet->PressBack();
        // Back must skip to the page where the tables were picked, not to an earlier one.
        wentBack = sheet->GetActivePage() == &sheet->m_tablePage;
        EXPECT_EQ(0, Editors());
        // Ends the modal sheet, so that DoWizard returns and the checks below it run.
        sheet->PressCancel();
      });
      return;
    }
    auto* sheet = dynamic_cast<PelWizAliasSheet*>(modal);
    ASSERT_NE(nullptr, sheet);
    sheet->PressNext();
    sheet->m_typePage.SetType(1);
    sheet->PressNext();
    ASSERT_EQ(&sheet->m_tblLibPage, sheet->GetActivePage());
    EXPECT_EQ(Text(4068), Prompt(&sheet->m_tblLibPage, 3551));
    ASSERT_TRUE(Choose(sheet->m_tblLibPage.List(), "Sales"));
    // The last number is the picture of the table path; the column path expects 4212 on this same
    // page.
    ExpectChoicePagePicture(&sheet->m_tblLibPage, 15546, 3551, 15528, 4211);
    AliasShot(sheet, "wizard_table_library");
    sheet->PressNext();
    ASSERT_EQ(&sheet->m_tablePage, sheet->GetActivePage());
    EXPECT_EQ(Text(4069), Prompt(&sheet->m_tablePage, 3552));
    ASSERT_TRUE(Choose(sheet->m_tablePage.Available(), "Customers"));
    sheet->m_tablePage.Add();
    AliasShot(sheet, "wizard_tables");
    sheet->PressNext();
    EXPECT_EQ(&sheet->m_editPage, sheet->GetActivePage());
  });
  KvlDatasourceListItem* item = m_item;
  // No explorer is passed here, so the path is also walked without one.
  PelWizAliasSheet::DoWizard(MainFrame(), &item, nullptr);
  EXPECT_TRUE(wentBack);
  EXPECT_EQ(0, Editors());
}

// The library page shared by the table and column paths shows the picture of
// the path it is on, also after Back from the other path.
TEST_F(AliasWizard, TheColumnPathsPagesEachShowTheirInstructionAndPicture) {
  ModalAnswerer answer([&](QWidget* modal) {
    auto* sheet = dynamic_cast<PelWizAliasSheet*>(modal);
    ASSERT_NE(nullptr, sheet);
    sheet->PressNext();
    sheet->m_typePage.SetType(1);
    sheet->PressNext();
    ASSERT_EQ(&sheet->m_tblLibPage, sheet->GetActivePage());
    // The shared library page has now been shown for tables once. Choosing type 2 next proves that
    // its instruction and picture are set again and not kept from the first visit.
    sheet->PressBack();
    ASSERT_EQ(&sheet->m_typePage, sheet->GetActivePage());
    sheet->m_typePage.SetType(2);
    sheet->PressNext();
    ASSERT_EQ(&sheet->m_tblLibPage, sheet->GetActivePage());
    EXPECT_EQ(Text(4092), Prompt(&sheet->m_tblLibPage, 3551));
    ASSERT_TRUE(Choose(sheet->m_tblLibPage.List(), "Sales"));
    ExpectChoicePagePicture(&sheet->m_tblLibPage, 15546, 3551, 15528, 4212);
    AliasShot(sheet, "wizard_column_library");
    sheet->PressNext();
    ASSERT_EQ(&sheet->m_colParentsPage, sheet->GetActivePage());
    EXPECT_EQ(Text(4070), Prompt(&sheet->m_colParentsPage, 3553));
    ASSERT_TRUE(Choose(sheet->m_colParentsPage.List(), "Customers"));
    ExpectChoicePagePicture(&sheet->m_colParentsPage, 15548, 3553, 15508, 4212);
    AliasShot(sheet, "wizard_column_table");
    sheet->PressNext();
    ASSERT_EQ(&sheet->m_colPage, sheet->GetActivePage());
    EXPECT_EQ(Text(4071), Prompt(&sheet->m_colPage, 3554));
    AliasShot(sheet, "wizard_columns");
    // Cancelled before the aliases page, so no alias dialog comes up.
    sheet->PressCancel();
  });
  KvlDatasourceListItem* item = m_item;
  PelWizAliasSheet::DoWizard(MainFrame(), &item, nullptr);
  // The whole walk, Back included, takes place in one call for one modal window; a second window
  // would raise the count.
  EXPECT_EQ(1, answer.Count());
}

}  // namespace
