// The options sheet: each page reads its keys (the shared ones under
// "Global", the program's profile restored after), rewrites what it
// normalises, refuses a watershed out of range, browses for the trace file,
// and writes every value on OK.
#include "CDPrefPropSheet.h"
#include "PreferenceProfile.h"
#include "TransferSettings.h"
#include "TransferTestApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace TransferSettings;

namespace {

// Finds a control by its id, which is its object name in decimal. It gives null if the id or the
// type W does not match, and most callers use the result directly.
template <class W>
W* Control(QWidget* window, int id) {
  return window->findChild<W*>(QString::number(id));
}

// A check box or radio button takes a click on its mark, not past its text.
void ClickMark(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

class Preferences : public ::testing::Test {
protected:
  // Stores values the pages have to correct, so that each test starts from the same state whatever
  // the previous one saved.
  void SetUp() override {
    m_app = TransferTestAppWithTexts();
    // Drops messages left by earlier tests, as one test below counts its own exactly.
    TakeMessages();
    // 7 is no known choice and is rewritten as 0; in the same way the overwrite method 3 becomes 1
    // and "maybe" becomes "No".
    WriteIntSetting(kPreferences, kColumnNameType, 7);
    WriteSetting(kPreferences, kCreateCollection, "Yes");
    WriteIntSetting(kPreferences, kTableOverwriteMethod, 3);
    WriteSetting(kPreferences, kLogMessages, "maybe");
    // Without a stored path the logging page shows its default, which one test checks by its
    // ending.
    m_app->RemoveProfileEntry(kPreferences, kLogFile);
    // Another suite may have stored the assistant choice; these tests read its default.
    m_app->RemoveProfileEntry(kOptions, kAlwaysUseWarehouseGuide);
    // While this object lives, settings are read and written under "Global", and its end restores
    // the program's own profile. The program's keys must therefore be written above it and the
    // shared ones below.
    GlobalProfile global;
    WriteIntSetting(kOptions, kDefaultJoinLevel, 5);
    // Date6 is a known format in the wrong case and Date7 no format at all, so the page has to
    // match the first without regard to case and fall back to a default for the second.
    WriteSetting(kDateFormats, "Date6", "mmddyy");
    WriteSetting(kDateFormats, "Date7", "XYZ");
  }
  // The profile is switched only for the length of this call, so a test can mix it freely with
  // ReadSetting on the program's own keys.
  CString Global(const char* section, const char* key) {
    GlobalProfile global;
    return ReadSetting(section, key, "");
  }
  CTransferApp* m_app = nullptr;
};

TEST_F(Preferences, PagesShowTheirKeysAndLeaveTheProgramsProfileInPlace) {
  CDPrefPropSheet sheet(nullptr);
  WhenModal([&](QWidget* window) {
    // The pages read shared keys, yet the program's profile name must be back in place once the
    // sheet is open, and again after a change of page.
    EXPECT_EQ(m_app->m_pszProfileName, "Ferrant");
    SaveWindowPicture(window, "options_defaults");
    EXPECT_TRUE(Control<QCheckBox>(window, Defpage::IDC_SMART_JOIN)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(window, Defpage::IDC_COLUMN_NAME)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(window, Defpage::IDC_CREATE_COLLECTION)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(window, Defpage::IDC_CLEAR_MEMBER)->isChecked());
    sheet.SetActivePage(1);
    EXPECT_EQ(m_app->m_pszProfileName, "Ferrant");
    EXPECT_EQ(Control<QComboBox>(window, Datepage::IDC_DATE5)->currentText(), "EXCELSRL");
    // The combo boxes have consecutive ids from IDC_DATE5, so + 1 is Date6 and + 2 is Date7. The
    // stored "XYZ" shows as CYYMMDD.
    EXPECT_EQ(Control<QComboBox>(window, Datepage::IDC_DATE5 + 1)->currentText(), "MMDDYY");
    EXPECT_EQ(Control<QComboBox>(window, Datepage::IDC_DATE5 + 2)->currentText(), "CYYMMDD");
    EXPECT_EQ(Control<QLineEdit>(window, Datepage::IDC_WATERSHED)->text(), "40");
    SaveWindowPicture(window, "options_date_formats");
    sheet.SetActivePage(2);
    SaveWindowPicture(window, "options_logging");
    EXPECT_FALSE(Control<QCheckBox>(window, Logpage::IDC_TRACING)->isChecked());
    EXPECT_TRUE(Control<QLineEdit>(window, Logpage::IDC_LOG_FILE)->text().endsWith("/kestrova/kvrx.log"));
    sheet.PressCancel();
  });
  sheet.DoModal();
  // What the pages normalise is written when they open.
  EXPECT_EQ(ReadIntSetting(kPreferences, kColumnNameType, -1), 0);
  EXPECT_EQ(ReadIntSetting(kPreferences, kTableOverwriteMethod, -1), 1);
  EXPECT_EQ(Global(kOptions, kDefaultJoinLevel), "1");
  EXPECT_EQ(ReadSetting(kPreferences, kLogMessages, ""), "No");
  // Matching a format in another case does not rewrite it: the stored text stays lower case after
  // Cancel, and only OK replaces it with "MMDDYY".
  EXPECT_EQ(Global(kDateFormats, "Date6"), "mmddyy");
}

TEST_F(Preferences, OkWritesEveryPageThatWasShown) {
  CDPrefPropSheet sheet(nullptr);
  WhenModal([&](QWidget* window) {
    ClickMark(Control<QRadioButton>(window, Defpage::IDC_DESCRIPTION));
    // The stored 5 opened as a checked box, so this click clears it and OK writes "0".
    ClickMark(Control<QCheckBox>(window, Defpage::IDC_SMART_JOIN));
    ClickMark(Control<QRadioButton>(window, Defpage::IDC_SQL_DELETE));
    sheet.SetActivePage(1);
    // + 3 is the box of Date8, and its entry 2 is DDMMYYYY.
    Control<QComboBox>(window, Datepage::IDC_DATE5 + 3)->setCurrentIndex(2);
    sheet.SetActivePage(2);
    ClickMark(Control<QCheckBox>(window, Logpage::IDC_TRACING));
    sheet.PressOK();
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(ReadIntSetting(kPreferences, kColumnNameType, -1), 2);
  EXPECT_EQ(ReadIntSetting(kPreferences, kTableOverwriteMethod, -1), 0);
  EXPECT_EQ(ReadSetting(kPreferences, kCreateCollection, ""), "Yes");
  EXPECT_EQ(ReadSetting(kPreferences, kLogMessages, ""), "Yes");
  // SetUp removed this key and nothing here clicks its control, so the "Yes" is the default,
  // written out by OK.
  EXPECT_EQ(ReadSetting(kOptions, kAlwaysUseWarehouseGuide, ""), "Yes");
  EXPECT_EQ(Global(kOptions, kDefaultJoinLevel), "0");
  EXPECT_EQ(Global(kDateFormats, "Date8"), "DDMMYYYY");
  EXPECT_EQ(Global(kDateFormats, "Date6"), "MMDDYY");
  EXPECT_EQ(Global(kDateFormats, kYear2000Watershed), "40");
  EXPECT_EQ(m_app->m_pszProfileName, "Ferrant");
}

TEST_F(Preferences, AWatershedOutOfRangeKeepsTheSheetOnItsPage) {
  CDPrefPropSheet sheet(nullptr);
  WhenModal([&](QWidget* window) {
    sheet.SetActivePage(1);
    Control<QLineEdit>(window, Datepage::IDC_WATERSHED)->setText("100");
    // 100 is the first value above the range of 0 to 99.
    sheet.PressOK();
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_TRUE(window->isVisible());
    // The refused OK leaves the sheet open, so the callback must cancel it or DoModal would not
    // return.
    sheet.PressCancel();
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  const std::vector<QString> shown = TakeMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Please enter an integer between 0 and 99.");
  EXPECT_NE(Global(kDateFormats, kYear2000Watershed), "100");
}

TEST_F(Preferences, BrowseFillsTheLogFile) {
  const std::string folder = MakeTestFolder("kvrx32-trace");
  CDPrefPropSheet sheet(nullptr);
  WhenModal([&](QWidget* window) {
    sheet.SetActivePage(2);
    // Set before the click on Browse, since that click does not return until the file chooser has
    // closed. Passing the sheet's window distinguishes the chooser from the sheet, which is modal
    // already.
    WhenModal(window, [&](QWidget* chooser) {
      auto* dialog = qobject_cast<QFileDialog*>(chooser);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "Select Ferrant Trace File");
      dialog->setDirectory(QString::fromStdString(folder));
      // The name is given without an extension, and ".log" is added to it in the result.
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText("editor");
      // Called by name because accept is a protected slot of QFileDialog.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(Control<QPushButton>(window, Logpage::IDC_BROWSE), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>(window, Logpage::IDC_LOG_FILE)->text().toStdString(), folder + "/editor.log");
    sheet.PressOK();
  });
  sheet.DoModal();
  EXPECT_EQ(ReadSetting(kPreferences, kLogFile, ""), CString((folder + "/editor.log").c_str()));
}

}  // namespace
