// The sample-data pane on a SQLite source through unixODBC: rows shown and
// counted under the row limit, values as text, and texts that must not run.
#include "CGridView.h"
#include "CSampleGridWnd.h"
#include "SampleRows.h"
#include "SqliteSource.h"
#include "TransferObjects.h"
#include "TransferTestApp.h"

#include <DulDataSource.h>
#include <DulDataSourceManager.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// 75 items; item 3 has no price, item 4's name is padded, item 5's is 2000 long.
std::string ItemsSql() {
  // SQLite does not enforce the length in CHAR(10), so item 5's 2000 characters are stored whole
  // and any cut seen later happens on the way to the grid.
  std::string sql = "CREATE TABLE items (id INTEGER, name CHAR(10), price NUMERIC);";
  for (int id = 1; id <= 75; ++id) {
    // Item 4's name is "ab" plus eight blanks, the full ten characters that a host's CHAR column
    // would return.
    const std::string name = id == 4 ? "ab        " : id == 5 ? std::string(2000, 'x') : "item " + std::to_string(id);
    // NULL goes into the statement without quotes, so item 3 gets a real null and not a
    // four-letter text.
    const std::string price = id == 3 ? "NULL" : std::to_string(id) + ".5";
    sql += "INSERT INTO items VALUES (" + std::to_string(id) + ", '" + name + "', " + price + ");";
  }
  return sql;
}

// The database is built once and shared by the suite, while each test gets a view of its own. A
// statement that wrongly ran would therefore change the 75 rows the tests count on.
class GridView : public ::testing::Test {
protected:
  // The application has to be made here and not only in SetUp: m_view is a member, so it is
  // constructed with the fixture object, before SetUp runs.
  static void SetUpTestSuite() {
    TransferTestAppWithTexts();  // the view is a widget: the application comes first
    s_folder = MakeTestFolder("kvrx32-grid");
    UsePrivateOdbcFolder(s_folder);
    SqliteSource(s_folder, "Sample", "sample.db", ItemsSql());
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }
  void SetUp() override {
    TransferTestAppWithTexts();
    if (g_pDataSourceManager == nullptr) CreateTransferObjects();
    g_pDataSourceManager->Refresh();
    // A fatal failure here makes GoogleTest skip the test body, so no test runs with a null
    // m_source.
    ASSERT_TRUE(DulSucceeded(g_pDataSourceManager->DataSource("Sample", m_source)));
    m_view.resize(640, 400);
    m_view.OnInitialUpdate();
    m_view.ClearSample({"ID", "NAME", "PRICE"});
    // Drops whatever the set-up raised, so that a test sees only the messages of its own calls.
    TakeMessages();
  }
  // The box is found by its control number as object name. A click toggles, hence the check of the
  // state first; unlike setChecked it also emits clicked, as a user's click does.
  void SetCountAll(bool on) {
    auto* box = m_view.findChild<QCheckBox*>(QString::number(CGridView::IDC_COUNT_ALL));
    if (box->isChecked() != on) box->click();
  }
  // Grid rows and columns count from 1, but the returned list counts from 0: Row(5)[1] is column 2
  // of row 5.
  QStringList Row(int row) const {
    QStringList values;
    for (int column = 1; column <= m_view.Grid()->columnCount(); ++column) values << m_view.Grid()->Cell(row, column);
    return values;
  }

  static std::string s_folder;
  DulDataSource* m_source = nullptr;
  CGridView m_view;
};

std::string GridView::s_folder;

