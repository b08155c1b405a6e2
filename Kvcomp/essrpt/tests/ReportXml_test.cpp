// The saved form of reports: write, read and write again to the same bytes
// (a report run on the stand-in, with every kind of selection and rule),
// the document checks and their messages, and stored values out of range.
#include "EssReportMaker.h"
#include "EssSessionFixture.h"
#include "EssbaseReportXml.h"
#include "EssbaseResultSet.h"

#include <mfc/CMemFile.h>

#include <string>
#include <vector>

namespace {

using namespace EssReportMaker;

// A caller's own document that embeds a report's element, written and read
// with the caller's serialiser.
class CallerDocument : public KvlSerializeSelect {
public:
    // Builds the caller's own frame first, a root with a queries and an elements collection, and
    // then lets the embedded writer fill the empty query element. The elements collection goes
    // along because the report's writer may place elements there as well as under the query.
    std::string Write(EssbaseReport& report)
    {
        IDOMElement* root = nullptr;
        IDOMElement* queries = nullptr;
        IDOMElement* elements = nullptr;
        IDOMElement* query = nullptr;
        CreateObject(DOMDocument(), root, kReport);
        CreateCollection(root, queries, kQueries);
        CreateCollection(root, elements, kElements);
        CreateObject(queries, query, kEssQuery);
        // Passing this serialiser makes the report's writer work in the caller's document instead
        // of one of its own.
        EssbaseReportXml embedded(this);
        embedded.WriteEssQuery(query, elements, report);
        return static_cast<const char*>(GetDocumentXml());
    }

    // The text is taken by value because CMemFile wants a writable buffer. The file reads straight
    // from that buffer, so the string has to live until parsing is done.
    bool Read(std::string text, EssbaseReport& report)
    {
        CMemFile file(reinterpret_cast<BYTE*>(text.data()), static_cast<UINT>(text.size()));
        ParseXml(file);
        IDOMElement* queries = nullptr;
        IDOMElement* query = nullptr;
        // A document without the queries collection or without a report element in it ends here
        // with false, before the report is touched.
        if (!FindElement(DOMDocument()->GetDocumentElement(), queries, kQueries) ||
            !FindElement(queries, query, kEssQuery))
            return false;
        EssbaseReportXml embedded(this);
        // Starts as true so that the result is true only if ReadEssQuery really sets the flag to
        // false for a report of the current version.
        bool newer = true;
        embedded.ReadEssQuery(query, report, newer);
        return !newer;
    }
};

class EssReportXmlTest : public EssSessionTest {
protected:
    // The base set-up has to come first, and the login before SetActive. Two measures by two
    // scenarios give four data columns, the count AddRules passes when it parses its formula.
    void SetUp() override
    {
        EssSessionTest::SetUp();
        OnSample(m_report);
        ASSERT_TRUE(m_report.Login("localhost", "admin", "Secret1"));
        ASSERT_TRUE(m_report.SetActive("Sample", "Basic", ""));
        m_report.aliasTable = "Default";
        m_report.colDimensions.Add(Dimension("Measures", {{"Sales"}, {"COGS"}}));
        m_report.colDimensions.Add(Dimension("Scenario", {{"Actual"}, {"Budget"}}));
        // The trailing 1 and 2 appear in the saved text as HeaderSort and ParentOption.
        // StoredValuesOutOfRangeFallBack searches for exactly this pair, so changing them here
        // breaks that test.
        m_report.rowDimensions.Add(Dimension("Market", {{"East", kEssSelChildren}}, 1, 2));
        m_report.filterDimensions.Add(Dimension("Year"));
    }

