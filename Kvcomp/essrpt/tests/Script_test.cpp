// Report scripts in the forms the report engine writes, run through a
// session on the stand-in's cube. Every header and member text is the
// expected one, and every cell the sum SQLite computes from the outline text.
#include "EssSessionFixture.h"
#include "OutlineSums.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Fixes the form that Expected rebuilds: fields parted by tabs, the row members repeated on each
// line, and an empty text for a missing cell.
const std::string kHeader = "{TABDELIMIT} { SUPALL COLHEADING NAMESON ROWREPEAT BLOCKHEADERS INDENTGEN 0 DECIMALS "
                            "VARIABLE} <SINGLECOLUMN {MISSINGTEXT \"\"} <SYM ";
// The data form with every option off, member names shown.
const std::string kPlain = kHeader + "{INCMISS} {INCZERO} <SUPSHAREOFF {OUTMBRN} ";
// Exactly 80 characters, the most a request takes for a name, and full of blanks. It has to match
// the market in the outline letter for letter.
const std::string kEighty = "A market name of eighty characters with blanks in it A market name of eighty chZ";

// A member as written (text) and the members its cells sum ("" for the text).
struct Mbr {
    std::string text;
    std::string sum;
    // Left implicit, as is the next one, so that tables can list plain texts. Both are needed: a
    // literal would otherwise have to become a std::string and then a Mbr, two conversions that
    // C++ does not chain by itself.
    Mbr(const char* t) : text(t) {}
    Mbr(std::string t) : text(std::move(t)) {}
    Mbr(std::string t, std::string s) : text(std::move(t)), sum(std::move(s)) {}
    // Most members are summed under the text shown. An alias or a to-date member needs the second
    // field: "Big Apple" sums New York, "Q-T-D(Feb)" sums Jan+Feb.
    std::string Sum() const { return sum.empty() ? text : sum; }
};

struct Row {
    // In the order of the case's rowDimensions, which RowLine pairs with them by index.
    std::vector<Mbr> members;
    std::map<std::string, std::string> page; // the page's members by dimension
};

// A script along with what is needed to work out its result without the server: texts for the
// headers, and for each cell one member per dimension that matters.
struct ScriptCase {
    std::string name;
    std::string script;
    std::vector<std::string> columnDimensions;
    // The outer index is the column, the inner one the column dimension: {"Sales", "Qtr2"} is one
    // column under two header lines.
    std::vector<std::vector<Mbr>> columns; // one member per column dimension
    std::vector<std::string> rowDimensions;
    std::vector<Row> rows;
    std::map<std::string, std::string> fixed; // dimensions on no axis, or a single page
    // Tells two empty results apart. With no rows and this set, the header lines are expected;
    // with no rows and this not set, no lines at all.
    bool headersOnly = false;
};

class EssScriptTest : public EssSessionTest {
protected:
    static const OutlineSums& Sums()
    {
        // Static in the function, so the outline is read once, on first use, and shared by the
        // tests that compare cells.
        static const OutlineSums sums(KV_ESSRPT_OUTLINE);
        return sums;
    }

    // The lines the case must give: header lines, then a line per row with its cells.
    static std::vector<std::string> Expected(const ScriptCase& c)
    {
        std::vector<std::string> lines;
        // Goes by dimension first, since each column dimension has a header line of its own.
        for (size_t j = 0; j < c.columnDimensions.size(); ++j) {
            // One tab per row dimension leaves the fields over the row members empty. With two row
            // dimensions and the columns Sales/Qtr1 and Sales/Qtr2, the lines are
            // "\t\tSales\tSales" and "\t\tQtr1\tQtr2".
            std::string line(c.rowDimensions.size(), '\t');
            for (size_t i = 0; i < c.columns.size(); ++i)
                line += (i > 0 ? "\t" : "") + c.columns[i][j].text;
            lines.push_back(line);
        }
        for (const Row& row : c.rows)
            lines.push_back(RowLine(c, row));
        return lines;
    }

    static std::string RowLine(const ScriptCase& c, const Row& row)
    {
        std::string line;
        // Collects one member per dimension for the sums. The fixed ones go in first, then the
        // row's page, its members and last the column, each replacing an earlier entry for the
        // same dimension.
        std::map<std::string, std::string> members = c.fixed;
        for (const auto& [dimension, member] : row.page)
            members[dimension] = member;
        for (size_t i = 0; i < row.members.size(); ++i) {
            // The line shows the text, while the cell is summed over Sum(). A row shown as "Big
            // Apple" is therefore looked up as New York.
            line += row.members[i].text + "\t";
            members[c.rowDimensions[i]] = row.members[i].Sum();
        }
        for (size_t i = 0; i < c.columns.size(); ++i) {
            // Each pass sets the member of each column dimension again, so nothing is left over
            // from the column before.
            for (size_t j = 0; j < c.columnDimensions.size(); ++j)
                members[c.columnDimensions[j]] = c.columns[i][j].Sum();
            line += (i > 0 ? "\t" : "") + Sums().Cell(members);
        }
        return line;
    }

