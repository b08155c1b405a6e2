// Catalog texts a server may hand back (quotes, markup, control characters,
// "NULL", 300 characters, bytes that are no UTF-8) on the demo source: the
// explorer's list, its caption, a property sheet and the printed list show
// them as plain text, each row whole.
#include "ConsoleTestApp.h"

#include <CTrbExplorerFrame.h>
#include <CTrbMainFrame.h>
#include <KvlListCtrl.h>
#include <PelProfile.h>
#include <PelPropsSheets.h>

#include <QApplication>
#include <QLabel>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

namespace {

// Single quotes, double quotes and tags in one name, to catch places that would build SQL or rich
// text from it.
const QString kLibrary = "O'Neil \"Lib\" <b>x</b>";
const QString kQuoted = "O'Brien \"Q\" <b>bold</b>";
const QString kQuotedText = "say \"hi\" & <br/>it's <i>HTML</i>";
const QString kLong = QString(150, QChar(0xE4)) + QString(150, 'z');  // 300 characters, 450 bytes

// Uses a connection of its own and closes it again. A failed open leaves only this function, so
// the caller goes on; sqlite3_free accepts the null pointer left when no error was set.
void RunOnDemo(const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open((TestFolder() + "/demo.db").c_str(), &db));
  char* error = nullptr;
  EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error)) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Makes an SQL literal by doubling single quotes: O'Neil becomes 'O''Neil'. The text is taken by
// value because replace changes it in place.
std::string Sql(QString text) { return "'" + text.replace("'", "''").toStdString() + "'"; }

class HostileCatalog : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    WriteDataSources(true);
    const std::string library = Sql(kLibrary);
    // Name and text go in as SQL expressions, so a caller passes a finished literal or a call such
    // as CAST. Only the system name is quoted here.
    const auto table = [&](const std::string& name, const std::string& text, const char* system) {
      return "('KVDEMO', " + library + ", " + name + ", 'Table', " + text + ", '*FILE', '" + system +
             "', 'HOSTLIB', 'PF', 'YYYYYNNNNNNNNNNNNNNN', 'QPGMR', NULL, 'x', NULL)";
    };
    // The first row is the library itself, with no table name; the table rows after it carry the
    // same library name and so appear below it.
    RunOnDemo("INSERT INTO SP_CACHE_TABLES VALUES ('KVDEMO', " + library +
              ", NULL, NULL, 'Library <i>text</i>', '*LIB', NULL, 'HOSTLIB', NULL, NULL, 'QPGMR', "
              "'YYNYYNNNNNNNNNNNNNNN', 'x', NULL), " +
              table(Sql(kQuoted), Sql(kQuotedText), "QUOTED") + ", " + table("'NULL'", "'NULL'", "NULLTEXT") + ", " +
              table("'Long'", Sql(kLong), "LONG") + ", " + table("'Control'", "'tab' || char(9) || 'line' || char(10) || 'bell' || char(7)", "CONTROL") +
              ", " + table("'Bytes'", "CAST(X'41FF42C3' AS TEXT)", "BYTES"));
    SetProfile(kPelPreferences, "AlwaysShowWizardPrompt", "No");
    SetProfile(kPelPreviousValues, "LastDatasource", "Kestrova Demo Test");
    ASSERT_TRUE(StartConsole());
    m_explorer = dynamic_cast<CTrbExplorerFrame*>(MainFrame()->ActiveChildFrame());
    ASSERT_NE(nullptr, m_explorer);
    TakeMessageBoxes();
  }
  void TearDown() override {
    // The console ends before its rows are deleted. HOSTLIB marks every row that SetUp added, so
    // the other rows of the demo stay.
    EndConsole();
    RunOnDemo("DELETE FROM SP_CACHE_TABLES WHERE System_Lib_Name = 'HOSTLIB'");
  }
  // Children may be loaded on demand, so they are fetched before the rows are searched. The text
  // must match exactly; without a match the index is invalid, which the tests check.
  QModelIndex Child(const QModelIndex& parent, const QString& text) {
    auto* model = m_explorer->TreeView()->Model();
    if (model->canFetchMore(parent)) model->fetchMore(parent);
    for (int row = 0; row < model->rowCount(parent); ++row)
      if (model->index(row, 0, parent).data().toString() == text) return model->index(row, 0, parent);
    return {};
  }
  // Returns the index it was given, so that steps down the tree can be nested: select a node, then
  // look for a child in it.
  QModelIndex Select(const QModelIndex& index) {
    m_explorer->SetDetailViewActive(false);
    m_explorer->TreeView()->ExpandNode(index);
    m_explorer->TreeView()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    return index;
  }
  // Row texts of the detail list: "name | description" each.
  QStringList Rows() {
    auto* model = m_explorer->DetailList()->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
      rows << model->index(row, 0).data().toString() + " | " + model->index(row, 1).data().toString();
    return rows;
  }

  CTrbExplorerFrame* m_explorer = nullptr;
};