// The shown rows are the smaller of the limit and 50, and the count is the smaller of the limit
// and 75. A limit of 60 shows 50 rows and counts 60; -1 means no limit, while 0 is a real limit
// that gives no rows.
TEST_F(GridView, RowsShowUpToTheRowLimitOrFiftyAndTheCountStopsAtTheLimit) {
  const struct {
    long rowLimit;
    bool countAll;
    int shown;
    const char* count;  // null: the count is hidden
  } cases[] = {
      {-1, false, 50, nullptr}, {-1, true, 50, "75"}, {10, false, 10, nullptr}, {10, true, 10, "10"},
      {60, true, 50, "60"},     {0, true, 0, "0"},    {75, false, 50, nullptr},
  };
  // One view serves all cases, so rows or a count left from the case before would show up as a
  // failure.
  for (const auto& c : cases) {
    SetCountAll(c.countAll);
    ASSERT_TRUE(m_view.RefreshSample(m_source, "SELECT id, name, price FROM items ORDER BY id", c.rowLimit));
    EXPECT_EQ(m_view.Grid()->rowCount(), c.shown) << c.rowLimit;
    // The view is not shown in this test, so isVisible would be false for every child. isVisibleTo
    // asks whether the label would appear if the view did.
    EXPECT_EQ(m_view.RowCount()->isVisibleTo(&m_view), c.count != nullptr) << c.rowLimit;
    if (c.count != nullptr) { EXPECT_EQ(m_view.RowCount()->text(), c.count) << c.rowLimit; }
  }
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(GridView, ValuesShowAsTextWithNullNamedAndTrailingBlanksCut) {
  SetCountAll(true);
  ASSERT_TRUE(m_view.RefreshSample(m_source, "SELECT id, name, price FROM items ORDER BY id", -1));
  EXPECT_EQ(m_view.Grid()->Heading(2), "NAME");
  EXPECT_EQ(Row(1), (QStringList{"1", "item 1", "1.5"}));
  EXPECT_EQ(Row(3), (QStringList{"3", "item 3", "NULL"}));
  EXPECT_EQ(Row(4), (QStringList{"4", "ab", "4.5"}));
  // Of the 2000 stored characters the grid holds the first 1024.
  EXPECT_EQ(Row(5)[1], QString(1024, 'x'));
  EXPECT_EQ(m_view.Grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
  // The view must be on screen for the isVisible check below to mean anything; in a hidden view it
  // would be false whatever the box says.
  m_view.show();
  SaveWindowPicture(&m_view, "sample_grid");
  SetCountAll(false);
  EXPECT_FALSE(m_view.RowCount()->isVisible());
  // Ticking the box again brings the count back without another RefreshSample from the test.
  SetCountAll(true);
  EXPECT_EQ(m_view.RowCount()->text(), "75");
  m_view.ClearSample({"ID", "NAME", "PRICE"});
  EXPECT_EQ(m_view.RowCount()->text(), "");
  EXPECT_EQ(m_view.Grid()->rowCount(), 0);
  EXPECT_EQ(m_view.Grid()->Heading(3), "PRICE");
}

TEST_F(GridView, OnlyOneSelectRunsAndAFailingOneKeepsTheColumnsWithoutRows) {
  // A good load first, so that the failing statements below have rows to clear away.
  ASSERT_TRUE(m_view.RefreshSample(m_source, "SELECT id, name, price FROM items", -1));
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"DELETE FROM items", "Only a single SELECT statement can show sample data; the source statement was not run."},
      {"SELECT 1 FROM items; DROP TABLE items",
       "Only a single SELECT statement can show sample data; the source statement was not run."},
      {"SELECT id FROM missing", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(m_view.RefreshSample(m_source, c.text, -1)) << c.text;
    const std::vector<QString> messages = TakeMessages();
    // Fatal, because messages[0] is read next.
    ASSERT_EQ(messages.size(), 1u) << c.text;
    if (c.message != nullptr) EXPECT_EQ(messages[0], c.message);
    else EXPECT_TRUE(messages[0].contains("no such table: missing")) << messages[0].toStdString();
    EXPECT_EQ(m_view.Grid()->rowCount(), 0) << c.text;
    EXPECT_EQ(m_view.Grid()->Heading(1), "ID") << c.text;
  }
  // All 75 rows are still counted, so neither the DELETE nor the DROP behind the semicolon reached
  // the database.
  ASSERT_TRUE(m_view.RefreshSample(m_source, "SELECT COUNT(*) FROM items", -1));
  EXPECT_EQ(m_view.Grid()->Cell(1, 1), "75");
}

// Needs no fixture, as IsOneSelect gets only the text. Nested selects and a UNION still make one
// statement; a second statement after a semicolon, an empty text and a bare SELECT are refused.
TEST(SampleRows, OnlyOneReadingSelectIsOneSelect) {
  const struct {
    const char* text;
    bool one;
  } cases[] = {
      {"SELECT A FROM T", true},
      {"SELECT A FROM T WHERE B IN (SELECT C FROM U)", true},
      {"SELECT A FROM T UNION SELECT B FROM U", true},
      {"DELETE FROM KVDEMO.CUSTOMERS", false},
      {"SELECT 1 FROM T; DROP TABLE X", false},
      {"UPDATE T SET A = 1", false},
      {"", false},
      {"SELECT", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOneSelect(c.text), c.one) << c.text;
}

}  // namespace
