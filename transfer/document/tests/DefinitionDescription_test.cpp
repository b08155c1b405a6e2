// The description of a definition as its view shows it: a whole definition
// against the text written out by hand, and the edges of each part.
#include "CTransDefView.h"
#include "CTransferDefinition.h"
#include "CTransferDoc.h"
#include "DefinitionDescription.h"
#include "TargetText.h"
#include "TransferTestApp.h"

#include <KvQtString.h>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Def = CTransferDefinition;

// Checks the text that describes a transfer definition, first as text and then in its view and on
// paper. Fill and Clauses build one sample definition and its source clauses, and
// DescribeDefinition turns them into the lines that the tests compare. One test matches the whole
// text, the next alters a freshly filled definition in one place per case and looks at a single
// line. The last hands the definition to a document, shows it in a view, prints it to a PDF and
// reads the words back. The expected texts follow from the values in Fill and Clauses, so a change
// there has to be carried into them.
CTargetColumn Column(const char* name, short type, short precision, short scale, const char* expression = "") {
  CTargetColumn column;
  column.m_strName = name;
  column.m_nSqlType = type;
  column.m_nPrecision = precision;
  column.m_nScale = scale;
  column.m_strSourceExpr = expression;
  return column;
}

void Fill(Def& d) {
  d.m_strName = "Orders to warehouse";
  d.m_nObjectId = 42;
  d.m_strContainers = "Nightly, Weekly";
  // Longer than what is shown: the description cuts the creation time to its first 16 characters,
  // "2024-01-02-03.04". The 10 characters of the last success are padded with blanks to the same
  // 16.
  d.m_strCreated = "2024-01-02-03.04.05.000000";
  d.m_strLastSuccess = "2024-05-06";
  // The trailing blanks are there to be dropped: the expected line has "SRCSYS" directly followed
  // by the tab.
  d.m_strSrcServer = "SRCSYS   ";
  // The table comes first and its owner second, while the description shows owner, dot, table. The
  // order of adding is the order of the lines.
  d.AddSourceTable("ORDERS", "KVDEMO");
  d.AddSourceTable("LINES", "KVDEMO");
  d.m_strTgtServer = "TGTSYS";
  d.m_strTgtUid = "TGTUSER";
  d.m_strTgtOwner = "TGTLIB";
  d.m_strTgtTable = "ORDERS";
  d.m_nRowLimit = 500;
  // All the low eight bits together read as "ALL MANAGE". Single bits are named one by one, as the
  // cases with 32 and with 1, 4 and 64 show.
  d.m_nPublicPrivs = 255;
  // Each of the three flags adds a line of its own to the expected text: the time stamp, the
  // auto-managed indexes and the ignored decimal errors.
  d.m_nDefFlags = Def::StampTargetRows | Def::AutoIndexDrop | Def::IgnoreDecErrors;
  d.m_colsSource.Add(Column("CODE", kTypeChar, 10, 0, "ORDERS.CODE"));
  d.m_colsTarget.Add(Column("CODE", kTypeChar, 10, 0));
  // TOTAL has no source column beside it, so its part of the description holds the target data
  // type alone, without source expression or source type.
  d.m_colsTarget.Add(Column("TOTAL", kTypeDecimal, 11, 2));
  auto* index = new CTargetIndex;
  index->m_strName = "ORDIX";
  index->m_nIndexType = CTargetIndex::Unique;
  index->m_columns.Add(new CIndexColumn("CODE", CIndexColumn::Ascending, 0));
  d.m_indexes.Add(index);
  d.m_stmtsPre.Add(new CTransferStatement(CTransferStatement::OnTarget, "42704", "DELETE FROM LOG"));
  // Reserved statements must stay out of the description. The list before the transfer therefore
  // shows just the DELETE, and the list after it shows its heading with nothing below, not the
  // text for an empty list.
  d.m_stmtsPre.Add(new CTransferStatement(CTransferStatement::Reserved, "", "LOCK TABLE TGTLIB.ORDERS"));
  d.m_stmtsPost.Add(new CTransferStatement(CTransferStatement::Reserved, "", "CREATE INDEX X"));
  d.SetSourceStatementText("SELECT CODE FROM ORDERS", FALSE);
}

SourceClauses Clauses() {
  SourceClauses clauses;
  // Joins, condition and order are described only when this is set; the end of the edge test
  // passes clauses without it.
  clauses.valid = true;
  clauses.joins = {"ORDERS.CODE = LINES.CODE"};
  // The line break inside the condition checks the indenting: the second line comes out with two
  // tabs where one went in.
  clauses.where = "ORDERS.CODE > 'A'\r\n\tAND LINES.CODE < 'Z'";
  clauses.orderBy = "CODE";
  return clauses;
}

