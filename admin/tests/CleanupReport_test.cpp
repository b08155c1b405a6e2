// The catalog clean-up report: the line each CHKCATPF row becomes, and the
// report printed to PDF and read back with pdftotext.
#include "ConsoleTestApp.h"

#include <PelCleanupReport.h>

#include <QFont>
#include <QPdfWriter>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(CleanupReport, EachRowBecomesItsLineByCatalogFileKindAndDeletion) {
  ConsoleApp();
  const struct {
    PelCleanupRow row;
    QString line;
  } cases[] = {
      // Trailing blanks, as fixed-width host fields come, do not stop a match.
      {{"KVLIBSEC  ", "*LIB      ", "GONE      ", "Y"}, Text(3036) + Text(3047) + "GONE" + Text(3053) + Text(3058)},
      {{"KVFILSEC", "*FILE", "KVDEMO/NOSUCH", "N"}, Text(3037) + Text(3048) + "KVDEMO/NOSUCH" + Text(3054) + Text(3059)},
      // Views have texts of their own for files; the settings file its own deletion texts.
      {{"KVSQLVIEWS", "*FILE", "LIB/V", "Y"}, Text(3082) + Text(3083) + "LIB/V" + Text(3053) + Text(3084)},
      {{"KVAPLINI", "*USRPRF", "OLDUSER", "Y"}, Text(3046) + Text(3051) + "OLDUSER" + Text(3055) + Text(3061)},
      {{"KVAPLINI", "*USRPRF", "OLDUSER", ""}, Text(3046) + Text(3051) + "OLDUSER" + Text(3056) + Text(3061)},
      {{"KVCOLSEC", "*LevelID", "L/T", "Y"}, Text(3038) + Text(3052) + "L/T" + Text(3057) + Text(3063)},
      // Kinds compare exactly; a file or kind the report does not know leaves its parts empty.
      {{"KVROWSEC", "*levelid", "X", "N"}, Text(3039) + "X" + Text(3054)},
      {{"UNKNOWN", "*ODD", "Y'Z <b>", "y"}, "Y'Z <b>" + Text(3054)},
      {{"", "", "", ""}, Text(3054)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.line, PelCleanupReportLine(c.row)) << c.row.catalogFile.toStdString();
}

QString PdfText(const QString& file, int page) {
  QProcess process;
  process.start("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), file, "-"});
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(CleanupReport, PrintsTheHeaderAndPageFootersAndGivesATallLineAPageOfItsOwn) {
  ConsoleApp();
  const QString file = QString::fromStdString(TestFolder() + "/cleanup.pdf");
  QStringList lines;
  for (int i = 1; i <= 120; ++i) lines << QString("Entry %1 was deleted").arg(i);
  // A line that wraps to more lines than a page holds, then one more short line.
  QStringList words;
  for (int i = 0; i < 3000; ++i) words << QString("tall%1").arg(i);
  lines << words.join(' ') << "After the tall line";
  {
    QPdfWriter writer(file);
    writer.setResolution(300);
    ASSERT_TRUE(PelPrintCleanupReport(writer, QFont("DejaVu Sans", 10), "Catalog of KVDB, library KESTROVA", lines));
  }
  QProcess info;
  info.start("pdfinfo", {file});
  info.waitForFinished(30000);
  const QString pages = QString::fromUtf8(info.readAllStandardOutput()).section("Pages:", 1).trimmed().section('\n', 0, 0);
  const int count = pages.toInt();
  ASSERT_GE(count, 4) << pages.toStdString();
  for (int page = 1; page <= count; ++page) {
    const QString text = PdfText(file, page);
    EXPECT_TRUE(text.contains("Catalog of KVDB, library KESTROVA")) << page;
    EXPECT_TRUE(text.contains(Text(3066).arg(page))) << page;
  }
  EXPECT_TRUE(PdfText(file, 1).contains("Entry 1 was deleted"));
  // The tall line starts a page of its own and the next line a further page.
  const QString last = PdfText(file, count);
  EXPECT_TRUE(last.contains("After the tall line")) << last.toStdString();
  EXPECT_FALSE(last.contains("tall0")) << last.toStdString();
  EXPECT_TRUE(PdfText(file, count - 1).contains("tall0"));
  EXPECT_FALSE(PdfText(file, count - 1).contains("Entry 120"));
}

}  // namespace
