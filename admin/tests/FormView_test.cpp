// The editors' form view: the heavy header font, the main list sized below
// the header, the print commands' state, its list printed to PDF with the
// window's title, a print that cannot start, and the print preview.
#include "ConsoleTestApp.h"

#include <CAdmFormView.h>
#include <KvlListCtrl.h>
#include <KvlStringListItem.h>
#include <PelTexts.h>
#include <PelWinApp.h>

#include <QFile>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Puts a form view with a three-row list into a plain window and checks its layout, its command
// states and its printing. The view reaches its controls through GetMainControl and
// GetHeaderControl, so clearing m_hasList hides the list from it while the control itself lives
// on. Commands are given straight to the view, and a ModalAnswerer deals with the dialogs they
// open from inside DoModal-style loops that would otherwise block the test.
class TestFormView : public CAdmFormView {
public:
  explicit TestFormView(QWidget* parent) : CAdmFormView(parent), m_header(this) {
    m_header.move(5, 12);
    m_list.Create(this, QRect(5, 40, 80, 60));
    m_list.AddColumnIndex(0);
    m_list.InsertColumn(0, "Name", 150);
    for (const char* name : {"ANN", "BOB", "CARL"}) {
      m_items.push_back(std::make_unique<KvlStringListItem>(name));
      KvlListInsertItem(m_list, m_items.back().get(), -1, FALSE);
    }
  }
  KvlListCtrl* GetMainControl() override { return m_hasList ? &m_list : nullptr; }
  QWidget* GetHeaderControl() override { return &m_header; }

  QLabel m_header;
  KvlListCtrl m_list;
  bool m_hasList = true;

private:
  std::vector<std::unique_ptr<KvlStringListItem>> m_items;
};

class FormView : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    m_frame = std::make_unique<QWidget>();
    m_frame->setWindowTitle("Security - Kestrova Demo");
    // The frame is the parent and deletes the view along with itself, so m_view is a plain
    // pointer.
    m_view = new TestFormView(m_frame.get());
    // Comes before the frame is sized and shown, so the view is set up when its first resize
    // arrives.
    m_view->OnInitialUpdate();
    m_frame->resize(500, 400);
    m_frame->show();  // a hidden widget gets its resize events only when shown
  }
  std::unique_ptr<QWidget> m_frame;
  TestFormView* m_view = nullptr;
};

TEST_F(FormView, TheHeaderIsHeavyAndTheListFillsTheViewBelowIt) {
  EXPECT_EQ(QFont::Black, m_view->m_header.font().weight());
  EXPECT_EQ(m_view, PelGetApp()->m_hDialogWnd);
  m_view->resize(400, 300);
  // The width is 400 less 20. The height is 300 less 12, where the header was placed, and less 25
  // more, which gives 263.
  EXPECT_EQ(QSize(380, 300 - 12 - 25), m_view->m_list.size());
  EXPECT_EQ(QPoint(5, 40), m_view->m_list.pos());
  m_view->resize(10, 20);  // too small: the list is empty, not negative
  // The same sums would give 10 - 20 = -10 and 20 - 37 = -17; both end at 0.
  EXPECT_EQ(QSize(0, 0), m_view->m_list.size());
}

TEST_F(FormView, PrintCommandsNeedTheMainList) {
  for (UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW}) {
    m_view->m_hasList = true;
    // The result has three values: 1 for enabled, 0 for disabled and -1 for a command the view
    // does not handle.
    EXPECT_EQ(1, m_view->OnUpdateCommand(id)) << id;
    m_view->m_hasList = false;
    EXPECT_EQ(0, m_view->OnUpdateCommand(id)) << id;
  }
  EXPECT_EQ(-1, m_view->OnUpdateCommand(15016));  // not the view's
}

TEST_F(FormView, TheListPrintsUnderTheWindowsTitle) {
  CString title;
  // The title is taken from the window around the view; the view itself was given none.
  m_view->GetPrintTitle(title);
  EXPECT_EQ(CString("Security - Kestrova Demo"), title);
  const QString file = QString::fromStdString(TestFolder() + "/view.pdf");
  {
    // Destroyed at the end of its block, which completes the PDF before pdftotext opens it.
    QPdfWriter writer(file);
    writer.setResolution(96);
    ASSERT_TRUE(m_view->PrintTo(writer, false));
  }
  QProcess text;
  text.start("pdftotext", {"-layout", file, "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString page = QString::fromUtf8(text.readAllStandardOutput());
  for (const char* expected : {"Security - Kestrova Demo", "Name", "ANN", "BOB", "CARL"})
    EXPECT_TRUE(page.contains(expected)) << expected << "\n" << page.toStdString();
  m_view->m_hasList = false;
  QPdfWriter writer(file);
  // Without a main list PrintTo reports failure instead of giving an empty page.
  EXPECT_FALSE(m_view->PrintTo(writer, false));
}

TEST_F(FormView, ThePreviewShowsThePrintedPages) {
  int pages = 0;
  ModalAnswerer answer([&](QWidget* modal) {
    auto* preview = modal->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(nullptr, preview);
    // Has the pages laid out now, so that the count read next is not taken too early.
    preview->updatePreview();
    pages = preview->pageCount();
    // Ends the preview's modal loop; without it OnCommand would not return.
    static_cast<QDialog*>(modal)->reject();
  });
  EXPECT_TRUE(m_view->OnCommand(ID_FILE_PRINT_PREVIEW));
  EXPECT_EQ(1, answer.Count());
  EXPECT_EQ(1, pages);
}

TEST_F(FormView, APrintThatTakesNoPagesSaysTheCommandFailed) {
  const struct {
    const char* file;
    // The second path lies in a folder that does not exist, so the printer cannot open its file.
    bool fails;
  } cases[] = {{"/printed.pdf", false}, {"/missing/printed.pdf", true}};
  for (const auto& c : cases) {
    const QString file = QString::fromStdString(TestFolder()) + c.file;
    ModalAnswerer answer([&](QWidget* modal) {
      auto* dialog = qobject_cast<QPrintDialog*>(modal);
      ASSERT_NE(nullptr, dialog);
      // An output file name makes the dialog's printer write to that file, so the test needs no
      // real printer.
      dialog->printer()->setOutputFileName(file);
      dialog->done(QDialog::Accepted);
    });
    TakeMessageBoxes();
    // True in both cases: the command counts as handled even when printing fails, and the failure
    // shows in the message box alone.
    EXPECT_TRUE(m_view->OnCommand(ID_FILE_PRINT));
    EXPECT_EQ(1, answer.Count());
    EXPECT_EQ(c.fails ? std::vector<QString>{Text(kPelCommandFailed)} : std::vector<QString>{}, TakeMessageBoxes())
        << c.file;
    EXPECT_EQ(!c.fails, QFile::exists(file)) << c.file;
  }
}

}  // namespace
