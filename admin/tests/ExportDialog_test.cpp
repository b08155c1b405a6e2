// The editors' export dialog: its choices come back from the profile, OK
// waits for a file name, a refused write keeps the dialog open, and the
// warnings of a write are listed.
#include "ConsoleTestApp.h"

#include <PelExportDlg.h>
#include <PelMessageListDlg.h>
#include <PelProfile.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs the export dialog modally with a WriteFile that writes nothing to disk, and checks its
// buttons, its profile entries and the warnings it lists. The layout gives the control ids and the
// profile keys, and the fixture removes those keys so that each test starts without stored
// choices. DoModal blocks, so a ModalAnswerer made beforehand plays the user. OK leads to
// WriteFile, whose result decides whether the dialog closes.
constexpr PelExportDlgLayout kLayout{9548, 9546, 9547, 9545, 9544, "TestExportFile", "TestExportAppend",
                                     "TestExportHeadings", 9043, 15010};

class TestExportDlg : public PelExportDlg {
public:
  explicit TestExportDlg(BOOL result, const char* warning = nullptr)
      : PelExportDlg(9235, kLayout, nullptr), m_result(result), m_warning(warning) {}
  int m_writes = 0;
  // Copied during the call, which shows that the typed name has reached m_strFileName before
  // WriteFile runs.
  CString m_writtenFile;

protected:
  BOOL WriteFile(CStringArray& warnings) override {
    ++m_writes;
    m_writtenFile = m_strFileName;
    // Independent of the result, so a write can fail and still hand over warnings. The pointer is
    // kept as given and must outlive the dialog.
    if (m_warning) warnings.Add(m_warning);
    return m_result;
  }

private:
  BOOL m_result;
  const char* m_warning;
};

class ExportDialog : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    for (const char* key : {kLayout.fileKey, kLayout.appendKey, kLayout.headingsKey})
      ConsoleApp()->RemoveProfileEntry(kPelPreviousValues, key);
  }
};

TEST_F(ExportDialog, ChoicesComeBackAndOkWaitsForAFileName) {
  {
    TestExportDlg dialog(TRUE);
    ModalAnswerer answer([&](QWidget*) {
      EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
      dialog.GetDlgItem<QLineEdit>(kLayout.file)->setText("/tmp/out.txt");
      EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
      dialog.GetDlgItem<QCheckBox>(kLayout.headings)->setChecked(true);
      dialog.GetDlgItem<QPushButton>(IDOK)->click();
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(1, dialog.m_writes);
    EXPECT_EQ(CString("/tmp/out.txt"), dialog.m_writtenFile);
  }
  EXPECT_EQ("/tmp/out.txt", Profile(kPelPreviousValues, kLayout.fileKey));
  // The append box was not touched, and an unchecked box is stored too, as No.
  EXPECT_EQ("No", Profile(kPelPreviousValues, kLayout.appendKey));
  EXPECT_EQ("Yes", Profile(kPelPreviousValues, kLayout.headingsKey));
  // Constructed but not shown: the stored choices are already in the members when the constructor
  // is done.
  TestExportDlg again(TRUE);
  EXPECT_EQ(CString("/tmp/out.txt"), again.m_strFileName);
  EXPECT_EQ(0, again.m_bAppend);
  EXPECT_EQ(1, again.m_bWriteHeadings);
}

TEST_F(ExportDialog, ARefusedWriteKeepsTheDialogAndWarningsAreListed) {
  TestExportDlg dialog(FALSE, "CUSTNAME: a tab written as a blank");
  QStringList shown;
  ModalAnswerer answer([&](QWidget* widget) {
    if (widget == &dialog) {
      dialog.GetDlgItem<QLineEdit>(kLayout.file)->setText("/tmp/out.txt");
      // Pressed outside the answerer's own call, so that it sees the list of warnings.
      QTimer::singleShot(0, &dialog, [&] {
        dialog.GetDlgItem<QPushButton>(IDOK)->click();
        EXPECT_TRUE(dialog.isVisible());  // the write failed: still open
        dialog.GetDlgItem<QPushButton>(IDCANCEL)->click();
      });
    } else if (auto* list = dynamic_cast<PelMessageListDlg*>(widget)) {
      shown << list->windowTitle();
      // Closes the list, so that the click on OK which brought it up can return.
      list->reject();
    }
  });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  // Still 1 after Cancel, which must not write.
  EXPECT_EQ(1, dialog.m_writes);
  EXPECT_EQ(QStringList{Text(kLayout.titleText)}, shown);  // the list of warnings, once
}

}  // namespace
