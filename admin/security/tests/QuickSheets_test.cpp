// The quick object sheets on the demo source inside the console: Add by
// name and its messages, duplicates, Remove and Finish, the explorer's form
// without a data-source page, and the hand-over to the main frame's editors.
#include "ConsoleTestApp.h"
#include "SheetTestHelpers.h"

#include <CAdmFastSecSheets.h>

#include <CTrbMainFrame.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <PelEntryPoints.h>
#include <PelProfile.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// What the alias editor's entry was handed.
struct AliasCall {
  int calls = 0;
  QStringList shown, selected;
};
// Global because RecordAliasEditor is a free function with no test object to write to.
AliasCall g_alias;

// Copies the shown names, so the checks do not depend on the items living on after the call.
QStringList Texts(const KvlListItemArray& items) {
  QStringList texts;
  for (int i = 0; i < items.GetSize(); ++i) texts << QString::fromUtf8(static_cast<const char*>(items[i]->GetString()));
  return texts;
}

int RecordAliasEditor(PelMainFrame*, KvlDatasourceListItem*, const KvlListItemArray& show,
                      const KvlListItemArray& select) {
  // Counted, so that a second hand-over shows even if it brings the same objects.
  ++g_alias.calls;
  g_alias.shown = Texts(show);
  g_alias.selected = Texts(select);
  return 1;
}

class QuickSheets : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    WriteDataSources(true);
    SetProfile(kPelPreferences, "AlwaysShowWizardPrompt", "No");
    ASSERT_TRUE(StartConsole());
    m_main = MainFrame();
    // Drops boxes recorded during the start; the tests compare exact lists and must begin with
    // none.
    TakeMessageBoxes();
    SetMessageBoxAnswer(IDOK);
    g_alias = {};
  }
  void TearDown() override {
    PelEntries().aliasEditor = nullptr;
    EndConsole();
  }
  // Runs the steps on the sheet the main frame's command opens, once it shows.
  void RunCommand(UINT command, std::function<void(CAdmFastSecSheet&)> steps) {
    // RouteCommand returns only when the sheet has closed, so the steps run from the answerer, and
    // a sheet they leave open is cancelled. The flag catches a command that opened no sheet.
    bool ran = false;
    ModalAnswerer answer([&](QWidget* modal) {
      auto* sheet = dynamic_cast<CAdmFastSecSheet*>(modal);
      if (sheet == nullptr) return;
      ran = true;
      steps(*sheet);
      if (sheet->isVisible()) sheet->PressCancel();
    });
    m_main->RouteCommand(command);
    EXPECT_TRUE(ran);
  }
  // Chooses the demo source on the data-source page and goes on.
  static bool ToObjectPage(CAdmFastSecSheet& sheet) {
    // Works only on a sheet that has the data-source page. The result is false when Next did not
    // reach the second page.
    KvlListSelectItem(*sheet.m_datasourcePage.List(), 0);
    sheet.PressNext();
    return sheet.GetActiveIndex() == 1;
  }
  static void Type(CAdmFastSecSheet& sheet, int id, const char* text) {
    // Setting the text only fills the field; the Return key is what submits the name. Tests that
    // just need a library or table in place call setText alone.
    auto* entry = sheet.ObjectPage().GetDlgItem<QLineEdit>(id);
    entry->setText(text);
    QTest::keyClick(entry, Qt::Key_Return);
  }
  // Looks the source up by its shown name; null when it is not listed.
  static KvlDatasourceListItem* DemoItem() {
    KvlListItemArray sources;
    KvlDatasourceManager::GetObjectA()->GetListItems(0, sources, nullptr);
    for (int i = 0; i < sources.GetSize(); ++i)
      if (QString::fromUtf8(static_cast<const char*>(sources[i]->GetString())) == "Kestrova Demo Test")
        return static_cast<KvlDatasourceListItem*>(sources[i]);
    return nullptr;
  }
  static bool FinishEnabled(CAdmFastSecSheet& sheet) { return sheet.GetDlgItem(ID_WIZFINISH)->isEnabled(); }

  CTrbMainFrame* m_main = nullptr;
};

