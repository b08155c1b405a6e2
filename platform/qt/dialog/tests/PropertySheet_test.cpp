/*
 * Runs property sheets and wizards through queued actions and checks when pages are initialised,
 * validated, applied, reset and activated. Test pages count these calls, so a test can tell a page
 * that was shown from one that never was. The pages belong to the fixture or to a derived sheet,
 * not to the sheet they are added to, so both orders of destruction are covered. As in the other
 * dialog tests, the action must be queued before DoModal, which blocks until the action closes the
 * sheet.
 */
#include "CPropertySheet.h"
#include "DialogTestApp.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A page with one number field, marked changed when the user types.
struct NumberPage : CPropertyPage {
  // The start value until a successful exchange stores what was typed.
  int value;
  int applied = 0;
  int resets = 0;
  int inits = 0;
  int* activations = nullptr;  // counts every OnSetActive when set
  NumberPage(UINT templateId, int start) : CPropertyPage(templateId), value(start) {
    auto* edit = KvControl<QLineEdit>(this, 1020);
    auto* label = KvControl<QLabel>(this, kValueLabel);
    label->setBuddy(edit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit);
    // Qt emits textEdited for typing but not for setText, so filling the field from the value
    // doesn't mark the page as changed.
    QObject::connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
  }
  BOOL OnSetActive() override {
    if (activations != nullptr) ++*activations;
    return CPropertyPage::OnSetActive();
  }
  BOOL OnInitDialog() override {
    ++inits;
    return CPropertyPage::OnInitDialog();
  }
  // The range check follows the transfer, so it sees the new number: 41 passes, while 500 is over
  // 99 and fails.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 1020, value);
    DDV_MinMaxInt(pDX, value, 0, 99);
  }
  void OnOK() override { ++applied; }
  void OnCancel() override { ++resets; }
  QLineEdit* Edit() const { return GetDlgItem<QLineEdit>(1020); }
};

// Returns null when the sheet has no such button; callers use the result unchecked.
QPushButton* Button(QWidget* sheet, int id) { return sheet->findChild<QPushButton*>(QString::number(id)); }

