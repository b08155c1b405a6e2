// The report scripts as golden texts: header options, axes, relations and
// sorts, prompts, substitution variables, restrictions, ranking and order;
// and the names and answers a script cannot take, refused with their message.
#include "EssReportMaker.h"
#include "EssTestFolder.h"
#include "EssbaseResultSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace EssReportMaker;

// The opening that the expected scripts here share, whatever the options are. Scripts are compared
// as whole strings, so each blank counts, the closing one included: the option commands follow it
// directly.
const std::string kHeader = "{TABDELIMIT} { SUPALL COLHEADING NAMESON ROWREPEAT BLOCKHEADERS INDENTGEN 0 DECIMALS "
                            "VARIABLE} <SINGLECOLUMN {MISSINGTEXT \"\"} <SYM ";
// The option part as it stands with missing and zero cells kept, shared members not suppressed and
// member names shown. A case that changes one of these in the data form has to build its expected
// text from kHeader instead.
const std::string kPlain = kHeader + "{INCMISS} {INCZERO} <SUPSHAREOFF {OUTMBRN} ";

// kPass1 goes to BuildPass1Script; the other two go to BuildFinalScript and differ only in its
// flag, which is true for kData. The layout form writes the row axis without its members.
enum Form { kPass1, kLayout, kData };

// One row of the test tables. make fills a fresh report, and fails comes last with a default so
// that cases which succeed can leave it out.
struct ScriptCase {
    const char* name;
    std::function<void(EssbaseReport&)> make;
    Form form;
    std::string expected; // the script, or the message when it fails
    bool fails = false;
};

class EssScriptGeneratorTest : public ::testing::Test {
protected:
    // Refusals are compared with their full wording, so the texts are loaded before each test.
    void SetUp() override { EssLoadTexts(); }

    // A report with Measures (Sales, COGS) on the columns and Market on the rows.
    static void Base(EssbaseReport& report)
    {
        OnSample(report);
        // Gives <SUPSHAREOFF in the expected scripts; the case that sets it to 1 gets <SUPSHARE.
        report.options.suppressDuplicateShared = 0;
        report.colDimensions.Add(Dimension("Measures", {{"Sales"}, {"COGS"}}));
        // The selection is written as <CHILD "East", which is why that text turns up in the data
        // scripts built on Base.
        report.rowDimensions.Add(Dimension("Market", {{"East", kEssSelChildren}}));
    }

    // The layout of Base's first run: one row header, two data columns.
    void Layout(EssbaseReport& report)
    {
        // One header line is enough: its first field is empty and stands over the row header, the
        // next two name the data columns. The assertion below returns from the function on
        // failure, so Layout has to stay void.
        EssbaseLineTable lines;
        lines.AddLine("\tSales\tCOGS");
        lines.ComputeFieldCount();
        EssColumnMap map;
        CString message;
        ASSERT_TRUE(m_layout.BuildColumns(lines, report.rowDimensions, report.colDimensions, nullptr, 3, map,
                                          message));
        // Needs the map from BuildColumns, so it comes second. With two data columns, a first
        // calculation becomes column 3, the number the last case of DataScripts ranks and orders
        // by.
        m_layout.TakeCalculations(report.calculations, nullptr, map);
    }

    void Check(const ScriptCase& c)
    {
        // All cases run through the same lines, so the name is what tells a failing one apart.
        SCOPED_TRACE(c.name);
        EssbaseReport report(m_context);
        // make runs before Layout, because Layout reads the report's dimensions and calculations.
        // The report is new for each case, while m_layout is shared by the cases of a test and is
        // built again each time.
        c.make(report);
        Layout(report);
        CString script;
        CString message;
        const EssbaseScriptGenerator generator(report);
        // Pass 1 is written from the report alone. The final script also takes the layout, since
        // ranking and order depend on which columns are data and which are calculated.
        const bool built = c.form == kPass1 ? generator.BuildPass1Script(script, message)
                                            : generator.BuildFinalScript(m_layout, c.form == kData, script, message);
        EXPECT_EQ(built, !c.fails);
        // Only one text is compared: the message when the case must fail, the script otherwise.
        EXPECT_EQ(std::string(c.fails ? message : script), c.expected);
    }

    // Must be declared before m_layout, which is constructed from it; members are initialized in
    // the order of their declaration.
    EssRptContext m_context{nullptr};
    EssbaseResultSet m_layout{m_context};
};