    void Check(const ScriptCase& c)
    {
        SCOPED_TRACE(c.name);
        EssbaseLineTable table;
        // Stops here on failure, with the session's message, because an empty table would
        // otherwise be compared and hide the reason.
        ASSERT_TRUE(m_session.RunReport(c.script.c_str(), table)) << m_session.GetPendingMessage();
        std::vector<std::string> lines;
        for (int i = 0; i < table.GetLineCount(); ++i)
            lines.emplace_back(static_cast<const char*>(table.GetLine(i)));
        // Lines are compared in order and in full, so a wrong cell, a missing row and a changed
        // order all fail.
        EXPECT_EQ(lines, c.headersOnly || !c.rows.empty() ? Expected(c) : std::vector<std::string>{});
    }

    void SetUp() override
    {
        // The base class prepares the session first; the login needs it.
        EssSessionTest::SetUp();
        LoginToSample();
    }
};

// For reports with one row dimension. The rows all get the same page; a second page is appended by
// the caller.
std::vector<Row> Rows(const std::vector<Mbr>& members, const std::map<std::string, std::string>& page = {})
{
    std::vector<Row> rows;
    for (const Mbr& member : members)
        rows.push_back(Row{{member}, page});
    return rows;
}

// For reports with one column dimension: wraps each member in a list of its own. Cases with two
// dimensions write the nested lists themselves.
std::vector<std::vector<Mbr>> Columns(const std::vector<Mbr>& members)
{
    std::vector<std::vector<Mbr>> columns;
    for (const Mbr& member : members)
        columns.push_back({member});
    return columns;
}

TEST_F(EssScriptTest, PassOneGivesTheHeadersOnly)
{
    // Market is on the rows without members, as in a pass 1 script, so the result ends after the
    // header line.
    Check({"one column dimension", kPlain + "<COL (\"Year\") \"Year\" <ROW (\"Market\") !", {"Year"},
           Columns({"Year"}), {"Market"}, {}, {}, true});
    // The children of Profit are Sales and COGS. The last column dimension changes fastest: both
    // quarters under Sales, then both under COGS.
    Check({"two column dimensions",
           kPlain + "<COL (\"Measures\", \"Year\") <SORTNONE <CHILD \"Profit\" <SORTNONE \"Qtr1\" \"Qtr2\" "
                    "<ROW (\"Market\", \"Scenario\") !",
           {"Measures", "Year"},
           {{"Sales", "Qtr1"}, {"Sales", "Qtr2"}, {"COGS", "Qtr1"}, {"COGS", "Qtr2"}},
           {"Market", "Scenario"}, {}, {}, true});
}

TEST_F(EssScriptTest, RelationsAndParentOptions)
{
    // East stands before its children and West after its own, just as the script writes them. Two
    // children of West are named <CHILD and !, and come back as ordinary rows.
    Check({"children with the parent before, after and left out",
           kPlain + "<COL (\"Measures\") \"Sales\" <ROW (\"Market\") <SORTNONE \"East\" <CHILD \"East\" "
                    "<CHILD \"West\" \"West\" !",
           {"Measures"}, Columns({"Sales"}), {"Market"},
           Rows({"East", "New York", "Boston", "<CHILD", "!", kEighty, "West"})});
    // In script order: <ALLSIB gives Jan and Mar without Feb itself, <ONSAMEL gives Qtr2,
    // <OFSAMEGEN Feb to May, <DIMBOT the other months without Apr, <ANCEST Year before Qtr2, and
    // <DESC the months of Qtr1. Members that several relations give are repeated, so Mar has four
    // rows.
    Check({"every other relation",
           kPlain + "<COL (\"Measures\") \"Sales\" <ROW (\"Year\") <SORTNONE <ALLSIB \"Feb\" <ONSAMEL \"Qtr1\" "
                    "<OFSAMEGEN \"Jan\" <DIMBOT \"Apr\" <ANCEST \"May\" <DESC \"Qtr1\" !",
           {"Measures"}, Columns({"Sales"}), {"Year"},
           Rows({"Jan", "Mar", "Qtr2", "Feb", "Mar", "Apr", "May", "Jan", "Feb", "Mar", "May", "Year", "Qtr2", "Jan",
                 "Feb", "Mar"})});
}