TEST(DefinitionDescription, AWholeDefinitionReadsAsWrittenOut) {
  TransferTestAppWithTexts();
  Def d;
  Fill(d);
  const std::string expected =
      "General Definition Information\r\n"
      "\tDefinition Name: Orders to warehouse (42)\r\n"
      "\tControl Server: Transfer Control\tContained in the following Ostrane Sets: Nightly, Weekly\r\n"
      "\tCreated: 2024-01-02-03.04\r\n"
      "\tExpiration Date: None\r\n"
      "\tLast Success: 2024-05-06      \tLast Attempt: None\r\n"
      "\r\n"
      "Source Information\r\n"
      "\tSource Server (Remote Database Name): SRCSYS\tUser ID: <NOT CONNECTED>\r\n"
      "\tSource Tables:\r\n"
      "\t\tKVDEMO.ORDERS\r\n"
      "\t\tKVDEMO.LINES\r\n"
      "\tSource Table Join Conditions:\r\n"
      "\t\tORDERS.CODE = LINES.CODE\r\n"
      "\tWhere:ORDERS.CODE > 'A'\r\n"
      "\t\tAND LINES.CODE < 'Z'\r\n"
      "\tOrder by:CODE\r\n"
      "\r\n"
      "Target Information\r\n"
      "\tTarget Server (Remote Database Name): TGTSYS\tUser ID: TGTUSER\r\n"
      "\tTarget Table: TGTLIB.ORDERS\r\n"
      "\tPersistence: Permanent\r\n"
      "\tColumn Descriptions:\r\n"
      "\t\tCODE\r\n"
      "\t\t\tSource Expression: ORDERS.CODE\r\n"
      "\t\t\tSource Data Type: CHAR(10) NOT NULL\r\n"
      "\t\t\tTarget Data Type: CHAR(10) NOT NULL\r\n"
      "\t\tTOTAL\r\n"
      "\t\t\tTarget Data Type: DECIMAL(11,2) NOT NULL\r\n"
      "\n\tRow Limit: 500\r\n"
      "\n\tDefault PUBLIC Privileges:  ALL MANAGE\r\n"
      "\n\tIgnore Decimal errors on SELECT\r\n"
      "\n\tTimestamp each row on transfer\r\n"
      "\r\n"
      "\tIndex List: \r\n"
      "\t\tUNIQUE INDEX ORDIX(CODE ASC)\r\n"
      "\t\tAuto-Manage above indexes\r\n"
      "\r\n"
      "\tPre-Transfer SQL Statements: \r\n"
      "\t\tTarget SQL Statement: DELETE FROM LOG\r\n"
      "\t\tAcceptable SQL State: 42704\r\n"
      "\r\n"
      "\tPost-Transfer SQL Statements: \r\n"
      "\r\n"
      "\tSource SELECT statement text: \r\n"
      "SELECT CODE FROM ORDERS\r\n";
  // Compared to the last character, line ends included. Some lines begin with a bare "\n" before
  // their tab, and that mixture is part of the expected text.
  EXPECT_EQ(std::string(DescribeDefinition(d, "Transfer Control", Clauses())), expected);
}

// The line of the description that starts with the text, without its end.
std::string LineWith(const CString& description, const std::string& start) {
  const std::string text(description);
  // Takes the first match anywhere in the text, so the cases put the leading tab or line feed into
  // the start they look for, and that character is then part of the line returned.
  const size_t at = text.find(start);
  // A marker instead of an empty string lets a case expect that a line is absent, as the one
  // without a creation date does.
  if (at == std::string::npos) return "<none>";
  return text.substr(at, text.find('\r', at) - at);
}