TEST_F(EssScriptGeneratorTest, LayoutScripts)
{
    const ScriptCase cases[] = {
        {"columns with their members, rows without",
         [](EssbaseReport& r) {
             OnSample(r);
             // A column dimension without a selection is written with its own name as the one
             // member and without a sort command.
             r.colDimensions.Add(Dimension("Year"));
             r.rowDimensions.Add(Dimension("Market", {{"East"}}));
             // Pass 1 still asks for member names: the expected text has kPlain's {OUTMBRN}. The
             // row member East is left out as well.
             r.options.descriptionFormat = kEssShowAliasName;
         },
         kPass1, kPlain + "<COL ( \"Year\") \"Year\" <ROW ( \"Market\") !"},
        {"options that hold in every form",
         [](EssbaseReport& r) {
             Base(r);
             r.options.suppressDuplicateShared = 1;
             r.options.generateSparse = 1;
             // This one does not reach the pass 1 script, which keeps {INCMISS}, while the shared
             // and sparse options set above do.
             r.options.suppressMissing = 1;
         },
         kPass1,
         kHeader + "{INCMISS} {INCZERO} <SUPSHARE <SPARSE {OUTMBRN} <COL ( \"Measures\") <SORTNONE \"Sales\" "
                   "\"COGS\" <ROW ( \"Market\") !"},
        {"no rows", [](EssbaseReport& r) {
             Base(r);
             r.rowDimensions.RemoveAll();
         }, kPass1,
         "The report needs at least one row dimension and one column dimension.", true},
        {"no database", [](EssbaseReport& r) {
             Base(r);
             // Clearing the database alone brings the message that names application and database
             // together.
             r.database.Empty();
         }, kPass1,
         "Choose an application and a database first.", true},
    };
    for (const ScriptCase& c : cases)
        Check(c);
}

