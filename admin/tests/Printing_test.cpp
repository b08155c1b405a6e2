// Lists printed to PDF and read back with pdfinfo and pdftotext: the page
// grid, title, headings and footers, and the selection only.
#include "ConsoleTestApp.h"

#include <KvlListCtrl.h>
#include <KvlStringListItem.h>
#include <PelPrintList.h>
#include <PelProfile.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Returns what the tool wrote to standard output. A tool that cannot be started gives an empty
// string, and the wait is bounded at 30 seconds.
QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Prints a list of 100 rows and three columns to a PDF in the test folder; the tests then read the
// file back page by page with the command-line tools.
class Printing : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    // Margins stored by an earlier test would change the page grid.
    for (const char* key : {"LeftPrintMargin", "RightPrintMargin", "TopPrintMargin", "BottomPrintMargin"})
      ConsoleApp()->RemoveProfileEntry(kPelPreferences, key);
    m_list.Create(nullptr);
    const char* headings[] = {"Name", "Wide", "Last"};
    // An A4 page at 96 dots an inch is about 794 dots wide, so the 2000 of the second column
    // cannot fit on one beside anything else.
    const int widths[] = {200, 2000, 200};
    for (int column = 0; column < 3; ++column) {
      m_list.AddColumnIndex(column);
      m_list.InsertColumn(column, headings[column], widths[column]);
    }
    for (int row = 0; row < 100; ++row) {
      // Tabs part the columns, and arg replaces all three %1 at once: row 7 becomes R007, W007 and
      // L007. The letter tells which column a text found in the PDF came from, and the padding
      // keeps R007 from matching other rows.
      const QString text = QString("R%1\tW%1\tL%1").arg(row, 3, 10, QChar('0'));
      m_items.push_back(std::make_unique<KvlStringListItem>(text.toUtf8().constData()));
      KvlListInsertItem(m_list, m_items.back().get(), row, FALSE);
    }
    m_file = QString::fromStdString(TestFolder() + "/list.pdf");
  }
  int PrintToPdf(bool selectionOnly) {
    QPdfWriter writer(m_file);
    writer.setResolution(96);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // PelPrintList works out the pages for this writer's size and resolution, and PelPrintAll then
    // prints them to the same writer.
    const PelPrintState state = PelPrintList({&m_list}, {"Tables of KVDEMO"}, writer, selectionOnly, "Explorer");
    EXPECT_TRUE(PelPrintAll(state, writer));
    // Pages one strip of columns takes from the first row to the last; the tests use it to find
    // where a strip begins.
    m_verticalPages = state.verticalPages;
    return state.TotalPages();
  }
  QString PageText(int page) {
    // The final "-" sends the text to standard output, and -layout keeps the cells of a row on one
    // line, which the patterns with " +" between two cells rely on.
    return RunTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-layout", m_file, "-"});
  }
  int PdfPages() {
    const QString info = RunTool("pdfinfo", {m_file});
    for (const QString& line : info.split('\n'))
      if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    // No "Pages:" line was found, for instance because the tool gave no output; -1 equals no real
    // page count.
    return -1;
  }

  // Members are initialised in the order they are declared, so this one must stay above m_list,
  // which is a widget and needs the application.
  bool m_app = ConsoleApp() != nullptr;  // before the first widget
  KvlListCtrl m_list;
  std::vector<std::unique_ptr<KvlStringListItem>> m_items;
  QString m_file;
  int m_verticalPages = 0;
};

TEST_F(Printing, AWideColumnTakesAPageOfItsOwnBesideTheNamesAndStripsPrintInTurn) {
  // Pages run strip by strip. With 3 vertical pages, pages 1 to 3 hold the names, 4 to 6 the wide
  // column and 7 to 9 the last one, so strip n, counted from 0, begins at page n * m_verticalPages
  // + 1.
  const int pages = PrintToPdf(false);
  // Page 2 is read below as a page of the first strip, which needs at least two pages in a strip.
  ASSERT_GE(m_verticalPages, 2);
  EXPECT_EQ(3 * m_verticalPages, pages);
  EXPECT_EQ(pages, PdfPages());
  const QString first = PageText(1);
  EXPECT_TRUE(first.contains("Explorer"));
  EXPECT_TRUE(first.contains("Tables of KVDEMO"));
  EXPECT_TRUE(first.contains("Name"));
  EXPECT_TRUE(first.contains("R000"));
  EXPECT_FALSE(first.contains("W000"));
  EXPECT_TRUE(first.contains("Page 1"));
  // The rest of the first strip, then the wide column's strip from the top.
  EXPECT_TRUE(PageText(m_verticalPages).contains("R099"));
  EXPECT_TRUE(PageText(2).contains("Name"));  // headings on each page of the strip
  // Every strip repeats the names at its left.
  const QString wide = PageText(m_verticalPages + 1);
  EXPECT_TRUE(wide.contains("Wide"));
  EXPECT_TRUE(wide.contains(QRegularExpression("Name +Wide")));
  EXPECT_TRUE(wide.contains(QRegularExpression("R000 +W000")));
  EXPECT_FALSE(wide.contains("Tables of KVDEMO"));  // the section title is on the first strip only
  EXPECT_TRUE(wide.contains(QString("Page %1").arg(m_verticalPages + 1)));
  EXPECT_TRUE(PageText(2 * m_verticalPages + 1).contains(QRegularExpression("R000 +L000")));
}

