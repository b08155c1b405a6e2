// The alias import on the demo source inside the console: the file's lines
// become changes of the editors of their kinds, refused lines are reported
// in file order, an editor with the user's own changes is reused only after
// its save prompt, and the editors are saved together.
#include "AliasTestHelpers.h"
#include "PagePictureChecks.h"
#include "DemoConsoleFixture.h"

#include <AdmAliasImport.h>
#include <AdmAliasTexts.h>
#include <CAdmAliasFrame.h>
#include <CAdmAliasImportSheet.h>
#include <CAdmAliasListCtrl.h>

#include <CTrbMainFrame.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlFavoriteListItem.h>
#include <KvlListItemArray.h>
#include <KvlSubFileResults.h>
#include <PelProfile.h>

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <memory>

namespace {

class AliasImport : public DemoConsoleTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartDemoConsole());
    ASSERT_NO_FATAL_FAILURE(ConnectDemo("ADMALI_tests"));
    AnswerMessages(IDOK);
  }
  std::string Value(AdmAliasImport& import, AdmAliasKind kind, const char* key, int index) {
    CAdmAliasFrame* editor = import.Editor(kind);
    if (editor == nullptr) return "<no editor>";
    PelData* item = editor->ResultData()->FindItem(key);
    if (item == nullptr) return "<no item>";
    return static_cast<const char*>(static_cast<PelListItem*>(item->m_pListItem)->GetValue(index));
  }

};

constexpr char kFile[] =
    "LIBRARY\tTABLE\tCOLUMN\tALIAS\tLANG\tDESC\tHDG1\tHDG2\tHDG3\tALLOW_JOIN\tALLOW_LIST\r\n"
    "SALESLIB\tCUSTMAST\t\tO'Brien's customers\t*sy\tAll of them\t\t\t\r\n"
    "SALESLIB\tORDVIEW\t\t*delete\tFRA\t\t\t\t\r\n"
    "SALESLIB\tCUSTMAST\tCREDIT\tCredit\tENU\tLimit\tCredit\tLimit\t\tY\tN\r\n"
    "SALESLIB\tCUSTMAST\tCUSTNO\tNumber\tXYZ\r\n"
    "SALESLIB\tCUST/MAST\t\tSlashed\tENU\r\n";

TEST_F(AliasImport, LinesBecomeChangesOfTheirEditorsAndRefusalsAreListedInFileOrder) {
  AdmAliasImport import(m_main, m_connection);
  CStringArray messages;
  ASSERT_TRUE(import.Read(kFile, true, false, messages));
  EXPECT_EQ(nullptr, import.Editor(AdmAliasKind::kLibrary));
  ASSERT_NE(nullptr, import.Editor(AdmAliasKind::kTable));
  ASSERT_NE(nullptr, import.Editor(AdmAliasKind::kColumn));
  EXPECT_EQ("O'Brien's customers", Value(import, AdmAliasKind::kTable, "CUSTMAST/SALESLIB", 0));
  EXPECT_EQ("Credit", Value(import, AdmAliasKind::kColumn, "CREDIT/CUSTMAST/SALESLIB", 3));
  // The flags of the line: joins allowed again, no value lists.
  EXPECT_EQ(Text(kAdmAliasYes).toStdString(), Value(import, AdmAliasKind::kColumn, "CREDIT/CUSTMAST/SALESLIB", 6));
  EXPECT_EQ(Text(kAdmAliasNo).toStdString(), Value(import, AdmAliasKind::kColumn, "CREDIT/CUSTMAST/SALESLIB", 7));
  ASSERT_EQ(3, messages.GetSize());
  EXPECT_NE(-1, messages[0].Find(AdmAliasText(kAdmAliasRefusedTitle)));  // *DELETE of a language without row
  EXPECT_NE(-1, messages[1].Find(AdmAliasText(kAdmAliasBadLanguageTitle)));
  EXPECT_NE(-1, messages[2].Find(AdmAliasText(kAdmAliasBadLineTitle)));
  EXPECT_TRUE(import.IsModified());
  CStringArray saveMessages;
  ASSERT_TRUE(import.SaveAll(saveMessages));
  EXPECT_FALSE(import.IsModified());
  EXPECT_EQ("O'Brien's customers", Value(import, AdmAliasKind::kTable, "CUSTMAST/SALESLIB", 0));
  import.CloseEditors();
  EXPECT_EQ(1, m_main->ChildFrames().size());
}