    // Every kind of selection and rule, after one run so columns resolve.
    void Fill()
    {
        EssbaseDimension& year = m_report.filterDimensions[0];
        // The four selections on Year cover a substitution variable and a time series whose latest
        // period comes from a prompt, from a fixed list and from a substitution variable.
        year.AddSelection(std::make_unique<EssbaseSelectedSubVar>(EssbaseSubstitutionVariable("CurQtr", "")));
        auto prompted = std::make_unique<EssbaseSelectedTimeSeries>(EssbaseMember("Q-T-D", "", 2));
        prompted->SetVariable(EssMakeSelectionVariable("Latest", "Up to which month?", true));
        year.AddSelection(std::move(prompted));
        auto listed = std::make_unique<EssbaseSelectedTimeSeries>(EssbaseMember("Y-T-D", "", 1));
        listed->SetSource(EssbaseSelectedTimeSeries::kLatestList);
        listed->LatestMembers().Add(EssbaseMember("Feb", "", 0));
        year.AddSelection(std::move(listed));
        auto fromVariable = std::make_unique<EssbaseSelectedTimeSeries>(EssbaseMember("Q-T-D", "", 2));
        fromVariable->SetSource(EssbaseSelectedTimeSeries::kLatestSubVar);
        fromVariable->SubVar().SetName("CurMonth");
        year.AddSelection(std::move(fromVariable));
        // The list mode and the relation mode differ, so a reader or writer that swapped the two
        // would show up in the comparison of the bytes.
        auto prompt = Prompt("Region", "East", {"Boston"});
        prompt->SetListMode(kEssSelDescendants);
        prompt->SetRelationMode(kEssSelChildren);
        m_report.rowDimensions[0].AddSelection(std::move(prompt));
        EssbaseResultSet* result = nullptr;
        CString message;
        // AddRules works on the report's last result, so the run has to succeed before it is
        // called.
        ASSERT_EQ(m_report.Run(false, result, message), 1) << message;
        // Run hands the caller a reference of its own. Releasing it leaves the report's result in
        // place, which AddRules reaches through GetLastResult.
        result->Release();
        AddRules();
    }

    // Adds one restriction for each kind of right side (value, column, prompt variable), a
    // calculation, a ranking and an order. It needs a finished run, because the calculation is
    // also placed in the last result.
    void AddRules()
    {
        EssbaseRestriction value;
        value.leftColumn = 1;
        // A number this small is saved in exponent form, as 1e-07, and must still read back as
        // exactly the same double.
        value.rightValue = 0.0000001;
        m_report.restrictions.Add(value);
        // Copying the first restriction carries over its left column and its value, so only what
        // differs is set below.
        EssbaseRestriction column = value;
        column.rightKind = EssbaseRestriction::kColumn;
        column.rightColumn = 3;
        column.logicalOperator = 1;
        m_report.restrictions.Add(column);
        EssbaseRestriction prompted = value;
        prompted.rightKind = EssbaseRestriction::kVariable;
        // The prompt is the third prompt variable of the report, after Latest and Region, which is
        // why the round trip expects three stored names.
        prompted.SetVariable(std::make_unique<DulPromptVariable>(
            "Limit", SqlDouble, OneValue, "Limit?", 8, 15, 0, 0, 1, DulPromptVariable::NoAnswerList,
            DulPromptVariable::NoDefaultAnswer, 0, 1, 0));
        m_report.restrictions.Add(prompted);
        EssbaseCalculation margin;
        int at = 0;
        // The 4 is the number of data columns the formula may refer to, so C1 to C4 are valid
        // here.
        ASSERT_TRUE(margin.SetFormula("C1 - C2 * 1.5", 4, at, nullptr, true));
        margin.SetName("Margin");
        margin.SetHandle(20);
        margin.SetPosition(2);
        m_report.calculations.Add(margin);
        EssColumnMap map;
        // The calculation must be in the report's list before the result takes it over, since the
        // list is what is passed. Only then does column 3 of the ranking and the order below mean
        // the calculation: Market is column 0, the first two data columns are 1 and 2.
        m_report.GetLastResult()->TakeCalculations(m_report.calculations, nullptr, map);
        m_report.GetLastResult()->RaiseNextHandle(20);
        m_report.topBottom.top = true;
        m_report.topBottom.topCount = 3;
        m_report.topBottom.column = 3; // the calculation, placed before the third data column
        m_report.topBottom.rowGroup = 0;
        // The flag is true for ascending: the calculation sorts downwards first, then the first
        // data column upwards.
        m_report.orderBy.columns = {{3, false}, {1, true}};
        m_report.orderBy.rowGroup = 0;
    }

