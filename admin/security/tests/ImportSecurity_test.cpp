// The security import on the demo source inside the console: a file with
// good and bad lines through the sheet's pages, the review by kind, Finish,
// and what the security editors then read; Back and a declined go-on leave
// no editor behind.
#include "DemoConsoleFixture.h"
#include "SheetTestHelpers.h"

#include <CAdmSecEditFrame.h>
#include <CAdmSecurityImportSheet.h>

#include <CTrbMainFrame.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlFavoriteListItem.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlSubFileResults.h>
#include <PelEntryPoints.h>
#include <PelMessageListDlg.h>
#include <PelProfile.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Run opens the import through its entry point, which blocks while the sheet is up, so the work
// happens in callbacks. A queued step walks to the file page, fills in the path and hands the
// sheet to the test's own steps, then cancels it if it still shows. Meanwhile a timer collects the
// text of message lists in m_messages. The tests compare that text, the recorded message boxes and
// the number of editors left in the main frame.
class ImportSecurity : public DemoConsoleTest {
protected:
  void SetUp() override {
    // A fatal failure inside a helper ends only the helper; the macro makes it end SetUp too.
    ASSERT_NO_FATAL_FAILURE(StartDemoConsole({{"AlwaysShowAddPrompt", "No"}}));
    AnswerMessages(IDYES);
  }
  std::string WriteFile(const char* text) {
    // The same file is overwritten on each call. It is closed when this function returns, so the
    // import reads the complete text.
    const std::string path = TestFolder() + "/security.txt";
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
  }
  // Runs the import; steps get the sheet on its file page, outside the answerer.
  void Run(const std::string& path, std::function<void(CAdmSecurityImportSheet&)> steps) {
    // Shows that the sheet appeared; without it an import that opened nothing would pass
    // unnoticed.
    bool ran = false;
    // Message lists may open at the same address again: each is read and closed as it shows.
    QTimer lists;
    // A modal list runs its own event loop while a step waits inside PressNext. The timer still
    // fires there, so the list can be closed and the step can go on.
    QObject::connect(&lists, &QTimer::timeout, [this] {
      auto* list = dynamic_cast<PelMessageListDlg*>(QApplication::activeModalWidget());
      if (list == nullptr) return;
      if (auto* rows = list->findChild<QListWidget*>())
        for (int i = 0; i < rows->count(); ++i) m_messages << rows->item(i)->text();
      list->reject();
    });
    lists.start(20);
    ModalAnswerer answer([&](QWidget* modal) {
      auto* sheet = dynamic_cast<CAdmSecurityImportSheet*>(modal);
      if (sheet == nullptr) return;
      // The sheet pointer is copied because the local variable is gone when the queued step runs.
      // The references stay good, since Run is still waiting in importSecurity.
      QTimer::singleShot(0, sheet, [&, sheet] {
        ran = true;
        KvlListSelectItem(*sheet->m_datasourcePage.List(), 0);
        SavePicture(sheet, "import-datasource.png");
        sheet->PressNext();
        sheet->m_filePage.GetDlgItem<QLineEdit>(CAdmSecurityFileImportPage::IDC_FILE)
            ->setText(QString::fromStdString(path));
        sheet->m_filePage.GetDlgItem<QCheckBox>(CAdmSecurityFileImportPage::IDC_HEADER)->setChecked(true);
        steps(*sheet);
        // A sheet left open would keep importSecurity from returning and hang the test.
        if (sheet->isVisible()) sheet->PressCancel();
      });
    });
    PelEntries().importSecurity(m_main, &m_main->m_pDatasourceItem);
    EXPECT_TRUE(ran);
  }
  int Editors() const {
    int count = 0;
    // Adds 1 for each child frame that is an authority editor.
    for (PelChildFrame* child : m_main->ChildFrames()) count += dynamic_cast<CAdmSecEditFrame*>(child) != nullptr;
    return count;
  }

  QStringList m_messages;
};

constexpr char kFixture[] =
    "LIBRARY\tTABLE\tCOLUMN\tPROFILE\tAUTHORITY\tROW_AUTH\r\n"
    "SALESLIB\t\t\tANN\tREAD\r\n"
    "SALESLIB\tCUSTMAST\t\tDORA\tManage\r\n"
    "SALESLIB\tCUSTMAST\t\tBOB\t*delete\r\n"
    "SALESLIB\tCUSTMAST\tCUSTNO\tANN\texclude\r\n"
    "SALESLIB\tPAYROLL\t\tNOBODY\t*DELETE\r\n"
    "STOCK\t\t\tSALES\tWRITE\r\n"
    "SALESLIB\tCUSTMAST\t\tTESTER\t\tCUSTNO > 10\r\n"
    "SALESLIB\tCUSTMAST\t\tNOBODY\t\t*DELETE\r\n";