TEST_F(EssScriptTest, SortsOfMembers)
{
    // <SORTGEN puts Qtr1 before Jan although the script names Jan first, as the quarter is one
    // generation higher. The markets follow their character codes: "!" before "<" before "A".
    Check({"ascending by name",
           kPlain + "<COL (\"Year\") <SORTGEN <SORTASC \"Jan\" \"Qtr1\" <ROW (\"Market\") <SORTASC <SORTMBRN "
                    "<CHILD \"West\" !",
           {"Year"}, Columns({"Qtr1", "Jan"}), {"Market"}, Rows({"!", "<CHILD", kEighty})});
    // Boston has no alias and sorts by its name, so it comes before Big Apple. Sorted by member
    // names, New York would have come first.
    Check({"descending by alias",
           kHeader + "{INCMISS} {INCZERO} <SUPSHAREOFF {OUTALTN} <OUTALT <COL (\"Measures\") \"Sales\" "
                     "<ROW (\"Market\") <SORTDESC <SORTALTN <CHILD \"East\" !",
           {"Measures"}, Columns({"Sales"}), {"Market"}, Rows({"Boston", {"Big Apple", "New York"}})});
    // The two cities at level 0 come before East at level 1, and between themselves they keep the
    // order of the outline.
    Check({"by level", kPlain + "<COL (\"Measures\") \"Sales\" <ROW (\"Market\") <SORTLEVEL <SORTASC \"East\" "
                                "<CHILD \"East\" !",
           {"Measures"}, Columns({"Sales"}), {"Market"}, Rows({"New York", "Boston", "East"})});
}

TEST_F(EssScriptTest, DescriptionFormats)
{
    // The entries differ only in the command and the texts it shows; the sums stay on the same
    // members. Boston, which has no alias, shows just its name in each format.
    const struct {
        const char* option;
        std::vector<Mbr> columns;
        std::vector<Mbr> rows;
    } formats[] = {
        {"<OUTALT ", {{"Gross profit", "Profit"}, {"Cost of goods", "COGS"}}, {{"Big Apple", "New York"}, "Boston"}},
        {"<OUTALTM ", {{"Gross profit Profit", "Profit"}, {"Cost of goods COGS", "COGS"}},
         {{"Big Apple New York", "New York"}, "Boston"}},
        {"<OUTMBRA ", {{"Profit Gross profit", "Profit"}, {"COGS Cost of goods", "COGS"}},
         {{"New York Big Apple", "New York"}, "Boston"}},
    };
    for (const auto& format : formats)
        Check({format.option,
               kHeader + "{INCMISS} {INCZERO} <SUPSHAREOFF {OUTALTN} " + format.option +
                   "<COL (\"Measures\") \"Profit\" \"COGS\" <ROW (\"Market\") <CHILD \"East\" !",
               {"Measures"}, Columns(format.columns), {"Market"}, Rows(format.rows)});
}

TEST_F(EssScriptTest, PagesFollowEachOther)
{
    // The header line is expected once, before the first page; the second page adds rows only.
    ScriptCase c{"two pages",
                 kPlain + "<PAGE (\"Scenario\") \"Actual\" \"Budget\" <COL (\"Year\") \"Jan\" \"Feb\" "
                          "<ROW (\"Market\") <CHILD \"West\" !",
                 {"Year"},
                 Columns({"Jan", "Feb"}),
                 {"Market"},
                 Rows({"<CHILD", "!", kEighty}, {{"Scenario", "Actual"}})};
    // The same markets again, now with Budget in the row's page, which makes RowLine sum the other
    // scenario.
    for (const Row& row : Rows({"<CHILD", "!", kEighty}, {{"Scenario", "Budget"}}))
        c.rows.push_back(row);
    Check(c);
}