    // Each call uses a new writer, so nothing left over from an earlier document can influence the
    // bytes that are compared.
    static std::string Write(EssbaseReport& report)
    {
        EssbaseReportXml writer;
        return static_cast<const char*>(writer.WriteDocument(report));
    }

    // Reads into a new report; the message in m_message.
    bool Read(const std::string& text, EssbaseReport& report)
    {
        EssbaseReportXml reader;
        CString message;
        const bool read = reader.ReadDocument(text.data(), static_cast<int>(text.size()), report, message);
        // The message is kept whether or not reading succeeded, because a report that was read can
        // still come with warnings. Each call replaces the message of the one before.
        m_message = static_cast<const char*>(message);
        return read;
    }

    // Changes the first occurrence only. A text that is not found fails the test, since otherwise
    // a change of the saved form would leave the document unaltered and the test would check
    // nothing.
    static std::string Replaced(std::string text, const std::string& from, const std::string& to)
    {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    }

    EssRptContext m_context{nullptr};
    EssbaseReport m_report{m_context};
    std::string m_message;
};

// Equal bytes from the second writing cover the whole report at once. The single checks after it
// catch what that comparison cannot: a value lost or altered in the first writing would be the
// same in both texts.
TEST_F(EssReportXmlTest, WrittenReadAndWrittenAgainGivesTheSameBytes)
{
    Fill();
    const std::string first = Write(m_report);
    EssbaseReport read(m_context);
    ASSERT_TRUE(Read(first, read));
    EXPECT_EQ(m_message, "");
    EXPECT_EQ(Write(read), first);
    EXPECT_NE(first.find("<RightValue>1e-07</RightValue>"), std::string::npos);
    EXPECT_EQ(read.restrictions[0].rightValue, 0.0000001);
    EXPECT_EQ(read.restrictions.GetSize(), 3);
    EXPECT_EQ(read.topBottom.column, 3);
    EXPECT_EQ(read.orderBy.rowGroup, 0);
    EXPECT_EQ(std::string(read.calculations[0].GetText()), "C1 - C2 * 1.5");
    std::vector<std::string> names;
    for (int i = 0; i < read.PromptVariables().GetSize(); ++i)
        names.emplace_back(static_cast<const char*>(read.PromptVariables().GetAt(i)->StoredName()));
    // The names the user gave are not saved, so the three variables come back under one general
    // name, made unique by a number: VariableName, VariableName1, VariableName2.
    EXPECT_EQ(names, (std::vector<std::string>{"VariableName", "VariableName1", "VariableName2"}));
    EXPECT_EQ(read.GetLastResult()->GetColumnCount(), m_report.GetLastResult()->GetColumnCount());
    // Prompt variables keep neither names nor answers.
    for (const char* absent : {"<Name>Latest", "<Name>Region", "Boston", "<Name>Limit"})
        EXPECT_EQ(first.find(absent), std::string::npos) << absent;
}

TEST_F(EssReportXmlTest, DocumentChecksAndTheirMessages)
{
    // Fill is not called here, so this is the saved form of a report that has never been run.
    const std::string text = Write(m_report);
    EssbaseReport report(m_context);
    EXPECT_FALSE(Read("not xml <", report));
    EXPECT_EQ(m_message, "The text is not an XML document.");
    EXPECT_FALSE(Read("<Other/>", report));
    EXPECT_EQ(m_message, "The document holds no report.");
    // Both tags are renamed so that the text stays well-formed XML. Otherwise the check for XML
    // would fail first and the one for the kind of report would not be reached.
    const std::string noEssQuery = Replaced(Replaced(text, "<EssQuery ", "<Query "), "</EssQuery>", "</Query>");
    EXPECT_FALSE(Read(noEssQuery, report));
    EXPECT_EQ(m_message, "The document holds no Essbase report.");
    EXPECT_FALSE(EssbaseReportXml::IsReportXml(noEssQuery.data(), static_cast<int>(noEssQuery.size())));
    EXPECT_TRUE(EssbaseReportXml::IsReportXml(text.data(), static_cast<int>(text.size())));

    EssbaseReport changed(m_context);
    // Neither change stops the reading: the result is true, the altered application name is taken,
    // and both warnings arrive in one message with a blank line between them. The first "Sample"
    // in the text is the application's name, the only one replaced.
    EXPECT_TRUE(Read(Replaced(Replaced(text, "ver=\"1\"", "ver=\"2\""), "Sample", "Other"), changed));
    EXPECT_EQ(m_message, "The report was changed outside the program after it was saved.\n\n"
                         "The report was saved by a newer version; parts of it may not have been read.");
    EXPECT_EQ(std::string(changed.application), "Other");
}

// Puts one bad value after another into a good document. Reading must succeed all the same, with
// each bad value replaced by a default, dropped or marked as an error.
TEST_F(EssReportXmlTest, StoredValuesOutOfRangeFallBack)
{
    Fill();
    std::string text = Write(m_report);
    text = Replaced(text, "<DescriptionFormat>3</DescriptionFormat>", "<DescriptionFormat>7</DescriptionFormat>");
    // The two fields fall back differently: a header sort of 9 becomes 0, while a parent option of
    // 5 becomes 2.
    text = Replaced(text, "<HeaderSort>1</HeaderSort><ParentOption>2</ParentOption>",
                    "<HeaderSort>9</HeaderSort><ParentOption>5</ParentOption>");
    text = Replaced(text, "<SelectedMbrMode>1</SelectedMbrMode></SelectedMember>",
                    "<SelectedMbrMode>12</SelectedMbrMode></SelectedMember>");
    // Only the first restriction is altered, so of the three the column and the prompt restriction
    // remain.
    text = Replaced(text, "<RightValue>1e-07</RightValue>", "<RightValue>nan</RightValue>");
    // The column number is far beyond the four data columns and does not fit a 32-bit integer. The
    // calculation is kept and carries an error code instead of being dropped.
    text = Replaced(text, "<Formula>C1 - C2 * 1.5</Formula>", "<Formula>C99999999999</Formula>");
    EssbaseReport read(m_context);
    ASSERT_TRUE(Read(text, read));
    EXPECT_EQ(read.options.descriptionFormat, 0);
    EXPECT_EQ(read.rowDimensions[0].GetHeaderSort(), 0);
    EXPECT_EQ(read.rowDimensions[0].GetParentOption(), 2);
    EXPECT_EQ(read.rowDimensions[0].GetSelection(0).GetSelectionMode(), 0);
    EXPECT_EQ(read.restrictions.GetSize(), 2) << "the restriction whose value is not a number is dropped";
    EXPECT_EQ(read.calculations[0].GetErrorCode(), 7);
}

TEST_F(EssReportXmlTest, DanglingReferencesAndALowHandleCounter)
{
    Fill();
    std::string text = Write(m_report);
    // The first LeftColumn belongs to the first restriction. Its reference is pointed at an id the
    // document does not hold, and that restriction alone is dropped, leaving two.
    const std::size_t left = text.find("<LeftColumn ");
    const std::size_t href = text.find("href=\"#", left);
    // Six characters on from the start of href lies the # behind the opening quote, so the search
    // finds the closing quote. The + 1 includes that quote in the replaced range.
    text.replace(href, text.find('"', href + 6) - href + 1, "href=\"#_99999\"");
    const std::size_t next = text.find("<NextHandle>");
    // Replaces the opening tag together with its number and leaves the closing tag. A counter of 0
    // would give out handles that columns already have, so the reader has to raise it.
    text.replace(next, text.find("</NextHandle>") - next, "<NextHandle>0");
    EssbaseReport read(m_context);
    ASSERT_TRUE(Read(text, read));
    EXPECT_EQ(read.restrictions.GetSize(), 2);
    EXPECT_EQ(read.GetLastResult()->GetNextHandle(), 20) << "above the calculation's handle";
}

// Writes and reads the report as a part of another document, then compares the standalone form of
// both reports. Embedding must neither lose nor change anything.
TEST_F(EssReportXmlTest, AReportInsideACallersDocument)
{
    Fill();
    CallerDocument writer;
    const std::string text = writer.Write(m_report);
    EXPECT_NE(text.find("<PromptVariable id="), std::string::npos);
    EssbaseReport read(m_context);
    CallerDocument reader;
    ASSERT_TRUE(reader.Read(text, read));
    EXPECT_EQ(Write(read), Write(m_report));
}

} // namespace