// Goes through key events, not setText, so that the page gets marked as changed.
void Retype(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// The pages are fixture members and so outlive any sheet made in a test body. Messages of earlier
// tests are dropped before each test, so a count of them is the test's own.
class PropertySheet : public ::testing::Test {
protected:
  NumberPage general{kPageA, 40};
  NumberPage advanced{kPageB, 7};
  void SetUp() override {
    KvDialogTestApp();
    KvTakeCheckMessages();
  }
};

// The tab texts are the captions of the page templates, while the window title is looked up from a
// string id.
TEST_F(PropertySheet, CaptionTabsAndButtonsTakeTheirTexts) {
  CPropertySheet sheet(kSheetCaption);
  sheet.AddPage(&general);
  sheet.AddPage(&advanced);
  QStringList seen;
  KvWhenModal([&](QWidget* shown) {
    auto* tabs = shown->findChild<QTabWidget*>();
    seen << shown->windowTitle() << tabs->tabText(0) << tabs->tabText(1) << Button(shown, IDOK)->text()
         << Button(shown, ID_APPLY_NOW)->text();
    QTest::mouseClick(Button(shown, IDCANCEL), Qt::LeftButton);
  });
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  EXPECT_EQ((QStringList{"Connection Options", "General", "Advanced", "OK", "&Apply"}), seen);
}

// Traced counts: Apply reaches just the changed first page (1 and 0). OK then reaches both pages,
// as both have been shown, giving 2 and 1.
TEST_F(PropertySheet, ApplyIsOfferedOnlyAfterAChangeAndAppliesOnlyChangedPages) {
  CPropertySheet sheet("Options");
  sheet.AddPage(&general);
  sheet.AddPage(&advanced);
  std::vector<bool> applyEnabled;
  KvWhenModal([&](QWidget* shown) {
    applyEnabled.push_back(Button(shown, ID_APPLY_NOW)->isEnabled());
    sheet.SetActivePage(1);  // initialises the second page
    sheet.SetActivePage(0);
    Retype(general.Edit(), "41");
    applyEnabled.push_back(Button(shown, ID_APPLY_NOW)->isEnabled());
    QTest::mouseClick(Button(shown, ID_APPLY_NOW), Qt::LeftButton);
    applyEnabled.push_back(Button(shown, ID_APPLY_NOW)->isEnabled());
    EXPECT_EQ(1, general.applied);
    EXPECT_EQ(0, advanced.applied);
    QTest::mouseClick(Button(shown, IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(IDOK, sheet.DoModal());
  EXPECT_EQ((std::vector<bool>{false, true, false}), applyEnabled);
  EXPECT_EQ(41, general.value);
  EXPECT_EQ(2, general.applied);  // OK applies every page that was shown
  EXPECT_EQ(1, advanced.applied);
  EXPECT_EQ(1, general.inits);
}

TEST_F(PropertySheet, PageWithABadValueCannotBeLeftNorConfirmed) {
  CPropertySheet sheet("Options");
  sheet.AddPage(&general);
  sheet.AddPage(&advanced);
  int activeAfterTab = -1;
  bool focused = false;
  KvWhenModal([&](QWidget* shown) {
    Retype(general.Edit(), "500");
    // Switches the tab widget itself, as a click on a tab would. The sheet must put the first page
    // back, because 500 fails its check.
    shown->findChild<QTabWidget*>()->setCurrentIndex(1);
    activeAfterTab = sheet.GetActiveIndex();
    focused = QApplication::focusWidget() == general.Edit();
    QTest::mouseClick(Button(shown, IDOK), Qt::LeftButton);
    EXPECT_TRUE(shown->isVisible());
    QTest::mouseClick(Button(shown, IDCANCEL), Qt::LeftButton);
  });
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  EXPECT_EQ(0, activeAfterTab);
  EXPECT_TRUE(focused);
  // One message from the refused tab change and one from the refused OK.
  EXPECT_EQ(2u, KvTakeCheckMessages().size());
  EXPECT_EQ(0, general.applied);
  EXPECT_EQ(1, general.resets);
  EXPECT_EQ(0, advanced.resets);  // never shown, never asked
  EXPECT_EQ(0, advanced.inits);
}

TEST_F(PropertySheet, WizardStepsThroughCheckedPagesAndFinishes) {
  CPropertySheet sheet("Options");
  // Set before DoModal, so the sheet comes up as a wizard.
  sheet.m_psh.dwFlags |= PSH_WIZARD;
  sheet.AddPage(&general);
  sheet.AddPage(&advanced);
  std::vector<int> steps;
  bool finishOffered = false;
  KvWhenModal([&](QWidget* shown) {
    EXPECT_FALSE(Button(shown, IDOK)->isVisible());
    EXPECT_EQ("&Next >", Button(shown, ID_WIZNEXT)->text());
    Retype(general.Edit(), "500");
    QTest::mouseClick(Button(shown, ID_WIZNEXT), Qt::LeftButton);  // the bad value keeps the step
    steps.push_back(sheet.GetActiveIndex());
    Retype(general.Edit(), "50");
    QTest::mouseClick(Button(shown, ID_WIZNEXT), Qt::LeftButton);
    steps.push_back(sheet.GetActiveIndex());
    // Offering Finish must also hide Next, which is read on the following line.
    sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    finishOffered = Button(shown, ID_WIZFINISH)->isVisible() && !Button(shown, ID_WIZNEXT)->isVisible();
    QTest::mouseClick(Button(shown, ID_WIZBACK), Qt::LeftButton);
    steps.push_back(sheet.GetActiveIndex());
    sheet.SetActivePage(1);
    QTest::mouseClick(Button(shown, ID_WIZFINISH), Qt::LeftButton);
  });
  EXPECT_EQ(ID_WIZFINISH, sheet.DoModal());
  // Refused at page 0 with 500, on to page 1 with 50, then Back to page 0.
  EXPECT_EQ((std::vector<int>{0, 1, 0}), steps);
  EXPECT_TRUE(finishOffered);
  EXPECT_EQ(50, general.value);
}

// Tab goes from the page's field to the buttons and round again, in a sheet
// and in a wizard, whose hidden tabs take no stop.
TEST_F(PropertySheet, TabWalksThePageAndTheButtonsAndWrapsRound) {
  for (bool wizard : {false, true}) {
    CPropertySheet sheet("Options");
    if (wizard) sheet.m_psh.dwFlags |= PSH_WIZARD;
    sheet.AddPage(&general);
    sheet.AddPage(&advanced);
    QStringList walk;
    KvWhenModal([&](QWidget* shown) {
      QApplication::setActiveWindow(shown);
      // Eight presses make two rounds of four stops, so the second round proves the wrap.
      for (int i = 0; i < 8; ++i) {
        QWidget* focus = QApplication::focusWidget();
        // Recorded before Tab is pressed, so the first entry is where the focus starts.
        walk << (focus != nullptr ? focus->objectName() : QString("none"));
        QTest::keyClick(focus != nullptr ? focus : shown, Qt::Key_Tab);
      }
      sheet.PressCancel();
    });
    sheet.DoModal();
    // 1 and 2 are OK and Cancel, 12323 and 12324 are Back and Next. Apply is not among the stops,
    // since nothing was typed and it stays disabled until a change.
    const QStringList round = wizard ? QStringList{"1020", "12323", "12324", "2"}
                                     : QStringList{"qt_tabwidget_tabbar", "1020", "1", "2"};
    EXPECT_EQ(round + round, walk) << (wizard ? "wizard" : "sheet");
  }
}

TEST_F(PropertySheet, PagesOutliveTheSheetAndCanBeRemovedWhileShown) {
  {
    // The last argument is the index of the page to start on, here the second.
    CPropertySheet sheet("Options", nullptr, 1);
    sheet.AddPage(&general);
    sheet.AddPage(&advanced);
    KvWhenModal([&](QWidget* shown) {
      EXPECT_EQ(&advanced, sheet.GetActivePage());
      // Removing the active page must bring up the remaining one, which is initialised only now.
      sheet.RemovePage(&advanced);
      EXPECT_EQ(1, sheet.GetPageCount());
      EXPECT_EQ(&general, sheet.GetActivePage());
      EXPECT_EQ(1, general.inits);
      sheet.AddPage(&advanced);
      EXPECT_EQ(1, sheet.GetPageIndex(&advanced));
      shown->close();
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
  }
  EXPECT_EQ(nullptr, general.Sheet());
  EXPECT_EQ("40", general.Edit()->text());
  // Adding the page back must not initialise it a second time.
  EXPECT_EQ(1, advanced.inits);
}

// A sheet whose pages are its members: they go before the sheet does.
struct SheetWithPages : CPropertySheet {
  explicit SheetWithPages(int* activations) : CPropertySheet("Members", nullptr, 2) {
    // The members are already constructed when this body runs, so their addresses can be handed to
    // the sheet. They are destroyed in reverse order, so the third page, the active one, goes
    // first.
    for (NumberPage* page : {&first, &second, &third}) {
      page->activations = activations;
      AddPage(page);
    }
  }
  NumberPage first{kPageA, 1};
  NumberPage second{kPageB, 2};
  NumberPage third{kPageA, 3};
};

TEST_F(PropertySheet, NoPageIsShownWhileTheSheetOrItsPagesGoAfterTheRun) {
  int activations = 0;
  {
    auto sheet = std::make_unique<SheetWithPages>(&activations);
    KvWhenModal([](QWidget* shown) { shown->close(); });
    sheet->DoModal();
    // Just the start page was activated. The count must still be 1 after the sheet is destroyed:
    // losing the active page must not bring up a neighbour.
    EXPECT_EQ(1, activations);
  }
  EXPECT_EQ(1, activations);
  {
    general.activations = &activations;
    advanced.activations = &activations;
    // Here the sheet goes first and its pages live on. The run adds one activation, so the total
    // is 2, and tearing the sheet down must add none.
    CPropertySheet sheet("Options", nullptr, 1);
    sheet.AddPage(&general);
    sheet.AddPage(&advanced);
    KvWhenModal([](QWidget* shown) { shown->close(); });
    sheet.DoModal();
  }
  EXPECT_EQ(2, activations);
}

}  // namespace