TEST_F(ImportSecurity, AFileBecomesPendingChangesReviewedByKindAndSavedOnFinish) {
  const std::string path = WriteFile(kFixture);
  // Filled while the sheet is open and checked after Run, when its controls can no longer be read.
  QStringList libraryProfiles, tableProfiles, ruleProfiles;
  Run(path, [&](CAdmSecurityImportSheet& sheet) {
    sheet.m_filePage.GetDlgItem<QLineEdit>(CAdmSecurityFileImportPage::IDC_SAMPLE_ROWS)->setText("5");
    sheet.m_filePage.OnSample();
    SavePicture(&sheet, "import-file.png");
    sheet.PressNext();
    // A failed ASSERT leaves only this lambda; Run then cancels the sheet and the checks after Run
    // still execute.
    ASSERT_EQ(&sheet.m_finishPage, sheet.GetActivePage());
    SavePicture(&sheet, "import-review-libraries.png");
    CAdmSecurityImportFinishPage& review = sheet.m_finishPage;
    for (int id : {CAdmSecurityImportFinishPage::IDC_LIBRARY, CAdmSecurityImportFinishPage::IDC_TABLE,
                   CAdmSecurityImportFinishPage::IDC_COLUMN})
      EXPECT_TRUE(review.GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(review.GetDlgItem(CAdmSecurityImportFinishPage::IDC_ROW)->isEnabled());
    // Read before any radio button is clicked, so the review has to open on the libraries.
    libraryProfiles = ListTexts(review.Profiles());
    review.GetDlgItem<QRadioButton>(CAdmSecurityImportFinishPage::IDC_ROW)->click();
    ruleProfiles = ListTexts(review.Profiles());
    SavePicture(&sheet, "import-review-rules.png");
    review.GetDlgItem<QRadioButton>(CAdmSecurityImportFinishPage::IDC_TABLE)->click();
    EXPECT_EQ((QStringList{"SALESLIB.CUSTMAST", "SALESLIB.PAYROLL"}), ListTexts(review.Objects()));
    tableProfiles = ListTexts(review.Profiles());
    sheet.PressFinish();
  });
  EXPECT_EQ((QStringList{
                Text(9178).arg("6", Text(9054).arg("SALESLIB/PAYROLL", "NOBODY", "*DELETE", "")),
                Text(9178).arg("7", Text(9052).arg("STOCK", "SALES", "WRITE")),
                Text(9178).arg("9", Text(9054).arg("SALESLIB/CUSTMAST", "NOBODY", "", "*DELETE")),
            }),
            m_messages);
  EXPECT_TRUE(libraryProfiles.contains("ANN"));
  EXPECT_TRUE(tableProfiles.contains("DORA"));
  EXPECT_TRUE(ruleProfiles.contains("TESTER")) << ruleProfiles.join(",").toStdString();
  // The exact list also proves that no further box came up on the way to Finish.
  EXPECT_EQ((std::vector<QString>{Text(15008), Text(15005)}), TakeMessageBoxes());
  EXPECT_EQ(0, Editors());
  EXPECT_EQ(QString::fromStdString(path), Profile(kPelPreviousValues, "LastSecImportFile"));
}

TEST_F(ImportSecurity, DecliningToGoOnOrGoingBackLeavesNoEditor) {
  const std::string path = WriteFile(kFixture);
  // No at the question keeps the file page. The answer is then switched to Yes on the same sheet,
  // so the second Next has to read the file afresh and open the editors.
  SetMessageBoxAnswer(IDNO);
  Run(path, [&](CAdmSecurityImportSheet& sheet) {
    sheet.PressNext();
    EXPECT_EQ(&sheet.m_filePage, sheet.GetActivePage());
    EXPECT_EQ(0, Editors());
    SetMessageBoxAnswer(IDYES);
    sheet.PressNext();
    EXPECT_EQ(&sheet.m_finishPage, sheet.GetActivePage());
    EXPECT_EQ(3, Editors());  // and the row-security editor
    // Going back must release what Next opened, or a second Next would add to editors already
    // there.
    sheet.PressBack();
    EXPECT_EQ(0, Editors());
  });
}

TEST_F(ImportSecurity, UnreadableFilesAndFoldersKeepTheFilePage) {
  const std::string folder = TestFolder();
  // A folder exists but cannot be read as a file; the other path does not exist. Both must end in
  // one message box.
  for (const std::string& path : {folder, folder + "/missing.txt"}) {
    Run(path, [&](CAdmSecurityImportSheet& sheet) {
      sheet.PressNext();
      EXPECT_EQ(&sheet.m_filePage, sheet.GetActivePage()) << path;
    });
    const std::vector<QString> boxes = TakeMessageBoxes();
    ASSERT_EQ(1u, boxes.size()) << path;
    // Only the start of the box is compared, so what follows the path may differ between systems.
    EXPECT_TRUE(boxes[0].startsWith(Text(15009).arg(QString::fromStdString(path), ""))) << boxes[0].toStdString();
  }
}

}  // namespace
