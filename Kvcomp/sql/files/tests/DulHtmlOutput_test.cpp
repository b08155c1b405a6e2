// HTML output: the document's parts, escaping of every outside text, the
// style sheet, and 100,000 rows read back by html5lib and LibreOffice.
#include "DataFileFixture.h"
#include "DulHtmlOutputFile.h"

#include "TestLocale.h"

#include <gtest/gtest.h>
#include <mfc/CFile.h>

#include <cstring>

namespace {

// Saves small reports as HTML and looks for exact fragments in the page, then hands a large page
// to outside parsers. Most tests go through Save, which writes page.htm, overwrites it on the next
// call and returns its bytes. Lines builds the header and footer arrays, and Count tells how often
// a fragment occurs. CellText and StyleBlock are also called directly, without a file, to pin down
// escaping and style texts.
class HtmlOutput : public ::testing::Test {
protected:
    std::string Save(DulDataContainer& data, ColumnFormats& formats, int options, CStringArray* lines1,
                     CStringArray* lines2)
    {
        std::string path = fFolder.Path("page.htm");
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns a string.
        EXPECT_EQ(SaveDataFile(path, data, formats, DulDataContainer::HTML, options, lines1, lines2), 1);
        return ReadBytes(path);
    }

    TestLocale fLocale{UnitedStatesItems()};
    DataFileTextLoader fTexts;
    TempFolder fFolder;
};

// Hands ownership to the caller. A temporary result lives until the end of the full expression, so
// passing Lines(...).get() straight into Save is valid, but the pointer must not be stored from
// such a call.
std::unique_ptr<CStringArray> Lines(const std::vector<const char*>& texts)
{
    auto lines = std::make_unique<CStringArray>();
    for (const char* text : texts)
        lines->Add(text);
    return lines;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    // Moves on by one character after a match, so overlapping matches count too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(HtmlOutput, HeaderLinesGiveTitleAndMetaPairsEscaped)
{
    DulDataContainer data;
    AddColumn(data, SqlInteger, 10, 10);
    ColumnFormats formats({"N"});
    // Header lines are taken in pairs of name and content, and an odd last line makes no META: six
    // lines give 3, five give 2, one gives 0. The title is the second line, with " as on " and the
    // fifth line added when there is one.
    const struct {
        std::vector<const char*> lines;
        const char* title;
        size_t metas;
    } cases[] = {
        {{"A", "B", "C", "D", "E", "F"}, "<TITLE>B as on E</TITLE>", 3},
        {{"A", "B", "C", "D", "E"}, "<TITLE>B as on E</TITLE>", 2},
        {{"A", "B"}, "<TITLE>B</TITLE>", 1},
        {{"A"}, "<TITLE></TITLE>", 0},
        {{"x\"y", "</TITLE><script>&"}, "<TITLE>&lt;/TITLE&gt;&lt;script&gt;&amp;</TITLE>", 1},
    };
    for (const auto& c : cases) {
        CStringArray none;
        std::string page = Save(data, formats, 0, Lines(c.lines).get(), &none);
        EXPECT_NE(page.find(c.title), std::string::npos) << c.title;
        EXPECT_EQ(Count(page, "<META NAME="), c.metas) << c.title;
    }
    std::string page = Save(data, formats, 0, Lines({"x\"y", "a&b"}).get(), nullptr);
    // Quotes are escaped here because the text stands inside an attribute; in the cell texts
    // further down they stay as they are.
    EXPECT_NE(page.find("<META NAME=\"x&quot;y\" CONTENT=\"a&amp;b\">\r\n"), std::string::npos);
    EXPECT_NE(page.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(Save(data, formats, 0, nullptr, nullptr).find("<TITLE></TITLE>"), std::string::npos);
}

TEST_F(HtmlOutput, CellTextsAreEscaped)
{
    // HTML folds runs of blanks, so four blanks become "&nbsp " twice, while a single blank is
    // left alone. Text that already looks like an entity has its ampersand escaped, so it shows as
    // it was typed.
    const struct {
        const char* text;
        const char* html;
    } cases[] = {
        {"a<b>c", "a&lt;b&gt;c"},
        {"fish & chips", "fish &amp; chips"},
        {"&lt;", "&amp;lt;"},
        {"one\r\ntwo", "one<BR>two"},
        {"four    blanks", "four&nbsp &nbsp blanks"},
        {"\"quoted\"", "\"quoted\""},
        {"", "&nbsp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DulHtmlOutputFile::CellText(c.text), c.html) << c.text;
}

TEST_F(HtmlOutput, StyleBlocksFollowTheFonts)
{
    LOGFONT font = {};
    // A negative height is a character height in pixels. At 96 pixels an inch, 13 * 72 / 96 = 9.75
    // gives 10pt; at 120 the same font gives 7.8, so 8pt.
    font.lfHeight = -13;
    font.lfWeight = 700;
    strcpy(font.lfFaceName, "Arial");
    // The colour holds blue, green and red from high byte to low, so 0x00563412 is written as
    // #123456. The alignments 0, 1 and 2 are left, center and right.
    EXPECT_EQ(DulHtmlOutputFile::StyleBlock(font, 0x00563412, 2, 96),
              "{text-align: right; color: #123456; font-size: 10pt; font-weight: bold;"
              "font-family: 'Arial', sans-serif;}");
    font.lfWeight = 400;
    font.lfItalic = 1;
    font.lfUnderline = 1;
    font.lfStrikeOut = 1;
    // A face name could end its quoted string or the whole STYLE element. The quote, semicolon,
    // brace and angle brackets are dropped, which leaves x/STYLE.
    strcpy(font.lfFaceName, "x';}</STYLE>");
    EXPECT_EQ(DulHtmlOutputFile::StyleBlock(font, 0, 1, 96),
              "{text-align: center; color: #000000; font-size: 10pt; font-weight: normal;"
              "font-family: 'x/STYLE', sans-serif; font-style: italic; text-decoration: line-through underline;}");
    font.lfFaceName[0] = '\0';
    EXPECT_EQ(DulHtmlOutputFile::StyleBlock(font, 0, 0, 120),
              "{text-align: left; color: #000000; font-size: 8pt; font-weight: normal;font-family: sans-serif;"
              " font-style: italic; text-decoration: line-through underline;}");
}

// Formats that never set a font take the profile's default fonts: no style
// says 0pt.
TEST_F(HtmlOutput, UnsetFontsAreTheDefaultFonts)
{
    DulDataContainer data;
    AddColumn(data, SqlInteger, 10, 10);
    AppendRows(data, {{"1"}});
    ColumnFormats formats({"Id"});
    std::string html = Save(data, formats, 1, nullptr, nullptr);
    EXPECT_EQ(html.find("font-size: 0pt"), std::string::npos) << html;
    // The search text stops before the size, which depends on the profile.
    EXPECT_NE(html.find("TH.h0 {text-align: center; color: #000000; font-size: "), std::string::npos);
    EXPECT_NE(html.find("pt; font-weight: bold;"), std::string::npos) << "headings are bold by default";
}

TEST_F(HtmlOutput, ColumnsKeepTheirReportNumbersAndWidthsGoOnOneKindOfCell)
{
    DulDataContainer data;
    for (int c = 0; c < 4; ++c)
        AddColumn(data, SqlInteger, 10, 10);
    AppendRows(data, {{"1", "2", "3", "4"}, {"5", "6", "7", "8"}});
    ColumnFormats formats({"A", "B", "C", "D"});
    DulReport report(&data);
    auto lines1 = Lines({"T", "Title"});
    CStringArray noFooter;
    std::string path = fFolder.Path("one.htm");
    {
        // The inner block closes the file before its bytes are read back.
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        // Called directly because Save takes no column range. The range 3, 3 writes the fourth
        // column alone, which keeps its report number in the classes h3 and c3 and is not
        // renumbered from 0.
        ASSERT_EQ(DulOutputFile::SaveToFile(&report, &file, formats.Array(), DulDataContainer::HTML, 3, 3, 0, 10,
                                            DulReportCells::NoSaveOptions, lines1.get(), &noFooter),
                  1);
    }
    std::string page = ReadBytes(path);
    EXPECT_NE(page.find("  TH.h3 {"), std::string::npos);
    EXPECT_NE(page.find("  TD.c3 {"), std::string::npos);
    EXPECT_EQ(page.find("h2"), std::string::npos);
    // Average character width of the heading font, times the column width, times 1.5, cut to a
    // whole number.
    long width = static_cast<long>(DulHtmlOutputFile::AverageCharWidth(formats.At(3).HeadingFont()) *
                                   formats.At(3).Width() * 1.5);
    std::string cell = "<TD WIDTH=\"" + std::to_string(width) + "\" CLASS=\"c3\">4</TD>";
    EXPECT_NE(page.find("<TR VALIGN=\"top\">" + cell + "\r\n</TR>"), std::string::npos);
    // Without headings the widths go on the data cells of the first row or of both; two rows of
    // one column give two. With headings they move to the four TH cells, and the 2 * 4 data cells
    // carry a class alone.
    EXPECT_EQ(Count(page, "WIDTH="), 2u);
    // The compared ending is 33 characters long, so this also shows that an empty footer array
    // adds nothing after the closing tag.
    EXPECT_EQ(page.substr(page.size() - 33), "\r\n</TR></TABLE>\r\n</BODY>\r\n</HTML>");

    std::string headed = Save(data, formats, 1, lines1.get(), &noFooter);
    EXPECT_EQ(Count(headed, "<TH WIDTH="), 4u);
    EXPECT_EQ(Count(headed, "<TD WIDTH="), 0u);
    EXPECT_EQ(Count(headed, "<TD CLASS="), 8u);
}

TEST_F(HtmlOutput, FooterLinesStayInsideTheirComment)
{
    DulDataContainer data;
    AddColumn(data, SqlInteger, 10, 10);
    ColumnFormats formats({"N"});
    auto lines1 = Lines({"T", "Title"});
    // A double hyphen followed by > would end the HTML comment early, so hyphens in a row are
    // parted by blanks and angle brackets are escaped.
    auto lines2 = Lines({"made by us", "a --> b --- c <x>"});
    std::string page = Save(data, formats, 0, lines1.get(), lines2.get());
    EXPECT_EQ(page.substr(page.find("</HTML>")),
              "</HTML>\r\n<!--\r\nmade by us\r\na - -&gt; b - - - c &lt;x&gt;\r\n-->\r\n");
}

TEST_F(HtmlOutput, NumbersTakeTheProfileDecimalSeparator)
{
    TestLocale german(GermanItems());
    DulDataContainer data;
    AddColumn(data, SqlDecimal, 6, 4, 1);
    AppendRows(data, {{"1.5"}});
    ColumnFormats formats({"N"});
    auto lines1 = Lines({"T", "Title"});
    EXPECT_NE(Save(data, formats, 1, lines1.get(), nullptr).find("CLASS=\"c0\">1,5</TD>"), std::string::npos);
}

// html5lib parses the document as a browser would; LibreOffice's HTML
// import reads the table (numbers and dates as it sees them, so the texts
// and the integers are compared there).
TEST_F(HtmlOutput, LargeDocumentsReadBackThroughHtml5libAndLibreOffice)
{
    DulDataContainer data;
    FillMixed(data, 100000);
    WriteHexGrid(fFolder.Path("expected.hex"), Cells(data));
    ColumnFormats formats({"I", "D", "N", "T", "Day", "Stamp", "B", "Big"});
    auto lines1 = Lines({"Report", "R\xc3\xa9sum\xc3\xa9 <1>"});
    auto lines2 = Lines({"end"});
    std::string path = fFolder.Path("rows.htm");
    ASSERT_EQ(SaveDataFile(path, data, formats, DulDataContainer::HTML, 1, lines1.get(), lines2.get()), 1);
    EXPECT_EQ(RunReaders("html-check " + path + " " + fFolder.Path("expected.hex") + " 1"), 0);
    // The expected title travels as hex, which keeps its blank and angle brackets out of the
    // command string.
    EXPECT_EQ(RunReaders("html-title " + path + " 52c3a973756dc3a9203c313e"), 0);
    // Without LibreOffice this last check is left out, and the html5lib results above still count.
    if (HaveLibreOffice()) {
        EXPECT_EQ(RunReaders("lo-html-check " + path + " " + fFolder.Path("lo") + " " + fFolder.Path("expected.hex") +
                             " 0,3,7"),
                  0);
    }
}

} // namespace