TEST_F(QuickSheets, AddByNameUpperCasesTrimsAndRefusesUnknownOrUnmanagedLibraries) {
  RunCommand(15826, [](CAdmFastSecSheet& sheet) {
    ASSERT_TRUE(ToObjectPage(sheet));
    EXPECT_FALSE(FinishEnabled(sheet));
    // The cases run in order on one sheet, so rows is the whole list after each entry, not what
    // that entry added. "sales  " and "SALES" both lead to the one row "Sales"; the two refused
    // names leave it as it was.
    struct Case {
      const char* typed;
      QStringList rows;
      std::vector<QString> messages;
    } cases[] = {
        // The demo source finds a library by its shown name.
        {"sales  ", {"Sales"}, {}},
        {"SALES", {"Sales"}, {}},  // listed once
        {"stock", {"Sales"}, {Text(15046)}},
        {"nolib", {"Sales"}, {Text(15071).arg("NOLIB")}},
    };
    for (const Case& c : cases) {
      Type(sheet, CAdmFastNamePage::IDC_LIBRARY, c.typed);
      EXPECT_EQ(c.rows, ListTexts(sheet.ObjectPage().Chosen())) << c.typed;
      // Taking the boxes also clears them, so each case sees only its own.
      EXPECT_EQ(c.messages, TakeMessageBoxes()) << c.typed;
    }
    EXPECT_TRUE(FinishEnabled(sheet));
  });
}

TEST_F(QuickSheets, TablesAreListedOnceAndRemovingTheLastDisablesFinish) {
  RunCommand(15827, [](CAdmFastSecSheet& sheet) {
    ASSERT_TRUE(ToObjectPage(sheet));
    CAdmFastSecPage& page = sheet.ObjectPage();
    auto* table = page.GetDlgItem<QLineEdit>(CAdmFastNamePage::IDC_TABLE);
    // A table can be named only once a library is given; while the table field is empty, browsing
    // is the default button.
    EXPECT_FALSE(table->isEnabled());
    page.GetDlgItem<QLineEdit>(CAdmFastNamePage::IDC_LIBRARY)->setText("saleslib");
    EXPECT_TRUE(table->isEnabled());
    EXPECT_TRUE(page.GetDlgItem<QPushButton>(CAdmFastNamePage::IDC_BROWSE_TABLES)->isDefault());
    // Both spellings mean the same table once trimmed and upper-cased, so one row results. The
    // third name is refused with the same message as the library "stock" in the test before.
    Type(sheet, CAdmFastNamePage::IDC_TABLE, "custmast");
    Type(sheet, CAdmFastNamePage::IDC_TABLE, "CUSTMAST ");
    Type(sheet, CAdmFastNamePage::IDC_TABLE, "ordview");
    EXPECT_EQ(QStringList{"Customers"}, ListTexts(page.Chosen()));
    EXPECT_EQ(std::vector<QString>{Text(15046)}, TakeMessageBoxes());
    Type(sheet, CAdmFastNamePage::IDC_TABLE, "nothere");
    EXPECT_EQ(std::vector<QString>{Text(15072).arg("SALESLIB/NOTHERE")}, TakeMessageBoxes());
    EXPECT_TRUE(page.GetDlgItem<QPushButton>(CAdmFastSecPage::IDC_ADD)->isDefault());
    EXPECT_TRUE(FinishEnabled(sheet));
    SavePicture(&sheet, "quick-table-sheet.png");
    // Remove works on the selected rows, so all are selected first.
    page.Chosen()->selectAll();
    page.GetDlgItem<QPushButton>(CAdmFastSecPage::IDC_REMOVE)->click();
    EXPECT_EQ(0, page.Chosen()->GetItemCount());
    // Finish follows the list: with nothing chosen there is nothing to hand over. Back stays
    // enabled, as the data-source page comes before this one.
    EXPECT_FALSE(FinishEnabled(sheet));
    EXPECT_TRUE(sheet.GetDlgItem(ID_WIZBACK)->isEnabled());
  });
}