TEST_F(EssScriptTest, SuppressionOfRows)
{
    // There is only one page in each of these reports, so its members are given as fixed ones
    // instead of with each row.
    const std::map<std::string, std::string> budget = {{"Scenario", "Budget"}, {"Measures", "Sales"}};
    const std::map<std::string, std::string> stock = {{"Scenario", "Budget"}, {"Measures", "Inventory"}};
    const std::string west = "<COL (\"Year\") \"Jan\" \"Feb\" <ROW (\"Market\") <CHILD \"West\" !";
    const std::string east = "<COL (\"Year\") \"Jan\" \"Feb\" <ROW (\"Market\") <CHILD \"East\" !";
    // Stops after the scenario; the next line completes it with the measure.
    const std::string page = "<PAGE (\"Scenario\", \"Measures\") \"Budget\" ";
    const std::string sales = page + "\"Sales\" ", inventory = page + "\"Inventory\" ";
    // For January and February of Budget, the market "!" has no sales at all, while the inventory
    // of the eastern markets is zero. The first tests missing cells, the second shows that zero is
    // not missing: its rows go only when {SUPZERO} is added, and then the header goes with them.
    const struct {
        std::string name, options, axes;
        std::vector<Mbr> rows;
        std::map<std::string, std::string> fixed;
    } cases[] = {
        {"missing rows left out", "{SUPMISS} {INCZERO} <SUPSHAREOFF ", sales + west, {"<CHILD", kEighty}, budget},
        {"zero cells kept without {SUPZERO}", "{SUPMISS} {INCZERO} <SUPSHAREOFF ", inventory + east,
         {"New York", "Boston"}, stock},
        {"zero and missing rows left out: no lines at all", "{SUPMISS} {SUPZERO} <SUPSHAREOFF ", inventory + east, {},
         stock},
        {"<SPARSE leaves out rows of missing cells", "{INCMISS} {INCZERO} <SUPSHAREOFF <SPARSE ", sales + west,
         {"<CHILD", kEighty}, budget},
    };
    for (const auto& c : cases)
        Check({c.name, kHeader + c.options + "{OUTMBRN} " + c.axes, {"Year"}, Columns({"Jan", "Feb"}), {"Market"},
               Rows(c.rows), c.fixed});
    // Market and its descendants in outline order, each once. Top Markets comes last because its
    // children are shared members and are left out.
    const std::vector<Mbr> markets = {"Market", "East", "New York", "Boston", "West", "<CHILD", "!", kEighty,
                                      "Top Markets"};
    Check({"shared members left out", kHeader + "{INCMISS} {INCZERO} <SUPSHARE {OUTMBRN} <COL (\"Measures\") \"Sales\" "
                                                "<ROW (\"Market\") \"Market\" <DESC \"Market\" !",
           {"Measures"}, Columns({"Sales"}), {"Market"}, Rows(markets)});
    // With <SUPSHAREOFF, Boston and <CHILD appear a second time, under Top Markets.
    std::vector<Mbr> all = markets;
    all.insert(all.end(), {"Boston", "<CHILD"});
    Check({"shared members kept",
           kPlain + "<COL (\"Measures\") \"Sales\" <ROW (\"Market\") \"Market\" <DESC \"Market\" !",
           {"Measures"}, Columns({"Sales"}), {"Market"}, Rows(all)});
}

// Markets by January's sales, the rows of two scenarios.
class EssRankingTest : public EssScriptTest {
protected:
    static std::string Script(const std::string& rows)
    {
        // Gives ten rows, five markets in each of two scenarios, before the commands in rows take
        // effect. That text must end with a blank, as "!" follows directly.
        return kPlain + "<PAGE (\"Measures\") \"Sales\" <COL (\"Year\") \"Jan\" \"Mar\" "
                        "<ROW (\"Scenario\", \"Market\") <CHILD \"Scenario\" <CHILD \"East\" <CHILD \"West\" " +
               rows + "!";
    }
    void CheckRows(const std::string& name, const std::string& rows, const std::vector<std::pair<Mbr, Mbr>>& expected)
    {
        ScriptCase c{name, Script(rows), {"Year"}, Columns({"Jan", "Mar"}), {"Scenario", "Market"}, {},
                     {{"Measures", "Sales"}}};
        // Only the order and choice of rows are written out in a test; the cells still come from
        // the outline sums.
        for (const auto& [scenario, market] : expected)
            c.rows.push_back(Row{{scenario, market}, {}});
        Check(c);
    }
};

TEST_F(EssRankingTest, RestrictionsWithMissing)
{
    // AND binds closer than OR: March missing, or January above 140 with February there.
    CheckRows("restriction", "<RESTRICT( @DATACOL(2) = #MISSING OR @DATACOL(1) > 140 AND @DATACOL(1) != #MISSING ) ",
              {{"Actual", "<CHILD"}, {"Actual", kEighty}, {"Budget", "<CHILD"}, {"Budget", "!"}, {"Budget", kEighty}});
    // Column 2 is March: it must be no lower than January and below 320, which leaves New York in
    // both scenarios.
    CheckRows("column against column and number", "<RESTRICT( @DATACOL(2) >= @DATACOL(1) AND @DATACOL(2) < 320 ) ",
              {{"Actual", "New York"}, {"Budget", "New York"}});
}

