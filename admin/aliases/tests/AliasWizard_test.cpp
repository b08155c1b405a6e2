// The alias wizard on the demo source, page by page: the library path to
// Finish, and the table path with Back from the aliases page.
#include "AliasTestHelpers.h"
#include "DemoConsoleFixture.h"

#include <AdmAliasTexts.h>
#include <CAdmAliasDialogs.h>
#include <CAdmAliasFrame.h>
#include <CAdmAliasListCtrl.h>
#include <PelWizAliasSheet.h>

#include <CTrbMainFrame.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlSubFileResults.h>
#include <PelProfile.h>

#include <QDir>
#include <QItemSelectionModel>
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
      list->selectionModel()->select(list->Model()->index(row, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      return true;
    }
  return false;
}

class AliasWizard : public DemoConsoleTest {
protected:
  void SetUp() override {
    ConsoleApp();
    SetProfile(kPelPreviousValues, "LastViewResults", "0");
    ASSERT_NO_FATAL_FAILURE(StartDemoConsole());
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
  ModalAnswerer answer([&](QWidget* modal) {
    if (auto* dialog = dynamic_cast<CAdmAliasDlg*>(modal)) {
      // The first row's dialog opens by itself on the aliases page.
      auto* alias = dialog->findChild<QLineEdit*>(QString::number(CAdmAliasDlg::IDC_ALIAS));
      alias->setText("Verkauf und Vertrieb");
      alias->textEdited(alias->text());
      dialog->findChild<QPushButton*>(QString::number(IDOK))->click();
      edited = true;
      auto* sheet = dynamic_cast<PelWizAliasSheet*>(dialog->parentWidget()->window());
      if (sheet != nullptr) {
        AliasShot(sheet, "wizard_aliases");
        QTimer::singleShot(0, sheet, [sheet] { sheet->PressFinish(); });
      }
      return;
    }
    auto* sheet = dynamic_cast<PelWizAliasSheet*>(modal);
    ASSERT_NE(nullptr, sheet);
    AliasShot(sheet, "wizard_datasource");
    sheet->PressNext();
    ASSERT_EQ(&sheet->m_typePage, sheet->GetActivePage());
    sheet->m_typePage.SetType(0);
    AliasShot(sheet, "wizard_kind");
    sheet->PressNext();
    ASSERT_EQ(&sheet->m_libPage, sheet->GetActivePage());
    ASSERT_TRUE(Choose(sheet->m_libPage.Available(), "Sales"));
    sheet->m_libPage.Add();
    AliasShot(sheet, "wizard_libraries");
    sheet->PressNext();
    EXPECT_EQ(&sheet->m_editPage, sheet->GetActivePage());
  });
  KvlDatasourceListItem* item = m_item;
  PelWizAliasSheet::DoWizard(MainFrame(), &item, nullptr);
  EXPECT_TRUE(edited);
  EXPECT_EQ(std::vector<QString>{Text(kAdmAliasSaved)}, TakeMessageBoxes());
  // Finish saved and closed the editor.
  EXPECT_EQ(0, Editors());
}

TEST_F(AliasWizard, TheTablePathGoesBackFromTheAliasesAndClosesTheEditor) {
  bool wentBack = false;
  ModalAnswerer answer([&](QWidget* modal) {
    if (auto* dialog = dynamic_cast<CAdmAliasDlg*>(modal)) {
      auto* sheet = dynamic_cast<PelWizAliasSheet*>(dialog->parentWidget()->window());
      dialog->findChild<QPushButton*>(QString::number(IDCANCEL))->click();
      QTimer::singleShot(0, sheet, [this, sheet, &wentBack] {
        EXPECT_EQ(1, Editors());
        sheet->PressBack();
        wentBack = sheet->GetActivePage() == &sheet->m_tablePage;
        EXPECT_EQ(0, Editors());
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
    ASSERT_TRUE(Choose(sheet->m_tblLibPage.List(), "Sales"));
    AliasShot(sheet, "wizard_table_library");
    sheet->PressNext();
    ASSERT_EQ(&sheet->m_tablePage, sheet->GetActivePage());
    ASSERT_TRUE(Choose(sheet->m_tablePage.Available(), "Customers"));
    sheet->m_tablePage.Add();
    AliasShot(sheet, "wizard_tables");
    sheet->PressNext();
    EXPECT_EQ(&sheet->m_editPage, sheet->GetActivePage());
  });
  KvlDatasourceListItem* item = m_item;
  PelWizAliasSheet::DoWizard(MainFrame(), &item, nullptr);
  EXPECT_TRUE(wentBack);
  EXPECT_EQ(0, Editors());
}

}  // namespace