TEST(DefinitionDescription, EachPartShowsItsEdges) {
  TransferTestAppWithTexts();
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture; what they need has to
    // come from the definition they are given.
    void (*change)(Def&);
    const char* start;
    const char* line;
  } cases[] = {
      {"a new definition", [](Def& d) { d.m_strName.Empty(); }, "\tDefinition Name", "\tDefinition Name: *New"},
      {"no sets", [](Def& d) { d.m_strContainers.Empty(); }, "\tControl Server",
       "\tControl Server: Transfer Control\tExecution pending, not contained in a set"},
      {"no creation date", [](Def& d) { d.m_strCreated.Empty(); d.m_strChanged = "2024"; }, "\tCreated", "<none>"},
      {"a change date", [](Def& d) { d.m_strChanged = "2024-02-03"; }, "\tCreated",
       "\tCreated: 2024-01-02-03.04\tUpdated: 2024-02-03      "},
      {"no row limit", [](Def& d) { d.m_nRowLimit = -1; }, "\n\tNo limit", "\n\tNo limit on source rows"},
      {"no privileges", [](Def& d) { d.m_nPublicPrivs = 0; }, "\n\tDefault", "\n\tDefault PUBLIC Privileges:  EXCLUDE"},
      {"select only", [](Def& d) { d.m_nPublicPrivs = 32; }, "\n\tDefault", "\n\tDefault PUBLIC Privileges:  SELECT"},
      {"some", [](Def& d) { d.m_nPublicPrivs = 1 | 4 | 64; }, "\n\tDefault",
       "\n\tDefault PUBLIC Privileges:  ALTER INDEX UPDATE"},
      {"no indexes", [](Def& d) { d.m_indexes.RemoveAll(); }, "\tIndex List", "\tIndex List: No indexes defined"},
      {"no statements", [](Def& d) { d.m_stmtsPre.RemoveAll(); }, "\tPre-Transfer",
       "\tPre-Transfer SQL Statements: No pre-transfer SQL defined"},
      {"no source text", [](Def& d) { d.SetSourceStatementText("", FALSE); }, "No Source",
       "No Source SELECT statement defined"},
      {"markup stays text", [](Def& d) { d.m_strName = "<b>x<img src=\"x.png\">"; }, "\tDefinition Name",
       "\tDefinition Name: <b>x<img src=\"x.png\"> (42)"},
  };
  for (const Case& c : cases) {
    Def d;
    // Filled anew for each case, so that one change cannot hide or cause the result of the next.
    Fill(d);
    c.change(d);
    EXPECT_EQ(LineWith(DescribeDefinition(d, "Transfer Control", Clauses()), c.start), c.line) << c.what;
  }
  // Not valid: servers, user and tables, but no joins or clauses.
  Def d;
  Fill(d);
  // The clauses are left as constructed. The last table line is still expected, which shows that
  // the tables come from the definition and not from the clauses.
  const std::string text(DescribeDefinition(d, "Transfer Control", SourceClauses()));
  EXPECT_EQ(text.find("Join Conditions"), std::string::npos);
  EXPECT_EQ(text.find("Where:"), std::string::npos);
  EXPECT_NE(text.find("\t\tKVDEMO.LINES"), std::string::npos);
}

}  // namespace

namespace {

std::string PdfText(const std::string& pdf) {
  const std::string text = pdf + ".txt";
  // Needs pdftotext on the machine. On failure a marker is returned rather than an empty text, so
  // the failed searches print the reason with them.
  if (std::system(("pdftotext '" + pdf + "' '" + text + "'").c_str()) != 0) return "<pdftotext failed>";
  std::ifstream file(text);
  std::stringstream read;
  read << file.rdbuf();
  return read.str();
}

TEST(DefinitionView, ShowsAndPrintsTheDescriptionAsPlainText) {
  TransferTestAppWithTexts();
  CTransferDoc document;
  auto* definition = new CTransferDefinition;
  Fill(*definition);
  // Set after Fill, which would overwrite it. A view that took the text as markup would swallow
  // the tags, and the comparison with the plain text would fail.
  definition->m_strName = "<b>x<img src=\"x.png\">";
  document.SetDefinition(definition);
  CTransDefView view;
  document.AddView(&view);
  view.OnInitialUpdate();
  // Built after the view is attached and initialised, so the text has to reach a view that is
  // already there. The modified flag is expected to follow from this call.
  document.BuildDescription(TRUE);
  EXPECT_TRUE(document.IsModified());
  // The text control gives its lines back with "\n" alone, so the pairs in the document's text are
  // reduced before comparing.
  EXPECT_EQ(view.Text()->toPlainText(), KvToQString(document.m_strDescription).replace("\r\n", "\n"));
  EXPECT_TRUE(view.Text()->isReadOnly());
  view.resize(700, 500);
  view.show();
  SaveWindowPicture(&view, "definition-view");
  const std::string folder = MakeTestFolder("kvrx32-print");
  const std::string pdf = folder + "/definition.pdf";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  view.PrintTo(printer);
  // The description has two blanks after "Privileges:", but the text read back from the page is
  // searched with one.
  const std::string printed = PdfText(pdf);
  // The printer's font may join "fi" into one glyph: the lines are looked for around it.
  for (const char* line : {"General De", "Name: <b>x<img src=\"x.png\"> (42)", "Privileges: ALL MANAGE",
                           "SELECT CODE FROM ORDERS"})
    EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
  // The test sets no margin itself, so the value is read from the printer after PrintTo. The
  // tolerance leaves room for rounding between units.
  EXPECT_NEAR(printer.pageLayout().margins(QPageLayout::Inch).left(), 0.75, 0.01);
  bool previewed = false;
  // Has to be set up before the command, because the preview is modal and the command does not
  // return until it is closed. The flag shows that a preview really appeared.
  WhenModal([&previewed](QWidget* preview) {
    previewed = true;
    SaveWindowPicture(preview, "definition-print-preview");
    preview->close();
  });
  view.OnCommand(CTransDefView::ID_FILE_PRINT_PREVIEW);
  EXPECT_TRUE(previewed);
  // The view is declared after the document and so is destroyed first; taking it out here keeps
  // the document from holding a pointer to a view that is gone.
  document.RemoveView(&view);
  std::filesystem::remove_all(folder);
}

}  // namespace