TEST_F(AliasImport, AReusedEditorsOwnChangesComeFirstThroughItsSavePrompt) {
  KvlFavoriteTableListItem customers(
      KvlFavoriteTableListItem::GenerateValueText("Table", "CUSTMAST", "CUSTMAST", "", "SALESLIB", "SALESLIB"), "",
      m_connection);
  KvlListItemArray items;
  items.Add(&customers);
  CAdmAliasFrame* editor = nullptr;
  ASSERT_EQ(1, CAdmAliasFrame::OpenEditor(items, m_main, editor, true));
  ASSERT_NE(nullptr, editor);
  editor->UpdateAlias("CUSTMAST/SALESLIB", "Mine", "Own change", "DEU");
  const std::string file = "SALESLIB\tCUSTMAST\t\tImported\tENU\tFrom the file\r\n";
  {
    AdmAliasImport import(m_main, m_connection);
    CStringArray messages;
    SetMessageBoxAnswer(IDCANCEL);
    EXPECT_FALSE(import.Read(file, false, false, messages));
    EXPECT_EQ(std::vector<QString>{Text(kAdmAliasAskSave)}, TakeMessageBoxes());
  }
  // Cancel abandoned the import: the editor still holds the user's change alone.
  ASSERT_EQ(2, m_main->ChildFrames().size());  // the explorer and the editor
  EXPECT_TRUE(editor->ResultData()->FindItem("CUSTMAST/SALESLIB") != nullptr);
  EXPECT_TRUE(editor->IsModified());
  EXPECT_EQ(3, editor->ResultData()->FindItem("CUSTMAST/SALESLIB")->m_rows.size());
  AdmAliasImport import(m_main, m_connection);
  CStringArray messages;
  SetMessageBoxAnswer(IDNO);
  ASSERT_TRUE(import.Read(file, false, false, messages));
  EXPECT_EQ(editor, import.Editor(AdmAliasKind::kTable));
  // No discarded the user's change; the file's line is the only one pending.
  EXPECT_EQ(1, editor->ResultData()->GetModifiedRowCount());
  SetMessageBoxAnswer(IDOK);
}

}  // namespace

namespace {



// Through the pages: the file, its preview, the review of each kind, Finish.
TEST_F(AliasImport, ThePagesReadTheFileAndFinishSavesTheReviewedChanges) {
  const std::string path = TestFolder() + "/import.txt";
  std::ofstream(path, std::ios::binary) << "SALESLIB\tCUSTMAST\t\tClients\t*SY\tLes clients\r\n"
                                        << "SALESLIB\tCUSTMAST\tCUSTNO\tNumero\tFRA\t\t\t\t\tY\tY\r\n";
  KvlDatasourceListItem* demo = AliasDemoSourceItem();
  ASSERT_NE(nullptr, demo);
  bool finished = false;
  ModalAnswerer answer([&](QWidget* modal) {
    auto* sheet = dynamic_cast<CAdmAliasImportSheet*>(modal);
    ASSERT_NE(nullptr, sheet);
    ExpectDatasourcePagePicture(&sheet->m_datasourcePage, 4015);
    AliasShot(sheet, "import_datasource");
    sheet->PressNext();
    ASSERT_EQ(&sheet->m_filePage, sheet->GetActivePage());
    sheet->m_filePage.FileEdit()->setText(QString::fromStdString(path));
    sheet->m_filePage.Preview();
    EXPECT_EQ(2, sheet->m_filePage.PreviewList()->GetItemCount());
    EXPECT_EQ("Library Name", sheet->m_filePage.PreviewList()->Model()->headerData(0, Qt::Horizontal).toString());
    AliasShot(sheet, "import_file");
    sheet->PressNext();
    ASSERT_EQ(&sheet->m_finishPage, sheet->GetActivePage());
    // Tables first; the columns' radio shows the other editor's rows.
    EXPECT_EQ("Clients", sheet->m_finishPage.List()->Model()->index(0, 0).data().toString());
    AliasShot(sheet, "import_review_tables");
    sheet->m_finishPage.ShowKind(AdmAliasKind::kColumn);
    EXPECT_EQ("Customer Number", sheet->m_finishPage.List()->Model()->index(0, 0).data().toString());
    AliasShot(sheet, "import_review_columns");
    sheet->PressFinish();
    finished = !sheet->isVisible();
  });
  CAdmAliasImportSheet::DoImport(m_main, &demo);
  EXPECT_TRUE(finished);
  EXPECT_EQ(std::vector<QString>{Text(kAdmAliasSaved)}, TakeMessageBoxes());
  EXPECT_EQ(1, m_main->ChildFrames().size());  // the editors closed after the save
}

}  // namespace