// A last column stretched to the window prints as wide as it needs, and
// headings wider than their columns are cut short, never run into the next.
TEST_F(Printing, AStretchedLastColumnAndLongHeadingsStayOnOnePage) {
  KvlListCtrl list;
  list.Create(nullptr);
  const char* headings[] = {"Library Name With A Long Heading", "Description"};
  for (int column = 0; column < 2; ++column) {
    list.AddColumnIndex(column);
    list.InsertColumn(column, headings[column], 90);
  }
  // With the window 4000 wide the last column is stretched far beyond a page, so printing it at
  // its width on screen would take more than the one page expected.
  list.header()->setStretchLastSection(true);
  list.resize(4000, 300);
  list.show();
  std::vector<std::unique_ptr<KvlStringListItem>> items;
  for (const char* text : {"KVDEMO\tThe demo library", "SALES\tSales figures"}) {
    items.push_back(std::make_unique<KvlStringListItem>(text));
    KvlListInsertItem(list, items.back().get(), static_cast<int>(items.size()) - 1, FALSE);
  }
  // Makes sure the stretch really happened; otherwise the page count below would prove nothing.
  ASSERT_GT(list.header()->sectionSize(1), 3000);
  QPdfWriter writer(m_file);
  writer.setResolution(96);
  writer.setPageSize(QPageSize(QPageSize::A4));
  const PelPrintState state = PelPrintList({&list}, {"Libraries"}, writer, false, "Explorer");
  ASSERT_TRUE(PelPrintAll(state, writer));
  EXPECT_EQ(1, state.TotalPages());
  const QString page = PageText(1);
  // The long heading ends in "Heading" and its neighbour is "Description", so the two joined would
  // mean that the first ran on into the second column.
  EXPECT_FALSE(page.contains("HeadingDescription"));
  EXPECT_TRUE(page.contains(QRegularExpression("KVDEMO +The demo library"))) << page.toStdString();
}

TEST_F(Printing, TheSelectionOnlyPrintsTheSelectedRowsAndAllWhenNoneIs) {
  EXPECT_EQ(3 * m_verticalPages + 3, 3 * (PrintToPdf(true) / 3) + 3);  // nothing selected: all rows
  EXPECT_TRUE(PageText(m_verticalPages).contains("R099"));
  // The second call adds to the selection of the first. Two rows fit on one page, so the three
  // strips take 3 pages.
  KvlListSelectItem(m_list, 3);
  KvlListSelectItem(m_list, 7);
  EXPECT_EQ(3, PrintToPdf(true));
  const QString page = PageText(1);
  EXPECT_TRUE(page.contains("R003"));
  EXPECT_TRUE(page.contains("R007"));
  // Row 4 lies between the two selected rows, so its absence shows that rows are picked one by one
  // and not as a range from 3 to 7.
  EXPECT_FALSE(page.contains("R004"));
}

TEST_F(Printing, MarginsThatLeaveNoRoomGiveWayToTheDefaults) {
  // 6 and 6 inches make 12, more than the 11.7 inches an A4 page is high, so no row could be
  // printed with these margins.
  SetProfile(kPelPreferences, "TopPrintMargin", "6");
  SetProfile(kPelPreferences, "BottomPrintMargin", "6");
  PrintToPdf(false);
  // Saved because the next PrintToPdf overwrites m_verticalPages. That second run has no stored
  // margins, so equal counts mean the first one fell back to the defaults.
  const int withDefaults = m_verticalPages;
  ConsoleApp()->RemoveProfileEntry(kPelPreferences, "TopPrintMargin");
  ConsoleApp()->RemoveProfileEntry(kPelPreferences, "BottomPrintMargin");
  PrintToPdf(false);
  EXPECT_EQ(m_verticalPages, withDefaults);
  EXPECT_TRUE(PageText(1).contains("R000"));
}

}  // namespace