TEST_F(QuickSheets, ClearingTheColumnPagesTableDisablesTheColumnAndMakesBrowseColumnsTheDefault) {
  RunCommand(15828, [](CAdmFastSecSheet& sheet) {
    ASSERT_TRUE(ToObjectPage(sheet));
    CAdmFastSecPage& page = sheet.ObjectPage();
    // Library and table are only filled in here; just the column is submitted with Return.
    page.GetDlgItem<QLineEdit>(CAdmFastNamePage::IDC_LIBRARY)->setText("SALESLIB");
    page.GetDlgItem<QLineEdit>(CAdmFastNamePage::IDC_TABLE)->setText("CUSTMAST");
    Type(sheet, CAdmFastNamePage::IDC_COLUMN, "custno");
    Type(sheet, CAdmFastNamePage::IDC_COLUMN, "nocol");
    EXPECT_EQ(QStringList{"Customer Number"}, ListTexts(page.Chosen()));
    EXPECT_EQ(std::vector<QString>{Text(15070).arg("SALESLIB/CUSTMAST.NOCOL")}, TakeMessageBoxes());
    // Without its table a column name means nothing, so the column field and Add go off together,
    // and browsing becomes the default again.
    page.GetDlgItem<QLineEdit>(CAdmFastNamePage::IDC_TABLE)->clear();
    EXPECT_FALSE(page.GetDlgItem(CAdmFastNamePage::IDC_COLUMN)->isEnabled());
    EXPECT_FALSE(page.GetDlgItem(CAdmFastSecPage::IDC_ADD)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem<QPushButton>(CAdmFastNamePage::IDC_BROWSE_COLUMNS)->isDefault());
  });
}

TEST_F(QuickSheets, AliasSheetsEnableWithTheAliasEditorAndFinishHandsItTheChosenObjects) {
  // Command 15833 depends on the alias editor's entry being set. Command 15827 is enabled without
  // it, which shows that the zero does not come from a general block.
  EXPECT_EQ(0, m_main->OnUpdateCommand(15833));
  EXPECT_EQ(1, m_main->OnUpdateCommand(15827));
  PelEntries().aliasEditor = &RecordAliasEditor;
  EXPECT_EQ(1, m_main->OnUpdateCommand(15833));
  // The demo source lets nobody manage aliases: the sheet starts on its tables.
  CAdmFastTableSecSheet sheet(m_main);
  // The source and the alias choice are set by hand in place of the data-source page, so the steps
  // type straight into the object page.
  sheet.SetDatasourceItem(DemoItem());
  sheet.SetTableItem(0);
  sheet.m_datasourcePage.m_nCheck = kAdmFastAliases;
  ModalAnswerer answer([&](QWidget* modal) {
    // The answerer may be handed other modal widgets too; typing belongs to this sheet alone.
    if (modal != &sheet) return;
    sheet.ObjectPage().GetDlgItem<QLineEdit>(CAdmFastNamePage::IDC_LIBRARY)->setText("SALESLIB");
    Type(sheet, CAdmFastNamePage::IDC_TABLE, "custmast");
    Type(sheet, CAdmFastNamePage::IDC_TABLE, "ordlines");
    sheet.PressFinish();
  });
  // DoModal returns the id of the button that closed the sheet, so this tells Finish from Cancel.
  EXPECT_EQ(ID_WIZFINISH, sheet.DoModal());
  EXPECT_EQ(1, g_alias.calls);
  EXPECT_EQ((QStringList{"Customers", "Order Lines"}), g_alias.shown);
  // Every object handed over to be shown is also selected.
  EXPECT_EQ(g_alias.shown, g_alias.selected);
}

TEST_F(QuickSheets, TheExplorersFormHasNoDataSourcePageAndHandsBackTheChosenLibraries) {
  KvlDatasourceListItem* demo = DemoItem();
  ASSERT_NE(nullptr, demo);
  KvlListItemArray chosen;
  BOOL finished = FALSE;
  ModalAnswerer answer([](QWidget* modal) {
    auto* sheet = dynamic_cast<CAdmFastSecSheet*>(modal);
    if (sheet == nullptr) return;
    // The caller passes the source, so the object page is the only one.
    EXPECT_EQ(1, sheet->GetPageCount());
    EXPECT_EQ(Text(3004), sheet->windowTitle());
    // Back may be hidden or disabled; it only must not be both visible and enabled.
    EXPECT_FALSE(sheet->GetDlgItem(ID_WIZBACK)->isEnabled() && sheet->GetDlgItem(ID_WIZBACK)->isVisible());
    Type(*sheet, CAdmFastNamePage::IDC_LIBRARY, "sales");
    EXPECT_EQ(std::vector<QString>{}, TakeMessageBoxes());
    EXPECT_EQ(QStringList{"Sales"}, ListTexts(sheet->ObjectPage().Chosen()));
    sheet->PressFinish();
  });
  // Blocks until Finish closes the sheet. The choice comes back in the array and the result says
  // whether the user finished, so the caller decides what to do with the libraries.
  finished = PelEntries().favoriteSheet(m_main, 0, demo, chosen);
  EXPECT_TRUE(finished);
  EXPECT_EQ(QStringList{"Sales"}, Texts(chosen));
}

}  // namespace