TEST_F(EssScriptGeneratorTest, DataScripts)
{
    // The axes as Base gives them. It ends after the row dimension with a blank, so a layout
    // script only adds "!" and a data script adds the row members first.
    const std::string cols = "<COL ( \"Measures\") <SORTNONE \"Sales\" \"COGS\" <ROW ( \"Market\") ";
    const ScriptCase cases[] = {
        {"suppressed, aliases and names",
         [](EssbaseReport& r) {
             Base(r);
             r.options.suppressMissing = 1;
             r.options.suppressZero = 1;
             // Alias with name becomes {OUTALTN} <OUTALTM; the alias alone, in the case on pages,
             // becomes {OUTALTN} <OUTALT.
             r.options.descriptionFormat = kEssShowAliasName;
         },
         kData,
         kHeader + "{SUPMISS} {SUPZERO} <SUPSHAREOFF {OUTALTN} <OUTALTM " +
             "<COL ( \"Measures\") <SORTNONE \"Sales\" \"COGS\" <ROW ( \"Market\") <SORTNONE <CHILD \"East\" !"},
        {"the same without data",
         [](EssbaseReport& r) {
             Base(r);
             // Without data this gives {INCMISS}, although the description format is kept. A
             // layout run must not lose its header because rows are empty of figures.
             r.options.suppressMissing = 1;
             r.options.descriptionFormat = kEssShowAliasName;
             // A filter on one member leaves no <PAGE in this layout script; the two members in
             // the next case do give one in the data script.
             r.filterDimensions.Add(Dimension("Scenario", {{"Actual"}}));
         },
         kLayout, kHeader + "{INCMISS} {INCZERO} <SUPSHAREOFF {OUTALTN} <OUTALTM " + cols + "!"},
        {"pages, sorts and parent options",
         [](EssbaseReport& r) {
             Base(r);
             r.options.descriptionFormat = kEssShowAlias;
             r.filterDimensions.Add(Dimension("Scenario", {{"Actual"}, {"Budget"}}));
             r.rowDimensions.RemoveAll();
             // The closing 2, 1 gives a descending sort with East written before its children. The
             // 1, 2 of the next line gives an ascending sort with Qtr1 after its descendants.
             // Siblings get no such extra member: Qtr2 is written once, in <ALLSIB.
             r.rowDimensions.Add(Dimension("Market", {{"East", kEssSelChildren}}, 2, 1));
             r.rowDimensions.Add(Dimension("Year", {{"Qtr1", kEssSelDescendants}, {"Qtr2", kEssSelSiblings}}, 1, 2));
         },
         kData,
         kHeader + "{INCMISS} {INCZERO} <SUPSHAREOFF {OUTALTN} <OUTALT " +
             "<PAGE ( \"Scenario\") <SORTNONE \"Actual\" \"Budget\" " +
             "<COL ( \"Measures\") <SORTNONE \"Sales\" \"COGS\" <ROW ( \"Market\", \"Year\") " +
             "<SORTDESC <SORTALTN \"East\" <CHILD \"East\" <SORTASC <SORTALTN <DESC \"Qtr1\" \"Qtr1\" "
             "<ALLSIB \"Qtr2\" !"},
        {"a prompt's answers, each with the relation",
         [](EssbaseReport& r) {
             Base(r);
             // Drops Base's own selection of East, so each <CHILD in the expected text comes from
             // an answer of the prompt.
             r.rowDimensions[0].RemoveAllSelections();
             auto prompt = Prompt("Region", "Market", {"East", "West", "<CHILD"});
             // The relation is repeated before each answer. The answer "<CHILD" is quoted like the
             // others and so stays a member name: <CHILD "<CHILD".
             prompt->SetRelationMode(kEssSelChildren);
             r.rowDimensions[0].AddSelection(std::move(prompt));
             r.rowDimensions.Add(Dimension("Year"));
             // A prompt without answers writes no member, but the sort of its dimension remains,
             // hence the lone <SORTNONE before "!".
             r.rowDimensions[1].AddSelection(Prompt("Months", "Qtr1"));
         },
         kData,
         kPlain + "<COL ( \"Measures\") <SORTNONE \"Sales\" \"COGS\" <ROW ( \"Market\", \"Year\") " +
             "<SORTNONE <CHILD \"East\" <CHILD \"West\" <CHILD \"<CHILD\" <SORTNONE !"},
        {"substitution variables and time series",
         [](EssbaseReport& r) {
             Base(r);
             EssbaseDimension year = Dimension("Year");
             // Written as &CurQtr without quotes, so that the server puts in the value.
             year.AddSelection(std::make_unique<EssbaseSelectedSubVar>(EssbaseSubstitutionVariable("CurQtr", "")));
             auto latest = std::make_unique<EssbaseSelectedTimeSeries>(EssbaseMember("Q-T-D", "", 2));
             // The source decides what stands in the brackets: a variable gives
             // "Q-T-D"(&CurMonth), the list used below gives "Y-T-D"("Feb").
             latest->SetSource(EssbaseSelectedTimeSeries::kLatestSubVar);
             latest->SubVar().SetName("CurMonth");
             year.AddSelection(std::move(latest));
             auto listed = std::make_unique<EssbaseSelectedTimeSeries>(EssbaseMember("Y-T-D", "", 1));
             listed->SetSource(EssbaseSelectedTimeSeries::kLatestList);
             listed->LatestMembers().Add(EssbaseMember("Feb", "", 0));
             year.AddSelection(std::move(listed));
             r.rowDimensions.Add(year);
         },
         kData,
         kPlain + "<COL ( \"Measures\") <SORTNONE \"Sales\" \"COGS\" <ROW ( \"Market\", \"Year\") " +
             "<SORTNONE <CHILD \"East\" <SORTNONE &CurQtr \"Q-T-D\"(&CurMonth) \"Y-T-D\"(\"Feb\") !"},
        {"restrictions: a value, a missing test, an unanswered prompt left out",
         [](EssbaseReport& r) {
             Base(r);
             // Has no answer and is left out along with its connective, so the text starts with
             // the next restriction.
             r.restrictions.Add(Prompted(0, {}));
             // Columns count from 0 here and from 1 in the script: 1 becomes @DATACOL(2). The last
             // argument joins a restriction to the one before it. It falls away here, where
             // nothing is written before, and gives the OR in front of the next one; the two after
             // that are joined with AND.
             r.restrictions.Add(Restriction(1, 6, 0, 1));
             r.restrictions.Add(Restriction(0, 1, 0.0000001, 1));
             EssbaseRestriction columns = Restriction(0, 5, 0);
             columns.rightKind = EssbaseRestriction::kColumn;
             columns.rightColumn = 1;
             r.restrictions.Add(columns);
             // Answers are written as the number they stand for, not as typed: 1.5e3 comes out as
             // 1500.
             r.restrictions.Add(Prompted(1, {"1.5e3"}));
         },
         kData,
         kPlain + cols + "<SORTNONE <CHILD \"East\" <RESTRICT( @DATACOL(2) = #MISSING OR @DATACOL(1) >= 1e-07 " +
             "AND @DATACOL(1) != @DATACOL(2) AND @DATACOL(2) > 1500 ) !"},
        {"top and bottom per group, then order",
         [](EssbaseReport& r) {
             Base(r);
             // Ranking and order count columns from 1, unlike restrictions, so 2 is @DATACOL(2) as
             // it stands.
             r.topBottom.column = 2;
             r.topBottom.top = r.topBottom.bottom = true;
             r.topBottom.topCount = 3;
             r.topBottom.bottomCount = 1;
             // Index of the row dimension that names the group; 0 is Market here.
             r.topBottom.rowGroup = 0;
             // The flag is true for ascending: the pairs give @DATACOL(2) DESC, then @DATACOL(1)
             // ASC.
             r.orderBy.columns = {{2, false}, {1, true}};
         },
         kData,
         kPlain + cols + "<SORTNONE <CHILD \"East\" <TOP ( \"Market\", 3, @DATACOL(2)) " +
             "<BOTTOM ( \"Market\", 1, @DATACOL(2)) <ORDERBY ( @DATACOL(2) DESC, @DATACOL(1) ASC ) !"},
        {"ranking and order on a calculation are left to the engine",
         [](EssbaseReport& r) {
             Base(r);
             EssbaseCalculation margin;
             int at = 0;
             // The margin is worked out from the two data columns after the report has come back.
             // The server does not know column 3, so neither <TOP nor <ORDERBY may be written for
             // it.
             margin.SetFormula("C1 - C2", 2, at, nullptr, true);
             r.calculations.Add(margin);
             r.topBottom.column = 3;
             r.topBottom.top = true;
             r.orderBy.columns = {{3, true}};
         },
         kData, kPlain + cols + "<SORTNONE <CHILD \"East\" !"},
    };
    for (const ScriptCase& c : cases)
        Check(c);
}

