// The control-server dialog over the data-source table and the progress
// window, driven offscreen.
#include "CControlServerDlg.h"
#include "CProgressDlg.h"
#include "ServerChecks.h"
#include "TransferTestApp.h"

#include <KvlListCtrl.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

QStringList Rows(const KvlListCtrl& list) {
  QStringList rows;
  for (int row = 0; row < list.GetItemCount(); ++row) rows << QString(list.GetListItem(row)->GetString());
  return rows;
}

// The sources go into the table of the one shared application, so the same three names are added
// again before each test. The tests still expect just two hosts, which relies on a repeated name
// updating its entry.
class Windows : public ::testing::Test {
protected:
  void SetUp() override {
    m_app = TransferTestAppWithTexts();
    DataSourceTable& table = m_app->GetDataSourceTable();
    table.AddOrUpdate("Host B", "KVHOST", "", "", 1);
    // Has a different driver from the two hosts, so it must not appear in the dialog's list. Host
    // B is added before Host A to show that the list does not follow the order of adding.
    table.AddOrUpdate("Sqlite Sales", "", "", "/data/sales.db", 0);
    table.AddOrUpdate("Host A", "KVHOST", "", "", 1);
  }
  CTransferApp* m_app = nullptr;
};

// The remembered name is matched without regard to case: "host b" selects row 1, and OK hands back
// "Host B" as the table spells it.
TEST_F(Windows, TheControlServerDialogOffersTheOwnDriversSourcesWithTheLastPreselected) {
  CControlServerDlg dialog(nullptr);
  dialog.m_strDataSource = "host b";
  // Set up before DoModal, which blocks until the action answers. The dialog is captured by
  // reference and outlives the call.
  WhenModal([&](QWidget*) {
    EXPECT_EQ(Rows(*dialog.List()), (QStringList{"Host A", "Host B"}));
    EXPECT_EQ(KvlListGetCurSel(*dialog.List()), 1);
    dialog.OnCommand(IDOK, 0);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_strDataSource, "Host B");
}

// "Gone" matches no source, so row 0 is preselected. The double click goes to row 1, so the "Host
// B" result cannot come from the preselection.
TEST_F(Windows, AControlServerIsChosenByADoubleClickAndTheFirstIsPreselected) {
  CControlServerDlg dialog(nullptr);
  dialog.m_strDataSource = "Gone";
  WhenModal([&](QWidget*) {
    EXPECT_EQ(KvlListGetCurSel(*dialog.List()), 0);
    // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and not
    // to the list itself.
    const QRect row = dialog.List()->visualRect(dialog.List()->Model()->index(1, 0));
    // A double click follows a click, as a user's does.
    QTest::mouseClick(dialog.List()->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(dialog.List()->viewport(), Qt::LeftButton, {}, row.center());
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_strDataSource, "Host B");
}

// The bar already stands at 1 of 3 after Create, so two steps fill it. Step(0) advances without a
// text and hides the message, while Step(341) advances and shows the text of that number.
TEST_F(Windows, TheProgressWindowAdvancesOneStepPerMessage) {
  CProgressDlg progress(nullptr);
  ASSERT_TRUE(progress.Create("Loading...", 3, "Working", FALSE));
  auto* bar = progress.findChild<QProgressBar*>(QString::number(CProgressDlg::IDC_PROGRESS));
  auto* message = progress.findChild<QTextEdit*>(QString::number(CProgressDlg::IDC_MESSAGE));
  auto* cancel = progress.findChild<QPushButton*>(QString::number(IDCANCEL));
  EXPECT_EQ(progress.windowTitle(), "Working");
  EXPECT_EQ(bar->maximum(), 3);
  EXPECT_EQ(bar->value(), 1);
  EXPECT_EQ(message->toPlainText(), "Loading...");
  EXPECT_TRUE(cancel->isHidden());
  // With FALSE as the last argument of Create, Escape must not cancel, just as the button is
  // hidden.
  QTest::keyClick(&progress, Qt::Key_Escape);
  EXPECT_FALSE(progress.m_bCancelled);
  progress.Step(0);
  EXPECT_EQ(bar->value(), 2);
  EXPECT_TRUE(message->isHidden());
  progress.Step(341);
  EXPECT_EQ(message->toPlainText(), "Connection information validated.");
  EXPECT_EQ(bar->value(), 3);
}

TEST_F(Windows, CancelEndsTheOperationOnlyWhereItIsAllowed) {
  CProgressDlg progress(nullptr);
  // The title here comes from the window itself, as no text is passed. TRUE allows cancelling, and
  // one click then both sets the flag and takes the window down.
  ASSERT_TRUE(progress.Start(340, 0, 0, TRUE));
  EXPECT_EQ(progress.windowTitle(), "Operation in Progress...");
  auto* cancel = progress.findChild<QPushButton*>(QString::number(IDCANCEL));
  EXPECT_TRUE(cancel->isVisible());
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_TRUE(progress.m_bCancelled);
  EXPECT_FALSE(progress.isVisible());
}

// The code ORA-12154 is recognised behind the driver's prefixes, and the whole text is replaced by
// the explanation, line break included. ORA-12541 has no explanation and comes back unchanged.
TEST_F(Windows, AnUnknownOracleServiceNameIsExplainedAndOtherErrorsShownAsTheyAre) {
  EXPECT_EQ(DataSourceErrorText("[Oracle][ODBC][Ora]ORA-12154: TNS:could not resolve the connect identifier"),
            "The Oracle service name specified in the ODBC data source entry is not configured.\n");
  EXPECT_EQ(DataSourceErrorText("ORA-12541: TNS:no listener"), "ORA-12541: TNS:no listener");
}

TEST_F(Windows, TheAboutBoxNamesTheProgramByItsTitle) {
  // The title start-up gives the program.
  m_app->m_pszAppName = "Ostrane";
  QString title;
  WhenModal([&](QWidget* window) {
    // Copied while the window is up, because OnAppAbout returns only after it has closed.
    title = window->windowTitle();
    SaveWindowPicture(window, "about");
    window->close();
  });
  m_app->OnAppAbout();
  EXPECT_TRUE(title.contains("Ostrane")) << title.toStdString();
}

}  // namespace