TEST_F(EssRankingTest, TopAndBottomWithAndWithoutAGroup)
{
    // The top rows come first, from the highest down, then the bottom one. In Budget the bottom is
    // New York and not "!", which has no figure for January: missing cells are not ranked.
    CheckRows("top 2 and bottom 1 in each scenario",
              "<TOP ( \"Market\", 2, @DATACOL(1)) <BOTTOM ( \"Market\", 1, @DATACOL(1)) ",
              {{"Actual", kEighty}, {"Actual", "!"}, {"Actual", "New York"}, {"Budget", kEighty},
               {"Budget", "<CHILD"}, {"Budget", "New York"}});
    // Without a name the group is the scenario, so each scenario gives one row.
    CheckRows("top 1, grouped by all row fields but the last", "<TOP ( 1, @DATACOL(1)) ",
              {{"Actual", kEighty}, {"Budget", kEighty}});
    // Grouping by the first row dimension ranks the whole report at once. Budget's row comes
    // before Actual's because its January is higher.
    CheckRows("top 2 of all rows", "<TOP ( \"Scenario\", 2, @DATACOL(1)) ", {{"Budget", kEighty}, {"Actual", kEighty}});
}

TEST_F(EssRankingTest, OrderBy)
{
    // The scenarios stay in their order and only the markets move within them. Budget's "!" has no
    // January and comes last.
    CheckRows("January descending in each scenario", "<ORDERBY ( \"Market\", @DATACOL(1) DESC ) ",
              {{"Actual", kEighty}, {"Actual", "!"}, {"Actual", "<CHILD"}, {"Actual", "Boston"}, {"Actual", "New York"},
               {"Budget", kEighty}, {"Budget", "<CHILD"}, {"Budget", "Boston"}, {"Budget", "New York"},
               {"Budget", "!"}});
    // Missing cells count as lowest, so going up they come first: Budget's "!" stands before New
    // York although it has no figure in either month. January decides between rows that are equal
    // in March.
    CheckRows("March ascending, then January descending", "<ORDERBY ( @DATACOL(2) ASC, @DATACOL(1) DESC ) ",
              {{"Actual", kEighty}, {"Actual", "<CHILD"}, {"Actual", "New York"}, {"Actual", "Boston"},
               {"Actual", "!"}, {"Budget", kEighty}, {"Budget", "<CHILD"}, {"Budget", "!"}, {"Budget", "New York"},
               {"Budget", "Boston"}});
    // The ranking picks the rows and the order is applied afterwards: the same two markets per
    // scenario as <TOP alone would give, now from the lower January to the higher.
    CheckRows("top 2 kept in the order given", "<TOP ( 2, @DATACOL(1)) <ORDERBY ( @DATACOL(1) ASC ) ",
              {{"Actual", "!"}, {"Actual", kEighty}, {"Budget", "<CHILD"}, {"Budget", kEighty}});
}

TEST_F(EssScriptTest, ToDateAndSubstitutionMembers)
{
    // The text shows the member after the variable has been replaced, so &CurMonth appears as Mar.
    // The second field holds what the period adds up to: Y-T-D(Apr) is Qtr1+Apr, and Q-T-D(Mar) is
    // the whole of Qtr1.
    Check({"time series and variables",
           kPlain + "<PAGE (\"Measures\", \"Scenario\") \"Sales\" \"Actual\" <COL (\"Year\") \"Q-T-D\"(\"Feb\") "
                    "\"Y-T-D\"(\"Apr\") \"Q-T-D\"(&CurMonth) &CurQtr \"Y-T-D\"(\"Qtr1\") <ROW (\"Market\") "
                    "<CHILD \"East\" !",
           {"Year"},
           Columns({{"Q-T-D(Feb)", "Jan+Feb"}, {"Y-T-D(Apr)", "Qtr1+Apr"}, {"Q-T-D(Mar)", "Qtr1"}, "Qtr1",
                    {"Y-T-D(Qtr1)", "Qtr1"}}),
           {"Market"}, Rows({"New York", "Boston"}), {{"Measures", "Sales"}, {"Scenario", "Actual"}}});
}

TEST_F(EssScriptTest, MembersNamedLikeCommands)
{
    // Inside quotes "<CHILD" is no relation and "!" does not end the report; only the last, bare
    // "!" does.
    Check({"quoted as they are",
           kPlain + "<COL (\"Measures\") \"Sales\" <ROW (\"Market\") \"<CHILD\" \"!\" \"" + kEighty +
               "\" \"New York\" !",
           {"Measures"}, Columns({"Sales"}), {"Market"}, Rows({"<CHILD", "!", kEighty, "New York"})});
}

} // namespace