TEST_F(EssScriptGeneratorTest, NamesAndAnswersAScriptCannotTakeAreRefused)
{
    // Exactly the longest name a request takes. One case writes it whole, another adds one letter
    // and is refused.
    const std::string eighty(80, 'M');
    // Adds a member after Base's children of East, so an accepted name follows <CHILD "East". The
    // name is captured by value because the returned function runs later, in Check.
    const auto row = [](const std::string& member) {
        return [member](EssbaseReport& r) {
            Base(r);
            r.rowDimensions[0].AddSelection(
                std::make_unique<EssbaseSelectedMember>(kEssSelMember, EssbaseMember(member.c_str(), "", 0)));
        };
    };
    // An answer has to be one number from start to end: "1 2" leaves text over, "nan" is not
    // finite and 1e400 is beyond the range of a double.
    const auto answer = [](std::vector<const char*> answers) {
        return [answers](EssbaseReport& r) {
            Base(r);
            r.restrictions.Add(Prompted(0, answers));
        };
    };
    // Names are written between double quotes, so a quote inside one would end it early and turn
    // the rest into commands. A name that merely looks like a command, such as <CHILD, needs no
    // refusal.
    const ScriptCase cases[] = {
        {"a quote", row("East\" <ROW (\"Product\")"), kData,
         "The name \"East\" <ROW (\"Product\")\" holds a double quote or a control character, which an Essbase "
         "request cannot take.",
         true},
        {"a tab", row("East\tWest"), kData,
         "The name \"East\tWest\" holds a double quote or a control character, which an Essbase request cannot "
         "take.",
         true},
        {"81 characters", row(eighty + "M"), kData,
         "The name \"" + eighty + "M\" is longer than the 80 characters an Essbase request allows.", true},
        {"a prompt answer with a line feed",
         [](EssbaseReport& r) {
             Base(r);
             // Answers to a member prompt go through the same check as members chosen directly.
             r.rowDimensions[0].AddSelection(Prompt("Region", "Market", {"East\n"}));
         },
         kData,
         "The name \"East\n\" holds a double quote or a control character, which an Essbase request cannot take.",
         true},
        {"a variable not bare",
         [](EssbaseReport& r) {
             Base(r);
             // A variable is written bare after the &, where a blank would end its name, so it has
             // a stricter rule than quoted names.
             r.rowDimensions[0].AddSelection(
                 std::make_unique<EssbaseSelectedSubVar>(EssbaseSubstitutionVariable("A B", "East")));
         },
         kData,
         "The substitution variable \"A B\" can be written only when its name is made of letters, digits and "
         "underscores.",
         true},
        {"an answer that goes on", answer({"1) <ROW"}), kData,
         "The answer \"1) <ROW\" to a restriction is not one finite number.", true},
        {"two numbers in one answer", answer({"1 2"}), kData,
         "The answer \"1 2\" to a restriction is not one finite number.", true},
        {"not a number", answer({"nan"}), kData, "The answer \"nan\" to a restriction is not one finite number.",
         true},
        {"past the largest number", answer({"1e400"}), kData,
         "The answer \"1e400\" to a restriction is not one finite number.", true},
        {"members named like commands", row("<CHILD"), kData,
         kPlain + "<COL ( \"Measures\") <SORTNONE \"Sales\" \"COGS\" <ROW ( \"Market\") <SORTNONE <CHILD \"East\" "
                  "\"<CHILD\" !"},
        {"80 characters", row(eighty), kData,
         kPlain + "<COL ( \"Measures\") <SORTNONE \"Sales\" \"COGS\" <ROW ( \"Market\") <SORTNONE <CHILD \"East\" \"" +
             eighty + "\" !"},
    };
    for (const ScriptCase& c : cases)
        Check(c);
}

} // namespace