TEST_F(HostileCatalog, TextsShowAsTheyAreInTheListTheCaptionTheSheetAndThePrint) {
  const QModelIndex source = Child(m_explorer->TreeView()->RootIndex(), "Kestrova Demo Test");
  const QModelIndex library = Select(Child(Select(Child(source, "All Libraries")), kLibrary));
  ASSERT_TRUE(library.isValid());
  const QStringList rows = Rows();
  for (const QString& row : {kQuoted + " | " + kQuotedText, QString("NULL | NULL"), "Long | " + kLong,
                             QString("Control | tab\tline\nbell\a")})
    EXPECT_TRUE(rows.contains(row)) << row.toStdString() << "\n" << rows.join("\n").toStdString();
  // Bytes that are no UTF-8 cost only themselves: the rest of the text stays.
  const QString bytes = rows.filter(QRegularExpression("^Bytes \\| ")).value(0);
  // What stands in for the bad bytes is left open; only the letters around them must survive. A
  // missing row gives an empty text and fails here.
  EXPECT_TRUE(bytes.startsWith("Bytes | A") && bytes.contains("B")) << bytes.toStdString();

  // The caption names the node as text, markup and all.
  const QModelIndex quoted = Select(Child(library, kQuoted));
  ASSERT_TRUE(quoted.isValid());
  QLabel* caption = m_explorer->DetailView()->Caption();
  // Qt guesses the format of a label's text by default and would render the tags, so the label has
  // to be set to plain text.
  EXPECT_EQ(Qt::PlainText, caption->textFormat());
  EXPECT_TRUE(caption->text().contains(kQuoted)) << caption->text().toStdString();

  // The table's sheet: name and description as text.
  Select(library);
  // The library was selected again because the step before had moved to the table; the list now
  // holds the library's tables once more.
  auto* list = m_explorer->DetailList();
  int row = -1;
  for (int r = 0; r < list->GetItemCount(); ++r)
    if (QString(list->GetListItem(r)->GetString()) == kQuoted) row = r;
  ASSERT_GE(row, 0);
  std::map<int, QString> texts;
  std::map<int, Qt::TextFormat> formats;
  {
    // The answerer is set up before the sheet opens, because the sheet is modal. It reads the
    // labels while they exist and then clicks the button that ends the sheet.
    ModalAnswerer answer([&](QWidget* modal) {
      for (auto* label : modal->findChildren<QLabel*>()) {
        // Labels are filed under the number in their object name; names that are no number all
        // fall under 0, which no check reads.
        texts[label->objectName().toInt()] = label->text();
        formats[label->objectName().toInt()] = label->textFormat();
      }
      modal->findChild<QPushButton*>("1")->click();
    });
    PelShowObjectProperties(list->GetListItem(row), m_explorer);
    EXPECT_EQ(1, answer.Count());
  }
  EXPECT_EQ(kQuoted, texts[2504]);
  EXPECT_EQ(Qt::PlainText, formats[2504]);
  EXPECT_EQ(kQuotedText, texts[2534]);
  EXPECT_EQ(Qt::PlainText, formats[2534]);

  // The printed list holds each text whole.
  const QString file = QString::fromStdString(TestFolder() + "/hostile.pdf");
  {
    // The writer is destroyed at the end of this block, which completes the file before another
    // program reads it.
    QPdfWriter writer(file);
    writer.setResolution(96);
    ASSERT_TRUE(m_explorer->DetailView()->PrintTo(writer, false));
  }
  QProcess text;
  // The "-" sends the text to standard output. Without pdftotext installed the wait fails and the
  // test stops here.
  text.start("pdftotext", {file, "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  // A cell wider than its column is cut, at a character, with an ellipsis; markup stays text.
  for (const QString& shown : {QString("O'Brien \"Q\""), QString("say \"hi\" & <br/>"), QString("NULL"),
                               "'Kestrova Demo Test: " + kLibrary + "'", QString(10, QChar(0xE4)) + QChar(0x2026)})
    EXPECT_TRUE(printed.contains(shown)) << shown.toStdString() << "\n" << printed.toStdString();
  EXPECT_TRUE(TakeMessageBoxes().empty());
}

}  // namespace
